// A watched start runs through a small watcher process, forked from the
// editor: the watcher starts the program, waits for it at most the watch
// time, sends what it saw through a pipe and ends. The program then belongs
// to the system, as a detached start leaves it, and the editor reads the
// verdict when it comes, without waiting for it. Between fork and exec only
// async-signal-safe calls are made: the editor has more than one thread.
#include "support/watchedstart.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// What the watcher sends when its watch ends.
struct TVerdict {
  int Ended;   // 1: the program ended, with Status
  int Status;  // as waitpid gives it
};

bool writeAll(int AFd, const void* AData, size_t ASize) {
  const char* p = static_cast<const char*>(AData);
  while (ASize > 0) {
    const ssize_t n = ::write(AFd, p, ASize);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    ASize -= size_t(n);
  }
  return true;
}

// Reads until ASize bytes came or the other side closed; the bytes read.
size_t readAll(int AFd, void* AData, size_t ASize) {
  char* p = static_cast<char*>(AData);
  size_t done = 0;
  while (done < ASize) {
    const ssize_t n = ::read(AFd, p + done, ASize - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  return done;
}

void setDefaultAction(int ASignal) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(ASignal, &action, nullptr);
}

long elapsedMs(const timespec& AStart) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - AStart.tv_sec) * 1000L + (now.tv_nsec - AStart.tv_nsec) / 1000000L;
}

// The program: the reason of a failed exec goes through AExecPipe.
[[noreturn]] void programMain(const char* AProgram, char* const* AArgv, const char* ADir, int AExecPipe) {
  setDefaultAction(SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (*ADir && chdir(ADir) != 0) {
    const int error = errno;
    writeAll(AExecPipe, &error, sizeof error);
    _exit(127);
  }
  execv(AProgram, AArgv);
  const int error = errno;
  writeAll(AExecPipe, &error, sizeof error);
  _exit(127);
}

// The watcher: starts the program, sends its process id, then the verdict.
[[noreturn]] void watcherMain(const char* AProgram, char* const* AArgv, const char* ADir, int AExecPipe,
                              int AVerdictPipe, int AWatchMs) {
  setDefaultAction(SIGCHLD);  // the editor's handler, if any, must not reap the program
  setsid();
  const pid_t program = fork();
  if (program == 0) programMain(AProgram, AArgv, ADir, AExecPipe);
  if (program < 0) {
    const int error = errno;
    writeAll(AExecPipe, &error, sizeof error);
    _exit(127);
  }
  ::close(AExecPipe);
  writeAll(AVerdictPipe, &program, sizeof program);
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const timespec step = {0, 10 * 1000 * 1000};
  TVerdict verdict = {0, 0};
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(program, &status, WNOHANG);
    if (r == program) {
      verdict = {1, status};
      break;
    }
    if ((r < 0 && errno != EINTR) || elapsedMs(start) >= AWatchMs) break;
    nanosleep(&step, nullptr);
  }
  writeAll(AVerdictPipe, &verdict, sizeof verdict);
  _exit(0);
}

void closePipe(int APipe[2]) {
  for (int i = 0; i < 2; ++i)
    if (APipe[i] >= 0) ::close(APipe[i]);
}

void reap(pid_t APid) {
  while (waitpid(APid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

QString systemText(int AError) { return QString::fromLocal8Bit(std::strerror(AError)); }

}  // namespace

QString TWatchedEnd::Text() const {
  if (!Failed()) return QString();
  return Signal != 0 ? QStringLiteral("signal %1").arg(Signal) : QStringLiteral("exit code %1").arg(ExitCode);
}

bool StartWatched(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDir, int AWatchMs,
                  QObject* AContext, TWatchedEndHandler AOnEnd, qint64* APid, QString* AError) {
  auto fail = [AError](const QString& AText) {
    if (AError) *AError = AText;
    return false;
  };
  const QString path = AProgram.contains(QLatin1Char('/')) ? AProgram : QStandardPaths::findExecutable(AProgram);
  if (path.isEmpty()) return fail(systemText(ENOENT));
  // Everything the forked processes use is made before the fork.
  const QByteArray program = QFile::encodeName(path);
  const QByteArray dir = QFile::encodeName(AWorkingDir);
  std::vector<QByteArray> args{program};
  for (const QString& a : AArguments) args.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int execPipe[2] = {-1, -1}, verdictPipe[2] = {-1, -1};
  if (pipe2(execPipe, O_CLOEXEC) != 0 || pipe2(verdictPipe, O_CLOEXEC) != 0) {
    const int error = errno;
    closePipe(execPipe);
    closePipe(verdictPipe);
    return fail(systemText(error));
  }
  const pid_t watcher = fork();
  if (watcher == 0)
    watcherMain(program.constData(), argv.data(), dir.constData(), execPipe[1], verdictPipe[1], AWatchMs);
  const int forkError = errno;
  ::close(execPipe[1]);
  ::close(verdictPipe[1]);
  if (watcher < 0) {
    ::close(execPipe[0]);
    ::close(verdictPipe[0]);
    return fail(systemText(forkError));
  }
  // The program's id comes at once; then the exec pipe closes on a successful
  // exec or brings the reason of a failed one.
  pid_t pid = 0;
  const bool havePid = readAll(verdictPipe[0], &pid, sizeof pid) == sizeof pid;
  int execError = 0;
  const bool execFailed = readAll(execPipe[0], &execError, sizeof execError) == sizeof execError;
  ::close(execPipe[0]);
  if (execFailed || !havePid) {
    ::close(verdictPipe[0]);
    reap(watcher);  // it ends as soon as it saw the program end
    return fail(systemText(execFailed ? execError : ECHILD));
  }
  if (APid) *APid = pid;

  const int fd = verdictPipe[0];
  auto* notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read);
  const QPointer<QObject> context(AContext);
  const bool bound = AContext != nullptr;
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, fd, watcher, context, bound, AOnEnd]() {
    notifier->setEnabled(false);
    TVerdict verdict = {0, 0};
    if (readAll(fd, &verdict, sizeof verdict) != sizeof verdict) verdict = {0, 0};
    ::close(fd);
    reap(watcher);
    notifier->deleteLater();
    TWatchedEnd end;
    end.Ended = verdict.Ended != 0;
    if (end.Ended && WIFEXITED(verdict.Status)) end.ExitCode = WEXITSTATUS(verdict.Status);
    if (end.Ended && WIFSIGNALED(verdict.Status)) end.Signal = WTERMSIG(verdict.Status);
    if ((context || !bound) && AOnEnd) AOnEnd(end);
  });
  return true;
}
