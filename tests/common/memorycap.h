#pragma once
// A bound on the memory a test may take: code that grows without end (a loop
// that keeps appending) fails with std::bad_alloc within a few hundred
// megabytes instead of taking the machine's memory. The address-space limit
// is set that far above what the process holds, for the scope's lifetime.

#include <sys/resource.h>

#include <QByteArray>
#include <QFile>
#include <cstdint>

class TMemoryCap {
public:
  explicit TMemoryCap(std::uint64_t AHeadroom = std::uint64_t(256) << 20) {
    getrlimit(RLIMIT_AS, &FSaved);
    rlimit cap = FSaved;
    cap.rlim_cur = rlim_t(virtualSize() + AHeadroom);
    if (FSaved.rlim_cur == RLIM_INFINITY || cap.rlim_cur < FSaved.rlim_cur) setrlimit(RLIMIT_AS, &cap);
  }
  ~TMemoryCap() { setrlimit(RLIMIT_AS, &FSaved); }
  TMemoryCap(const TMemoryCap&) = delete;
  TMemoryCap& operator=(const TMemoryCap&) = delete;

private:
  // The process's address space now (VmSize); 16 GB when it cannot be read.
  static std::uint64_t virtualSize() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
      for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').first().toULongLong() << 10;
    return std::uint64_t(16) << 30;
  }
  rlimit FSaved{};
};
