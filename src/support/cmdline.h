#pragma once
// The program's command line: switches with values ("-m:i", "/p", "-f1:x.tradux")
// and the one file or folder named on it, plus a one-folder file search.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>

// The arguments the command line is read from, without the program itself:
// QCoreApplication::arguments() minus the first, unless set.
QStringList CmdLineArguments();
// Replaces the arguments (tests, or a program that filters its own first).
void SetCmdLineArguments(const QStringList& Args);
// Back to QCoreApplication::arguments().
void ResetCmdLineArguments();

// True when an argument is a switch: its first character is "-", or "/" when
// the argument is no absolute path (no further "/" before its first ":" and
// nothing of that name exists).
bool IsCmdSwitch(const QString& Arg);
// The first argument that is a switch whose text after "-" or "/" begins with
// Switch (without regard to case) exists.
bool FindCmdSwitch(const QString& Switch);
bool FindCmdSwitch(const QStringList& Args, const QString& Switch);
// As FindCmdSwitch; Value is the rest of that argument after the switch text
// (empty when none matches).
bool GetCmdSwitchValue(const QString& Switch, QString& Value);
bool GetCmdSwitchValue(const QStringList& Args, const QString& Switch, QString& Value);

// Kinds of commands; the command line makes only cmd_FileOpen and cmd_FolderOpen.
enum TCmd : std::uint8_t { cmd_Unknown, cmd_Switch, cmd_FileOpen, cmd_FolderOpen, cmd_Paste, cmd_QuitApp };

struct TCommand {
  TCmd Cmd = cmd_Unknown;
  std::int32_t Tag = 0;
  QString Info;  // expanded path of the file or folder
};

// The decoded command line as a queue of commands.
class TCommandLine {
public:
  // Decodes the arguments anew and puts the file or folder command it makes at
  // the front of the queue. Only the first argument that is not a switch and
  // names something counts: an existing file (any name with AcceptNewFiles)
  // gives cmd_FileOpen, otherwise an existing folder gives cmd_FolderOpen.
  void DecodeCmdLine(bool AcceptNewFiles);
  void DecodeCmdLine(const QStringList& Args, bool AcceptNewFiles);
  // The first command of the kind in the queue, or nullptr.
  const TCommand* FirstCommand(TCmd ACmd) const;
  const std::deque<TCommand>& Commands() const { return FCmdList; }
  void Clear() { FCmdList.clear(); }

private:
  std::deque<TCommand> FCmdList;
};

// The process-wide command line, created on first use.
TCommandLine& CommandLine();

// The file named on the command line (see DecodeCmdLine); false and empty when none.
bool CmdLineFileName(QString& FileName);
bool CmdLineFileName(const QStringList& Args, QString& FileName);
// The folder named on the command line; false and empty when the argument used
// names a file or nothing is named.
bool CmdLineFolder(QString& Folder);
bool CmdLineFolder(const QStringList& Args, QString& Folder);

// Adds the full names of the files (not folders) in the mask's folder whose
// names match the mask's file part (wildcards * and ?, without regard to case),
// without sub folders, in the order the file system reports them.
void FindFiles(const QString& Mask, QStringList& List);
// The absolute, cleaned form of an existing path; empty when it does not exist.
// (There are no short 8.3 names here to expand.)
QString LongPathName(const QString& Path);
