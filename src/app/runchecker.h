#pragma once
// Keeps a second copy of the editor from running: the first copy holds a lock
// file in the user's runtime folder and listens on a local socket; a later copy
// finds the lock taken, asks the first to raise its window and ends.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class TRunChecker : public QObject {
  Q_OBJECT
public:
  // AApplicationTitle names the lock and the socket (the application title by
  // default); two checkers of one title, in one process or two, see each other.
  explicit TRunChecker(const QString& AApplicationTitle = QString(), QObject* AParent = nullptr);
  ~TRunChecker() override;

  // True when another checker of this title holds the lock. A lock that
  // cannot be made at all (no runtime folder) counts as not running.
  bool IsAlreadyRunning() const { return FIsRunning; }
  // Only when already running: asks the first copy to bring its main window
  // to the front. True when the request was delivered. Nothing else is passed on.
  bool ShowPrevinstance();

  // The folder and base name of the lock file and the socket.
  QString LockFileName() const { return FBaseName + QStringLiteral(".lock"); }
  QString ServerName() const { return FBaseName + QStringLiteral(".socket"); }

signals:
  // In the first copy: a later copy asked to raise the main window.
  void RaiseRequested();

private:
  void listen();

  QString FBaseName;
  std::unique_ptr<QLockFile> FLock;
  QLocalServer* FServer = nullptr;
  bool FIsRunning = false;
};
