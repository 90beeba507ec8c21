/*
 * Reads switches and the one file or folder from an argument list, which comes from the caller,
 * from SetCmdLineArguments or from Qt, in that order of precedence. IsCmdSwitch divides the
 * arguments: the switch lookups look at those it accepts, DecodeCmdLine at the others.
 * DecodeCmdLine turns the first usable path into a command at the front of a queue, and
 * FirstCommand finds it there by kind. The CmdLineFileName and CmdLineFolder helpers decode into a
 * queue of their own and leave the shared one alone.
 */
#include "support/cmdline.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

// Unset differs from empty: an empty list that was set still replaces Qt's arguments.
std::optional<QStringList> gArguments;

// "~/x" and "\"-separated names are expanded the way a user means them.
QString expandedPath(const QString& Arg) {
  QString path = Arg;
  // Done before the test for "~", so "~\x" is expanded too; "~name/x" is not.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path.replace(0, 1, QDir::homePath());
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

QStringList CmdLineArguments() {
  if (gArguments) return *gArguments;
  if (!QCoreApplication::instance()) return {};
  QStringList args = QCoreApplication::arguments();
  if (!args.isEmpty()) args.removeFirst();
  return args;
}

void SetCmdLineArguments(const QStringList& Args) { gArguments = Args; }
void ResetCmdLineArguments() { gArguments.reset(); }

bool IsCmdSwitch(const QString& Arg) {
  if (Arg.isEmpty()) return false;
  if (Arg.at(0) == QLatin1Char('-')) return true;
  // "/" also starts absolute paths here: "/m:i" and "/f1:/data/x.tradux" are
  // switches, "/home/x.tradux" and an existing "/srv" are not.
  if (Arg.at(0) != QLatin1Char('/') || QFileInfo::exists(Arg)) return false;
  const qsizetype colon = Arg.indexOf(QLatin1Char(':'));
  // The search starts at 1 to pass the leading "/". "/f1:/data/x" is cut to "/f1" and is a switch;
  // "/home/x" has a second "/" and is not.
  return QStringView(Arg).left(colon < 0 ? Arg.size() : colon).indexOf(QLatin1Char('/'), 1) < 0;
}

bool GetCmdSwitchValue(const QStringList& Args, const QString& Switch, QString& Value) {
  Value.clear();
  for (const QString& arg : Args) {
    if (!IsCmdSwitch(arg)) continue;
    // A prefix match: for "-m:i", Switch "m:" gives "i" but "m" gives ":i", and "f" also matches
    // "-f1:x". Ask for the longer text where switches share a beginning.
    if (QStringView(arg).mid(1).startsWith(Switch, Qt::CaseInsensitive)) {
      Value = arg.mid(1 + Switch.size());
      return true;
    }
  }
  return false;
}

bool GetCmdSwitchValue(const QString& Switch, QString& Value) {
  return GetCmdSwitchValue(CmdLineArguments(), Switch, Value);
}

bool FindCmdSwitch(const QStringList& Args, const QString& Switch) {
  QString value;
  return GetCmdSwitchValue(Args, Switch, value);
}

bool FindCmdSwitch(const QString& Switch) { return FindCmdSwitch(CmdLineArguments(), Switch); }

void TCommandLine::DecodeCmdLine(const QStringList& Args, bool AcceptNewFiles) {
  for (const QString& arg : Args) {
    if (IsCmdSwitch(arg) || arg.isEmpty()) continue;
    const QString path = expandedPath(arg);
    const QFileInfo info(path);
    TCommand command;
    if (info.isFile() || (AcceptNewFiles && !info.isDir())) {
      command.Cmd = cmd_FileOpen;
      // LongPathName returns an empty string for a missing path, so a new file keeps its expanded
      // name.
      command.Info = info.exists() ? LongPathName(path) : path;
    } else if (info.isDir()) {
      command.Cmd = cmd_FolderOpen;
      command.Info = LongPathName(path);
    } else {
      // A name that leads nowhere does not end the search; the next argument is tried.
      continue;
    }
    // In front, so that FirstCommand finds the newest command; older ones stay queued until Clear.
    FCmdList.push_front(command);
    return;
  }
}

void TCommandLine::DecodeCmdLine(bool AcceptNewFiles) { DecodeCmdLine(CmdLineArguments(), AcceptNewFiles); }

// The pointer refers into the queue and must not be used after Clear.
const TCommand* TCommandLine::FirstCommand(TCmd ACmd) const {
  for (const TCommand& command : FCmdList)
    if (command.Cmd == ACmd) return &command;
  return nullptr;
}

TCommandLine& CommandLine() {
  static TCommandLine commandLine;
  return commandLine;
}

namespace {
bool firstOf(const QStringList& Args, TCmd ACmd, QString& Info) {
  // A private queue: the decoded result depends on Args only, not on what
  // earlier calls left in the process-wide queue.
  TCommandLine commandLine;
  commandLine.DecodeCmdLine(Args, false);
  const TCommand* command = commandLine.FirstCommand(ACmd);
  Info = command ? command->Info : QString();
  return command != nullptr;
}

}  // namespace

bool CmdLineFileName(const QStringList& Args, QString& FileName) { return firstOf(Args, cmd_FileOpen, FileName); }
bool CmdLineFolder(const QStringList& Args, QString& Folder) { return firstOf(Args, cmd_FolderOpen, Folder); }
bool CmdLineFileName(QString& FileName) { return firstOf(CmdLineArguments(), cmd_FileOpen, FileName); }
bool CmdLineFolder(QString& Folder) { return firstOf(CmdLineArguments(), cmd_FolderOpen, Folder); }

void FindFiles(const QString& Mask, QStringList& List) {
  const QFileInfo mask(expandedPath(Mask));
  QDir dir = mask.absoluteDir();
  dir.setNameFilters({mask.fileName()});
  // Without QDir::CaseSensitive the mask matches without regard to case.
  dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
  dir.setSorting(QDir::Unsorted);  // the file system's own order
  for (const QString& name : dir.entryList()) List.append(dir.absoluteFilePath(name));
}

QString LongPathName(const QString& Path) {
  if (Path.isEmpty()) return QString();
  const QFileInfo info(expandedPath(Path));
  return info.exists() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}
