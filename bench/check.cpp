// Checking a whole language file: the grid's Verify over every caption with
// states recomputed, paired with loading the same file; and korvex-lng check
// as a whole process, paired with the baseline walk as a whole process.
// Budgets: Verify under 1 s and under 2x loading; the check process within
// 3x the baseline process.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QProcess>
#include <memory>

#include "baselinewalk.h"
#include "benchcorpus.h"
#include "benchmain.h"
#include "benchtiming.h"
#include "grid/msglist.h"
#include "grid/stringgridlng.h"
#include "language/languagesmanager.h"

namespace {

// Each iteration loads the file afresh, so that no states or messages carry over from the one
// before. Loading is timed by its own stopwatch while the benchmark clock is paused, and serves as
// the base of the ratio.
void BM_Verify(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return AState.SkipWithError("no corpus");
  TPairedRatio ratio;
  double verifySeconds = 0;
  std::size_t findings = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    auto language = std::make_unique<TLanguageEx>();
    // Memory freed by the previous iteration would otherwise make this load cheaper than the first
    // one.
    TrimHeap();
    const TStopwatch loadWatch;
    if (!language->LoadFromFile(file)) return AState.SkipWithError("corpus could not be loaded");
    const TTimes load = loadWatch.Elapsed();
    TStringGridLng grid;
    grid.SetFileName(file);
    grid.SetLanguage(std::move(language));
    grid.ShowAllLanguages();
    TMsgList messages;
    AState.ResumeTiming();
    const TStopwatch watch;
    // The grid owns the language since the move above, so it is reached through the grid.
    // Recomputing the states is part of the measured time.
    RecomputeCaptionStates(*grid.Language());
    grid.Verify(&messages, -1, -1);
    const TTimes verify = watch.Elapsed();
    AState.PauseTiming();
    ratio.Add(load, verify);
    verifySeconds += verify.Wall;
    // Overwritten rather than summed: the counter shows the findings of the last iteration.
    findings = std::size_t(messages.Count());
    AState.ResumeTiming();
  }
  ratio.Report(AState);
  AState.counters["verify_s"] = verifySeconds / double(AState.iterations());
  AState.counters["findings"] = double(findings);
}

// Wall seconds of one child process; negative when it failed to run.
double timeProcess(const QString& AProgram, const QStringList& AArgs) {
  QProcess p;
  // Discarding the output keeps a child with many lines from spending time on a pipe to this
  // process.
  p.setStandardOutputFile(QProcess::nullDevice());
  // Started before the launch, so process creation and program loading count as well.
  const TStopwatch watch;
  p.start(AProgram, AArgs);
  const bool ok = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() <= 1;
  return ok ? watch.Elapsed().Wall : -1;
}

// Both sides run as separate processes, so each pays for startup, reading the file and exit. They
// alternate within an iteration to meet similar machine load.
void BM_CheckProcess(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return AState.SkipWithError("no corpus");
  // On Linux this link points to the running executable, which is started again below with a flag
  // for the baseline walk.
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  double base = 0, check = 0;
  for (auto _ : AState) {
    const double b = timeProcess(self, {QStringLiteral("--baseline-walk"), file});
    const double c = timeProcess(QStringLiteral(KORVEX_LNG_BINARY), {QStringLiteral("check"), file});
    if (b < 0 || c < 0) return AState.SkipWithError("a process failed");
    base += b;
    check += c;
  }
  // A ratio of sums, so longer iterations weigh more: bases of 2 and 4 s with checks of 4 and 10 s
  // give 14 / 6 = 2.33, not the mean 2.25.
  AState.counters["ratio"] = check / base;
  AState.counters["base_s"] = base / double(AState.iterations());
  AState.counters["check_s"] = check / double(AState.iterations());
}

}  // namespace

int RunBaselineWalkProcess(const char* AFileName) {
  TBaselineWalk walk;
  return walk.Run(AFileName) ? 0 : 1;
}

// Registration only stores the corpus pointers; the benchmarks use them later, so the corpora must
// live until the run is over.
void RegisterCheckBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora) {
  for (const TBenchCorpus* corpus : ACorpora) {
    const std::string tag = CorpusTag(*corpus);
    benchmark::RegisterBenchmark(("Verify/" + tag).c_str(), BM_Verify, corpus)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    // Real time is essential here, because the work happens in child processes and hardly shows in
    // this process's CPU time.
    benchmark::RegisterBenchmark(("CheckProcess/" + tag).c_str(), BM_CheckProcess, corpus)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
  }
}
