/*
 * Prepares and starts the program under test, checks whether a process still runs, and finds the
 * character map and the manual. BuildTestCommand checks the file and fills a TTestCommand, which
 * StartTestCommand passes to StartWatched; the handler given there receives the TWatchedEnd that
 * TestEndedText puts into words. Nothing is kept between calls, so the caller holds the command
 * and the process id.
 */
#include "support/testrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

bool isWindowsProgram(const QFileInfo& AFile) {
  return AFile.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString TestParameters(const QString& ASetupParam) { return QStringLiteral("-LNG ") + ASetupParam; }

bool BuildTestCommand(const QString& AExe, const QString& ASetupParam, const QString& AWine, TTestCommand& ACommand,
                      QString* AError) {
  auto fail = [AError](const QString& AText) {
    if (AError) *AError = AText;
    return false;
  };
  QString name = AExe;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QFileInfo file(name);
  if (!file.isFile()) return fail(QStringLiteral("File \"%1\" not found.").arg(AExe));
  const QString path = file.absoluteFilePath();
  // A plain test's "-LNG " splits into the single argument "-LNG"; the trailing blank adds no
  // empty one. Arguments and WorkingDir are set before the last checks, so ACommand is complete
  // only when the result is true.
  ACommand.Arguments = QProcess::splitCommand(TestParameters(ASetupParam));
  ACommand.WorkingDir = file.absolutePath();
  if (isWindowsProgram(file) && !AWine.isEmpty()) {
    ACommand.Program = AWine;
    // Wine takes the program's path as its first argument, ahead of -LNG.
    ACommand.Arguments.prepend(path);
    return true;
  }
  // Without wine a ".exe" runs directly: it may be a program of this system
  // (a script or a binary) that keeps the name of the Windows one.
  if (!file.isExecutable()) {
    if (isWindowsProgram(file))
      return fail(QStringLiteral("The test program \"%1\" is a Windows program, wine is not installed to run it, and "
                                 "the file is not executable.")
                      .arg(path));
    return fail(QStringLiteral("The test program \"%1\" cannot be started: the file is not executable.").arg(path));
  }
  ACommand.Program = path;
  return true;
}

bool StartTestCommand(const TTestCommand& ACommand, int AWatchMs, QObject* AContext, TWatchedEndHandler AOnEnd,
                      qint64* APid, QString* AError) {
  QString reason;
  if (StartWatched(ACommand.Program, ACommand.Arguments, ACommand.WorkingDir, AWatchMs, AContext, std::move(AOnEnd),
                   APid, &reason))
    return true;
  if (AError) *AError = QStringLiteral("ShellExecute Error: ") + reason;
  return false;
}

bool ProcessRunning(qint64 APid) {
  if (APid <= 0) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
  // The folder of a process in /proc disappears once it has ended and been collected, so a failed
  // open means it no longer runs.
  if (!stat.open(QIODevice::ReadOnly)) return false;
  // "pid (name) S ...": the state follows the last ")"; the name may hold blanks.
  const QByteArray line = stat.readAll();
  // The name may hold ")" as well: in "4711 (my (x) app) S 1" only the last one ends it, and the
  // state "S" stands two characters further on. A line too short for that counts as not running.
  const int close = line.lastIndexOf(')');
  if (close < 0 || close + 2 >= line.size()) return false;
  const char state = line.at(close + 2);
  // "Z" is a zombie, ended but not yet collected by its parent, and "X" is a dead process; other
  // states, sleeping or stopped included, count as running.
  return state != 'Z' && state != 'X';
}

QString TestEndedText(const QString& AExe, const TWatchedEnd& AEnd) {
  return QStringLiteral("The test program \"%1\" ended right after it was started (%2).")
      .arg(QDir::toNativeSeparators(AExe), AEnd.Text());
}

QString CharMapProgram() {
  for (const char* name : {"gucharmap", "gnome-characters", "kcharselect"}) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!program.isEmpty()) return program;
  }
  return QString();
}

QString ManualPath(const QString& APackFolder, const QStringList& ADocFolders) {
  const QString name = QStringLiteral("tradux.pdf");
  const QString inPack = QDir(APackFolder).absoluteFilePath(name);
  if (QFileInfo::exists(inPack)) return inPack;
  for (const QString& folder : ADocFolders) {
    const QString path = QDir(folder).absoluteFilePath(name);
    if (QFileInfo::exists(path)) return path;
  }
  return inPack;
}
