// korvex-lng check --spelling --languages DEU as a whole process, paired in
// each iteration with the same check without --spelling on the same file.
// Budget: the spelling check takes at most 2x the check without it.

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "benchcorpus.h"
#include "benchmain.h"
#include "benchtiming.h"

namespace {

// Wall seconds of one korvex-lng run; negative when it failed.
double timeCheck(const QStringList& AArgs, const QString& ADataHome) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), ADataHome);  // no personal word list of the user's
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  const TStopwatch watch;
  p.start(QStringLiteral(KORVEX_LNG_BINARY), AArgs);
  const bool ok = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() <= 1;
  return ok ? watch.Elapsed().Wall : -1;
}

void BM_CheckSpellingProcess(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  const QString file = CorpusFile(*ACorpus);
  QTemporaryDir data;
  if (file.isEmpty() || !data.isValid()) return AState.SkipWithError("no corpus");
  const QStringList plain{QStringLiteral("check"), QStringLiteral("--languages"), QStringLiteral("DEU"), file};
  QStringList spelled = plain;
  spelled.insert(1, QStringLiteral("--spelling"));
  double base = 0, spelling = 0, worst = 0;
  for (auto _ : AState) {
    const double b = timeCheck(plain, data.path());
    const double s = timeCheck(spelled, data.path());
    if (b < 0 || s < 0) return AState.SkipWithError("a check failed");
    base += b;
    spelling += s;
    worst = std::max(worst, s / b);
  }
  AState.counters["ratio"] = spelling / base;  // budget: at most 2
  AState.counters["worst_ratio"] = worst;
  AState.counters["base_s"] = base / double(AState.iterations());
  AState.counters["spelling_s"] = spelling / double(AState.iterations());
}

}  // namespace

void RegisterSpellingBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora) {
  for (const TBenchCorpus* corpus : ACorpora)
    benchmark::RegisterBenchmark((std::string("CheckSpellingProcess/") + CorpusTag(*corpus)).c_str(),
                                 BM_CheckSpellingProcess, corpus)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
}
