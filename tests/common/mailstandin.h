#pragma once
// A stand-in for xdg-email, first on PATH while it lives: a real program that
// writes the arguments it received to a log (each one ended by a NUL, as
// bodies span lines) and exits with the code the test chose.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TMailStandIn {
public:
  // With AInstall false the folder is first on PATH without any xdg-email in it
  // and PATH holds nothing else: no mail client at all.
  explicit TMailStandIn(bool AInstall = true) {
    FOldPath = qgetenv("PATH");
    if (AInstall) {
      QFile tool(QDir(FDir.path()).filePath(QStringLiteral("xdg-email")));
      tool.open(QIODevice::WriteOnly);
      tool.write("#!/bin/sh\nsleep $(cat '" + QFile::encodeName(delayPath()) +
                 "' 2>/dev/null || echo 0)\nprintf '%s\\0' @@call@@ \"$@\" >> '" + QFile::encodeName(logPath()) + "'\nexit $(cat '" +
                 QFile::encodeName(codePath()) + "' 2>/dev/null || echo 0)\n");
      tool.close();
      tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      qputenv("PATH", QFile::encodeName(FDir.path()) + ':' + FOldPath);
    } else {
      qputenv("PATH", QFile::encodeName(FDir.path()));
    }
  }
  ~TMailStandIn() { qputenv("PATH", FOldPath); }
  TMailStandIn(const TMailStandIn&) = delete;
  TMailStandIn& operator=(const TMailStandIn&) = delete;

  // The exit code of the next calls.
  void SetExitCode(int ACode) const {
    QFile file(codePath());
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::number(ACode) + '\n');
  }
  // Seconds the next calls take before they end.
  void SetDelay(double ASeconds) const {
    QFile file(delayPath());
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::number(ASeconds) + '\n');
  }
  // The argument lists of every call so far, in order.
  QList<QStringList> Calls() const {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Every argument is NUL-terminated; a marker starts each call.
    QList<QStringList> calls;
    const QList<QByteArray> parts = file.readAll().split('\0');
    for (int i = 0; i + 1 < parts.size(); ++i) {
      const QString arg = QString::fromUtf8(parts[i]);
      if (arg == QLatin1String("@@call@@"))
        calls.append(QStringList());
      else if (!calls.isEmpty())
        calls.last().append(arg);
    }
    return calls;
  }

private:
  QString logPath() const { return QDir(FDir.path()).filePath(QStringLiteral("mail.log")); }
  QString delayPath() const { return QDir(FDir.path()).filePath(QStringLiteral("delay.secs")); }
  QString codePath() const { return QDir(FDir.path()).filePath(QStringLiteral("exit.code")); }
  QTemporaryDir FDir;
  QByteArray FOldPath;
};
