#pragma once
// Starting the application a project tests ("-LNG " and its setup text), the
// character map and the manual's place: the parts of the tool and help
// commands that need no window.

#include <QString>
#include <QStringList>

#include "support/watchedstart.h"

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
// AExe; a ".exe" runs through AWine (the path of wine), or directly when wine
// is not installed (AWine empty). False with the message for the user in
// AError when the program is missing or cannot be executed.
bool BuildTestCommand(const QString& AExe, const QString& ASetupParam, const QString& AWine, TTestCommand& ACommand,
                      QString* AError);

// How long after its start a test program that ends with an error counts as
// one that could not run: 1.5 s.
constexpr int kTestStartWatchMs = 1500;

// Starts ACommand detached from the editor (it runs on after the editor
// ends); its process id in APid. False with "ShellExecute Error: " and the
// reason in AError when it cannot be executed. Otherwise AOnEnd hears, on the
// GUI thread and while AContext lives, whether it ended within AWatchMs and how.
bool StartTestCommand(const TTestCommand& ACommand, int AWatchMs, QObject* AContext, TWatchedEndHandler AOnEnd,
                      qint64* APid, QString* AError);

// The process APid still runs (it exists and has not ended as a zombie).
bool ProcessRunning(qint64 APid);

// Told when the test program ended with an error (AEnd failed) right after its start.
QString TestEndedText(const QString& AExe, const TWatchedEnd& AEnd);

// The desktop's character map: the first of gucharmap, gnome-characters and
// kcharselect found on PATH; empty when none is installed.
QString CharMapProgram();

// The manual "tradux.pdf": in the pack folder, else in ADocFolders in order;
// the path in the pack folder when it is nowhere (so a message can name it).
QString ManualPath(const QString& APackFolder, const QStringList& ADocFolders);
