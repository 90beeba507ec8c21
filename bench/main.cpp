// korvex-bench: Google Benchmark runner for loading, saving and editing
// language files, plus a memory report measured in child processes.
//
//   korvex-bench [benchmark flags] [--memory | --memory-only] [--memory-runs=N] [--large]
//   korvex-bench --measure-memory FILE [--baseline | --warm-locale]   (one child measurement)
//   korvex-bench --baseline-walk FILE      (the baseline walk as a whole process)

#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "benchmain.h"

namespace {

std::string loadAverage() {
  char buf[128] = {};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (!std::fgets(buf, sizeof buf, f)) buf[0] = 0;
    std::fclose(f);
  }
  std::string s(buf);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The runner's own flags; the rest belong to Google Benchmark.
struct TOwnFlags {
  bool Memory = false;
  bool MemoryOnly = false;
  bool Large = false;
  int MemoryRuns = 3;
};

// Removes the runner's flags from argv before Google Benchmark sees them.
TOwnFlags takeOwnFlags(int& argc, char** argv) {
  TOwnFlags flags;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--memory") == 0)
      flags.Memory = true;
    else if (std::strcmp(a, "--memory-only") == 0)
      flags.MemoryOnly = true;
    else if (std::strcmp(a, "--large") == 0)
      flags.Large = true;
    else if (std::strncmp(a, "--memory-runs=", 14) == 0)
      flags.MemoryRuns = std::max(1, std::atoi(a + 14));
    else
      argv[out++] = argv[i];
  }
  argc = out;
  return flags;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--baseline-walk") == 0) return RunBaselineWalkProcess(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "--measure-memory") == 0)
    return RunMemoryProbe(QString::fromLocal8Bit(argv[2]), ProbeKindOf(argc >= 4 ? argv[3] : ""));

  const TOwnFlags flags = takeOwnFlags(argc, argv);
  const std::vector<const TBenchCorpus*> corpora = BenchCorpora(flags.Large);
  RegisterLoadSaveBenchmarks(corpora);
  RegisterCaptionBenchmarks();
  RegisterCheckBenchmarks(corpora);
  RegisterSearchBenchmarks(corpora);
  RegisterSpellingBenchmarks(corpora);
  RegisterAttentionBenchmarks(corpora);
  RegisterMemoryBenchmarks(corpora);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!flags.MemoryOnly) {
    benchmark::AddCustomContext("loadavg_at_start", loadAverage());
    benchmark::RunSpecifiedBenchmarks();
    ReleaseCachedModels();
    std::fprintf(stderr, "loadavg at end: %s\n", loadAverage().c_str());
  }
  benchmark::Shutdown();
  if (flags.Memory || flags.MemoryOnly) PrintMemoryReport(corpora, flags.MemoryRuns);
  return 0;
}
