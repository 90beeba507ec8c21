/*
 * Builds the command line for a program under test, starts real shell scripts with it and checks
 * what they received and how their end is told. BuildTestCommand turns a path, the setup
 * parameters and a wine path into a command; StartTestCommand runs that command, fills in the pid
 * and reports the end through a callback that needs a running event loop. The scripts are written
 * into a temporary folder, and results come back through a file, the callback or the process
 * table. Waits for a script are capped at ten seconds, so a hang becomes a failed check. The last
 * test covers the lookup of the manual, which starts nothing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <memory>
#include <optional>

#include "../common/testhelpers.h"
#include "support/testrun.h"

namespace {

// An application object for the tests, unless one exists: the watch of a
// started program reports through the event loop.
class TEventLoopApp {
public:
  // Qt allows one application object per process, so an existing one is used and left alone.
  TEventLoopApp() {
    if (!QCoreApplication::instance()) FApp = std::make_unique<QCoreApplication>(FArgc, FArgv);
  }

private:
  // QCoreApplication keeps references to the count and the argument array, so both must outlive
  // it. FApp is declared last and is therefore destroyed first.
  int FArgc = 1;
  // Twelve characters and the closing zero. An array rather than a literal, since argv points to
  // writable text.
  char FName[13] = "test_support";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QCoreApplication> FApp;
};

// The parent process id of APid, from /proc; -1 when it cannot be read.
qint64 parentOf(qint64 APid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  // The name may itself contain blanks and parentheses, so the split starts after the last ")".
  // For "42 (my app) S 7 ..." the rest begins with "S 7", field 1 is 7, and that is the parent.
  const QByteArray line = stat.readAll();
  // "pid (name) S ppid ...": the fields after the name.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

class TestRunTest : public ::testing::Test {
protected:
  TEventLoopApp App;  // a started program's watch reports through the event loop
  QTemporaryDir Dir;
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  QString path(const QString& AName) const { return QDir(Dir.path()).filePath(AName); }
  QString write(const QString& AName, const QByteArray& AText, bool AExecutable) {
    QFile f(path(AName));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(AText);
    // Closed before anyone runs it: Linux can refuse to execute a file that is still open for
    // writing.
    f.close();
    if (AExecutable) f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path(AName);
  }
  // Waits until AName exists with a complete last line; its lines.
  QStringList waitForLines(const QString& AName) {
    // Polls every 20 ms for up to ten seconds. On a timeout the empty list makes the caller's
    // comparison fail.
    QDeadlineTimer deadline(10000);
    QFile f(path(AName));
    while (!deadline.hasExpired()) {
      if (f.open(QIODevice::ReadOnly)) {
        const QByteArray text = f.readAll();
        f.close();
        // The shell creates the file before the script has filled it, so its mere existence is not
        // enough; the END line marks it as complete.
        if (text.endsWith("END\n")) return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      }
      QThread::msleep(20);
    }
    return {};
  }
};

// One row: a file called Name is written, then Called is passed to BuildTestCommand. Rows with Ok
// compare Program and Arguments, the others just look for Error in the message.
struct TCommandCase {
  const char* Name;    // file written as the test program; empty: none written
  const char* Called;  // the EXE the project names
  bool Executable;
  const char* Setup;
  const char* Wine;
  bool Ok;
  const char* Program;    // "%D" stands for the folder
  const char* Arguments;  // joined by "|"
  const char* Error;      // part of the message
};

// -LNG comes before the setup parameters, which are split at blanks outside quotes: "a b" c gives
// -LNG|a b|c. For a Windows program run by wine, wine becomes the program and the EXE its first
// argument, with -LNG after it. The extension counts in either case, as App.EXE and app.exe show.
// A file of another kind without the executable bit is refused even when wine is there.
TEST_F(TestRunTest, CommandOfEveryKindOfTestProgram) {
  const TCommandCase cases[] = {
      {"app", "app", true, "", "", true, "%D/app", "-LNG", ""},
      {"app", "app", true, "/SETUP /lang de", "", true, "%D/app", "-LNG|/SETUP|/lang|de", ""},
      {"app", "app", true, "\"a b\" c", "", true, "%D/app", "-LNG|a b|c", ""},
      {"App.EXE", "App.EXE", false, "", "/usr/bin/wine", true, "/usr/bin/wine", "%D/App.EXE|-LNG", ""},
      {"app.exe", "app.exe", false, "-x", "/usr/bin/wine", true, "/usr/bin/wine", "%D/app.exe|-LNG|-x", ""},
      {"app.exe", "app.exe", true, "-x", "", true, "%D/app.exe", "-LNG|-x", ""},  // no wine: run directly
      {"app.exe", "app.exe", false, "", "", false, "", "", "is a Windows program, wine is not installed"},
      {"app", "app", false, "", "/usr/bin/wine", false, "", "", "the file is not executable"},
      {"", "gone", true, "", "/usr/bin/wine", false, "", "", "File \"%D/gone\" not found."},
  };
  for (const TCommandCase& c : cases) {
    // Each row gets a folder of its own, so no file of an earlier row can be found by a later one.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // The folder's name is known only at run time, so the table writes %D for it.
    auto fill = [&folder](const char* AText) { return QString::fromUtf8(AText).replace(QStringLiteral("%D"), folder); };
    if (*c.Name) {
      QFile f(QDir(folder).filePath(QString::fromUtf8(c.Name)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("#!/bin/sh\n");
      f.close();
      // Sets the whole mode instead of adding to it, so the executable bit is surely absent where
      // the row wants that.
      f.setPermissions(c.Executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    : QFile::ReadOwner | QFile::WriteOwner);
    }
    TTestCommand command;
    QString error;
    const bool ok = BuildTestCommand(QDir(folder).filePath(QString::fromUtf8(c.Called)), QString::fromUtf8(c.Setup),
                                     QString::fromUtf8(c.Wine), command, &error);
    SCOPED_TRACE(std::string(c.Called) + " setup '" + c.Setup + "' wine '" + c.Wine + "'");
    EXPECT_EQ(ok, c.Ok) << error.toStdString();
    if (c.Ok) {
      EXPECT_EQ(command.Program, fill(c.Program));
      EXPECT_EQ(command.Arguments.join(QLatin1Char('|')), fill(c.Arguments));
      EXPECT_EQ(command.WorkingDir, folder);
    } else {
      EXPECT_TRUE(error.contains(fill(c.Error))) << error.toStdString();
    }
  }
}

TEST_F(TestRunTest, PlainTestKeepsTheTrailingBlank) {
  // With no parameters the blank after -LNG remains in this text. The split command does not turn
  // it into an empty argument, as the first row of the table above shows.
  EXPECT_EQ(TestParameters(QString()), QStringLiteral("-LNG "));
  EXPECT_EQ(TestParameters(QStringLiteral("/S")), QStringLiteral("-LNG /S"));
}

// The started program receives the arguments and runs in its own folder.
TEST_F(TestRunTest, StartedProgramReceivesTheArgumentsInItsFolder) {
  // The script writes to a relative name, so finding args.txt in the test's folder already proves
  // the working folder. The brackets show where each argument starts and ends.
  const QString exe =
      write(QStringLiteral("tested app"),
            "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; echo END; } > args.txt\n", true);
  TTestCommand command;
  QString error;
  // $HOME;x must arrive unchanged: no shell may expand the variable or split at the semicolon on
  // the way.
  ASSERT_TRUE(BuildTestCommand(exe, QStringLiteral("/setup \"two words\" $HOME;x"), QString(), command, &error));
  qint64 pid = 0;
  ASSERT_TRUE(StartTestCommand(command, kTestStartWatchMs, nullptr, {}, &pid, &error)) << error.toStdString();
  EXPECT_GT(pid, 0);
  const QStringList lines = waitForLines(QStringLiteral("args.txt"));
  // The canonical path is compared, in case the temporary folder is reached through a link.
  const QStringList expected{QDir(Dir.path()).canonicalPath(), QStringLiteral("[-LNG]"),    QStringLiteral("[/setup]"),
                             QStringLiteral("[two words]"),    QStringLiteral("[$HOME;x]"), QStringLiteral("END")};
  EXPECT_EQ(lines, expected);
}

TEST_F(TestRunTest, ProgramThatCannotStartIsReported) {
  // An interpreter that does not exist: the kernel refuses to execute the file.
  const QString exe = write(QStringLiteral("broken"), "#!/nonexistent/interpreter\n", true);
  TTestCommand command;
  QString error;
  // Building succeeds because the file exists and is executable; the missing interpreter shows
  // only at the start.
  ASSERT_TRUE(BuildTestCommand(exe, QString(), QString(), command, &error));
  qint64 pid = 0;
  bool told = false;
  EXPECT_FALSE(StartTestCommand(
      command, kTestStartWatchMs, nullptr, [&](const TWatchedEnd&) { told = true; }, &pid, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("ShellExecute Error: "))) << error.toStdString();
  EXPECT_FALSE(told) << "a program that never ran has no end to tell";
}

// The watch after the start: an error at once (an exit code, a signal) is
// told; an exit with 0 at once is not a failure; a program still running when
// the watch ends is told so and runs on, no longer a child of the editor.
TEST_F(TestRunTest, TheWatchTellsHowTheProgramEnded) {
  // The sleeping script outlasts its 300 ms watch by far, so that row sees the watch end first.
  // With exec, sleep takes over the shell's process id, so the pid checked and killed later is
  // that of sleep itself. The kill row has the shell send itself SIGTERM, which is signal 15.
  const struct {
    const char* Script;
    int WatchMs;
    bool Ended, Failed;
    const char* Text;
  } cases[] = {
      {"exit 0", kTestStartWatchMs, true, false, ""},
      {"exit 3", kTestStartWatchMs, true, true, "exit code 3"},
      {"kill -TERM $$", kTestStartWatchMs, true, true, "signal 15"},
      {"exec sleep 30", 300, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    const QString exe = write(QStringLiteral("program"), QByteArray("#!/bin/sh\n") + c.Script + QByteArray("\n"), true);
    TTestCommand command;
    QString error;
    ASSERT_TRUE(BuildTestCommand(exe, QString(), QString(), command, &error));
    qint64 pid = 0;
    // Stays empty until the callback runs, which tells a missing report from one with default
    // values.
    std::optional<TWatchedEnd> told;
    QEventLoop loop;
    QObject context;
    // The report is delivered while loop.exec runs below, and quitting the loop there lets the
    // test go on.
    ASSERT_TRUE(StartTestCommand(
        command, c.WatchMs, &context,
        [&](const TWatchedEnd& AEnd) {
          told = AEnd;
          loop.quit();
        },
        &pid, &error))
        << error.toStdString();
    // If no report comes, this ends the loop and the check for a value fails instead of the test
    // hanging. The timer is tied to the loop, so it does nothing once the loop is gone.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(told.has_value()) << "no end was told";
    EXPECT_EQ(told->Ended, c.Ended);
    EXPECT_EQ(told->Failed(), c.Failed);
    EXPECT_EQ(told->Text(), QString::fromUtf8(c.Text));
    // A program told as ended must also be gone for ProcessRunning, and one that outlived its
    // watch must still be found.
    EXPECT_EQ(ProcessRunning(pid), !c.Ended);
    // The program was detached, so its parent must be some other process. It is killed here
    // because it would otherwise sleep on after the test.
    if (!c.Ended) {
      EXPECT_NE(parentOf(pid), qint64(::getpid())) << "the program is not the editor's child";
      ::kill(pid_t(pid), SIGKILL);
    }
  }
}

TEST_F(TestRunTest, ProcessRunningTellsARunningFromAnEndedProgram) {
  const QString quick = write(QStringLiteral("quick"), "#!/bin/sh\nexit 3\n", true);
  const QString slow = write(QStringLiteral("slow"), "#!/bin/sh\nexec sleep 30\n", true);
  qint64 quickPid = 0, slowPid = 0;
  QString error;
  TTestCommand command;
  ASSERT_TRUE(BuildTestCommand(quick, QString(), QString(), command, &error));
  ASSERT_TRUE(StartTestCommand(command, kTestStartWatchMs, nullptr, {}, &quickPid, &error));
  ASSERT_TRUE(BuildTestCommand(slow, QString(), QString(), command, &error));
  ASSERT_TRUE(StartTestCommand(command, kTestStartWatchMs, nullptr, {}, &slowPid, &error));
  // No event loop runs in this test, so ProcessRunning has to notice the end without the watch's
  // report. The ten seconds are well below the sleep of the slow script, which must still be
  // running afterwards.
  QDeadlineTimer deadline(10000);
  while (ProcessRunning(quickPid) && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_FALSE(ProcessRunning(quickPid));
  EXPECT_TRUE(ProcessRunning(slowPid));
  ::kill(pid_t(slowPid), SIGKILL);
  // 0 is what the pid variables hold before a start, so it must not pass for a running program.
  EXPECT_FALSE(ProcessRunning(0));
}

TEST_F(TestRunTest, ManualIsLookedUpInThePackFolderThenTheDocFolders) {
  QDir(Dir.path()).mkpath(QStringLiteral("pack"));
  QDir(Dir.path()).mkpath(QStringLiteral("doc"));
  const QString pack = path(QStringLiteral("pack")), doc = path(QStringLiteral("doc"));
  const QString inPack = QDir(pack).filePath(QStringLiteral("tradux.pdf"));
  const QString inDoc = QDir(doc).filePath(QStringLiteral("tradux.pdf"));
  // The expected path follows the files as they are added: with none it falls back to the pack
  // folder, with one in doc that one is found, and with both the pack folder wins.
  EXPECT_EQ(ManualPath(pack, {doc}), inPack);  // nowhere: the pack folder's path names it
  write(QStringLiteral("doc/tradux.pdf"), "%PDF-1.4\n", false);
  // The folder "none" is never created, so the search has to pass over it and go on to the next.
  EXPECT_EQ(ManualPath(pack, {path(QStringLiteral("none")), doc}), inDoc);
  write(QStringLiteral("pack/tradux.pdf"), "%PDF-1.4\n", false);
  EXPECT_EQ(ManualPath(pack, {doc}), inPack);
}

}  // namespace
