// Packing the 45 MB language file (corpus M) with QuickZipFiles, paired in each
// iteration with Info-ZIP's "zip -9 -j" on the same file, run as a child process.
// Budget: our wall time at most 1.5 times zip's (counter "ratio").

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "benchcorpus.h"
#include "benchtiming.h"
#include "zipmail/quickzip.h"
#include "zipmail/zipdll.h"
#include "zipmail/zipresult.h"

namespace {

constexpr double kBudget = 1.5;

// Wall seconds of "zip -9 -j -q AZip AFile"; negative when zip failed.
double timeInfoZip(const QString& AZip, const QString& AFile) {
  QProcess zip;
  const TStopwatch watch;
  zip.start(QStringLiteral("zip"), {QStringLiteral("-9"), QStringLiteral("-j"), QStringLiteral("-q"), AZip, AFile});
  const bool ok = zip.waitForFinished(-1) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
  return ok ? watch.Elapsed().Wall : -1;
}

void BM_ZipLanguageFile(benchmark::State& AState) {
  const QString lng = CorpusFile(MediumCorpus());
  if (lng.isEmpty()) return AState.SkipWithError("corpus M could not be generated");
  LoadZipDll();
  if (!ZipDllAvailable(false)) return AState.SkipWithError("zip library not available");
  QTemporaryDir dir;
  const QString ours = dir.filePath(QStringLiteral("ours.zip"));
  const QString theirs = dir.filePath(QStringLiteral("infozip.zip"));
  double zipWall = 0, oursWall = 0;
  int n = 0;
  for (auto _ : AState) {
    // Both would update an existing archive; each iteration starts from none.
    QFile::remove(ours);
    QFile::remove(theirs);
    const double z = timeInfoZip(theirs, lng);
    if (z < 0) return AState.SkipWithError("zip -9 failed (is Info-ZIP's zip installed?)");
    const TStopwatch watch;
    const int result = QuickZipFiles(ours, {lng}, QString());
    const double o = watch.Elapsed().Wall;
    if (result != xerSuccess) return AState.SkipWithError(qPrintable(GetErrorDescription(result)));
    zipWall += z;
    oursWall += o;
    ++n;
  }
  if (n == 0 || zipWall <= 0) return;
  AState.counters["ratio"] = oursWall / zipWall;
  AState.counters["zip9_ms"] = zipWall * 1000 / n;
  AState.counters["ours_ms"] = oursWall * 1000 / n;
  AState.counters["size_ratio"] = double(FileSize(ours)) / double(FileSize(theirs));
  AState.counters["lng_MB"] = double(FileSize(lng)) / 1e6;
  AState.counters["within_budget"] = oursWall / zipWall <= kBudget ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_ZipLanguageFile)
    ->Name("Zip/QuickZipFiles_vs_zip9/M")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
