#pragma once
// Starting a program that outlives the editor while still hearing how its
// first moments went: a program that ends at once with an error (a missing
// library, a wrong argument, nothing to open an address with) is told to the
// translator, one that keeps running is left alone. The editor never waits.

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// How a program started by StartWatched stood when the watch ended.
struct TWatchedEnd {
  bool Ended = false;  // it ended within the watch time; otherwise it still runs
  int ExitCode = 0;    // its exit code, when it ended by exiting
  int Signal = 0;      // the signal that ended it; 0 when it exited
  // It ended within the watch time, and not with exit code 0.
  bool Failed() const { return Ended && (ExitCode != 0 || Signal != 0); }
  // "exit code 3", "signal 11"; empty when it did not fail.
  QString Text() const;
};

using TWatchedEndHandler = std::function<void(const TWatchedEnd&)>;

// Starts AProgram (a path, or a name looked up on PATH) with AArguments in
// AWorkingDir, in a session of its own and without pipes to the editor: it
// goes on when the editor ends. False with the system's reason in AError when
// it cannot be executed at all (missing, not executable, bad interpreter).
// Otherwise AOnEnd is called once on the GUI thread, as soon as the program
// ends within AWatchMs or when AWatchMs have passed, unless AContext (when
// given) is destroyed before. APid receives the program's process id.
bool StartWatched(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDir, int AWatchMs,
                  QObject* AContext, TWatchedEndHandler AOnEnd, qint64* APid, QString* AError);
