#pragma once
// Starting the application a project tests ("-LNG " and its setup text), the
// character map and the manual's place: the parts of the tool and help
// commands that need no window.

#include <QString>
#include <QStringList>

// A program with its arguments, started without a shell.
struct TTestCommand {
  QString Program;
  QStringList Arguments;
  QString WorkingDir;
};

// The command-line text of a test run: "-LNG " followed by ASetupParam (a
// plain test keeps the trailing blank).
QString TestParameters(const QString& ASetupParam);

// The command that runs AExe with TestParameters(ASetupParam) in the folder of
// AExe; a ".exe" runs through AWine (the path of wine, empty when it is not
// installed). False with the message for the user in AError when the program
// is missing, is a Windows program without wine, or cannot be executed.
bool BuildTestCommand(const QString& AExe, const QString& ASetupParam, const QString& AWine, TTestCommand& ACommand,
                      QString* AError);

// Starts ACommand detached from the editor; its process id in APid. False
// with "ShellExecute Error: " and the reason in AError.
bool StartTestCommand(const TTestCommand& ACommand, qint64* APid, QString* AError);

// The process APid still runs (it exists and has not ended as a zombie).
bool ProcessRunning(qint64 APid);

// Told when the test program ended right after its start.
QString TestEndedText(const QString& AExe);

// The desktop's character map: the first of gucharmap, gnome-characters and
// kcharselect found on PATH; empty when none is installed.
QString CharMapProgram();

// The manual "tradux.pdf": in the pack folder, else in ADocFolders in order;
// the path in the pack folder when it is nowhere (so a message can name it).
QString ManualPath(const QString& APackFolder, const QStringList& ADocFolders);
