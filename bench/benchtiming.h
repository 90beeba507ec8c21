#pragma once
// Timing shared by the benchmarks that compare themselves with the baseline
// walk: wall clock and process CPU time per section, and the paired ratio.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QString>
#include <chrono>
#include <cstddef>
#include <ctime>

struct TTimes {
  double Wall = 0;  // seconds
  double Cpu = 0;   // seconds of process CPU time: user + system, so page faults count
};

class TStopwatch {
public:
  TStopwatch() : FWall(std::chrono::steady_clock::now()), FCpu(cpuNow()) {}
  TTimes Elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - FWall).count(), cpuNow() - FCpu};
  }

private:
  static double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
  }
  std::chrono::steady_clock::time_point FWall;
  double FCpu;
};

// Gives freed heap pages back to the system before a timed section, so that
// every section pays for touching its memory as a freshly started program would.
inline void TrimHeap() { malloc_trim(0); }

// What one run of the baseline walk found, for checking the model against it.
struct TBaselineCounts {
  std::size_t Items = 0;
  std::size_t Values = 0;
};

// Runs the baseline walk on AFileName with a trimmed heap; the time excludes
// freeing its memory. False when the file could not be parsed.
bool TimeBaseline(const QString& AFileName, TTimes& ATime, TBaselineCounts& ACounts);

// Target and baseline times of the iterations of one repetition, each pair
// measured back to back so that both see the same load on the machine.
class TPairedRatio {
public:
  void Add(const TTimes& ABase, const TTimes& ATarget) {
    FBase.Wall += ABase.Wall, FBase.Cpu += ABase.Cpu;
    FTarget.Wall += ATarget.Wall, FTarget.Cpu += ATarget.Cpu;
    ++FCount;
  }
  // Sets the counters ratio (wall), ratio_cpu and base_ms (baseline wall per iteration).
  void Report(benchmark::State& AState) const;

private:
  TTimes FBase, FTarget;
  int FCount = 0;
};
