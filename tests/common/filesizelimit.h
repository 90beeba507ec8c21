#pragma once
// Saving under a file-size limit: every write past the limit fails as on a
// full disk (also for root), with SIGXFSZ ignored so that the process goes on
// and sees the failed write. In-process for the core's savers, and on a child
// process for the command-line tool.

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <csignal>
#include <utility>

// Runs AAction with the file-size limit at ALimit bytes, then restores the
// limit and the signal handler; returns what AAction returns.
template <class TAction>
auto UnderFileSizeLimit(rlim_t ALimit, TAction&& AAction) {
  struct TRestore {
    rlimit Saved{};
    void (*Handler)(int) = SIG_DFL;
    ~TRestore() {
      setrlimit(RLIMIT_FSIZE, &Saved);
      std::signal(SIGXFSZ, Handler);
    }
  } restore;
  getrlimit(RLIMIT_FSIZE, &restore.Saved);
  restore.Handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = restore.Saved;
  small.rlim_cur = ALimit;
  setrlimit(RLIMIT_FSIZE, &small);
  return std::forward<TAction>(AAction)();
}

// Sets the same limit on the process AProcess starts (its arguments stay an
// argument list; nothing goes through a shell).
inline void LimitChildFileSize(QProcess& AProcess, rlim_t ALimit) {
  AProcess.setChildProcessModifier([ALimit] {
    // Only async-signal-safe calls between fork and exec; an ignored signal stays ignored across exec.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = ALimit;
    setrlimit(RLIMIT_FSIZE, &small);
  });
}

// The limit the tests use: 4 KB, below both the small fixtures (under Qt's
// 16 KB write buffer, so that only the final flush fails) and the large ones.
constexpr rlim_t kSaveTestLimit = 4096;

inline QByteArray FileBytes(const QString& AFileName) {
  QFile f(AFileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Every file of AFolder, hidden ones included: a failed save must leave no temporary behind.
inline QStringList FolderFiles(const QString& AFolder) {
  return QDir(AFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
