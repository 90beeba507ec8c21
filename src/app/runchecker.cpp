/*
 * Derives one base path from the title for both the lock file and the socket, so copies with the
 * same title meet. The constructor's lock attempt decides the role: the winner listens, and a copy
 * that finds the lock held only sets the flag without which ShowPrevinstance does nothing. The
 * message goes one way, from the later copy to the first, and comes out there as RaiseRequested.
 */
#include "app/runchecker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "support/version.h"

namespace {
const char kRaise[] = "raise\n";

// A file-name-safe name of at most 260 characters that keeps the title readable.
QString instanceName(const QString& ATitle) {
  QString name;
  for (const QChar c : ATitle.left(260)) name += c.isLetterOrNumber() ? c.toLower() : QLatin1Char('-');
  // Different titles can share a readable part ("A b" and "a-b" both become "a-b"); eight hash
  // digits of the full title tell them apart.
  const QByteArray hash = QCryptographicHash::hash(ATitle.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
  return name.left(60) + QLatin1Char('-') + QString::fromLatin1(hash);
}
}  // namespace

TRunChecker::TRunChecker(const QString& AApplicationTitle, QObject* AParent) : QObject(AParent) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  QDir().mkpath(folder);
  const QString title = AApplicationTitle.isEmpty() ? ApplicationTitle() : AApplicationTitle;
  FBaseName = QDir(folder).filePath(instanceName(title));
  FLock = std::make_unique<QLockFile>(LockFileName());
  FLock->setStaleLockTime(0);  // a lock is stale only when its process is gone
  if (FLock->tryLock(0)) {
    listen();
    return;
  }
  // Any other lock error leaves the flag false, and this copy runs on without a server.
  FIsRunning = FLock->error() == QLockFile::LockFailedError;
}

TRunChecker::~TRunChecker() {
  if (FServer) FServer->close();
  if (FLock && FLock->isLocked()) FLock->unlock();
}

void TRunChecker::listen() {
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  // Runs only while this copy holds the lock, so the name is not taken from a running first copy.
  QLocalServer::removeServer(ServerName());  // left behind by a copy that crashed
  if (!FServer->listen(ServerName())) return;
  connect(FServer, &QLocalServer::newConnection, this, [this]() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
        if (socket->readAll().contains(kRaise)) emit RaiseRequested();
      });
    }
  });
}

bool TRunChecker::ShowPrevinstance() {
  if (!FIsRunning) return false;
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  if (!socket.waitForConnected(2000)) return false;
  socket.write(kRaise);
  // write() only buffers; this wait sends the bytes without needing an event loop.
  const bool written = socket.waitForBytesWritten(2000);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
  return written;
}
