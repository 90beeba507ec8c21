/*
 * Hands each piece of work to the thread as an event queued to an object living there, so the
 * thread's event loop runs the pieces singly and in order. The store is opened, used and destroyed
 * inside such events, never on the caller's thread.
 */
#include "app/memorythread.h"

#include "memory/memorystore.h"

#include <QMetaObject>

TMemoryThread::TMemoryThread(const QString& ALocation) : FLocation(ALocation), FContext(new QObject) {
  FThread.setObjectName(QStringLiteral("korvex-memory"));
  FContext->moveToThread(&FThread);
  FThread.start();
}

TMemoryThread::~TMemoryThread() {
  // Posted after every piece given: they all run before the thread ends.
  QMetaObject::invokeMethod(FContext, [this]() {
    FStore.reset();
    QThread::currentThread()->quit();
  }, Qt::QueuedConnection);
  FThread.wait();
  delete FContext;
}

void TMemoryThread::Run(std::function<void(TMemoryStore*)> AWork) {
  QMetaObject::invokeMethod(FContext, [this, work = std::move(AWork)]() {
    if (!FOpenTried && !FLocation.isEmpty()) {
      FOpenTried = true;
      QString error;
      FStore = OpenMemoryStore(FLocation, error);
    }
    work(FStore.get());
  }, Qt::QueuedConnection);
}

void TMemoryThread::Finish() {
  // Called from a piece of work, the blocking post below would wait for its own thread forever.
  if (QThread::currentThread() == &FThread) return;
  QMetaObject::invokeMethod(FContext, []() {}, Qt::BlockingQueuedConnection);
}
