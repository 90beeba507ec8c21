#pragma once
// Work on the translation memory away from the window: a thread of its own
// with a connection of its own to the memory (a database connection belongs
// to the thread that opened it), opened at the first piece of work. Pieces
// run one after the other in the order given.

#include <QString>
#include <QThread>
#include <functional>
#include <memory>

class TMemoryStore;

class TMemoryThread {
public:
  // An empty ALocation: no memory, the pieces get nullptr.
  explicit TMemoryThread(const QString& ALocation);
  // Finishes every piece given, then closes the connection.
  ~TMemoryThread();
  TMemoryThread(const TMemoryThread&) = delete;
  TMemoryThread& operator=(const TMemoryThread&) = delete;

  const QString& Location() const { return FLocation; }
  // Runs AWork on the thread with the memory there (nullptr when it could not be opened).
  void Run(std::function<void(TMemoryStore*)> AWork);
  // Returns when every piece given so far has run.
  void Finish();

private:
  QString FLocation;
  QThread FThread;
  QObject* FContext;  // lives in FThread: what the pieces are posted to
  std::unique_ptr<TMemoryStore> FStore;  // opened, used and closed in FThread only
  bool FOpenTried = false;
};
