// Loading and saving a whole language file, each paired with the baseline walk
// of the same file (see baselinewalk.h) measured in the same iteration.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "baselinewalk.h"
#include "benchcorpus.h"
#include "benchmain.h"
#include "benchtiming.h"
#include "language/language.h"

// Times loading, saving and serializing of whole language files against a plain parse of the same
// corpus. In the paired benchmarks each iteration runs TimeBaseline with the library's timer
// paused, then the operation under a stopwatch of its own; both times go into a TPairedRatio,
// whose Report turns the totals into counters. Loading builds a new model every time and checks it
// against the walk's counts, while the two saving benchmarks share one model per corpus through
// modelCache. Those models stay in memory until ReleaseCachedModels, so that call belongs after
// the last benchmark.
bool TimeBaseline(const QString& AFileName, TTimes& ATime, TBaselineCounts& ACounts) {
  const QByteArray path = QFile::encodeName(AFileName);
  auto walk = std::make_unique<TBaselineWalk>();
  TrimHeap();
  const TStopwatch watch;
  const bool ok = walk->Run(path.constData());
  ATime = watch.Elapsed();
  ACounts = {walk->Items(), walk->Values()};
  return ok;
}

// Divides totals, not the mean of per-pair ratios, so longer iterations weigh more: bases of 100
// and 300 ms with targets of 200 and 300 ms give 500/400 = 1.25, not 1.5. With no pairs or no base
// time the counters are left out.
void TPairedRatio::Report(benchmark::State& AState) const {
  if (FCount == 0 || FBase.Wall <= 0) return;
  AState.counters["ratio"] = FTarget.Wall / FBase.Wall;
  // Only the wall total was checked above; a CPU total of zero reports 0 instead of dividing by
  // it.
  AState.counters["ratio_cpu"] = FBase.Cpu > 0 ? FTarget.Cpu / FBase.Cpu : 0.0;
  AState.counters["base_ms"] = FBase.Wall * 1000.0 / FCount;
}

namespace {

std::size_t captionCount(const TLanguage& ALanguage) {
  std::size_t n = 0;
  for (int i = 0; i < ALanguage.ItemCount(); ++i) n += std::size_t(ALanguage.Item(i)->Captions().Count());
  return n;
}

// Empty when the model holds what the baseline walk found, else why not.
std::string checkModel(const TLanguage& ALanguage, const TBaselineCounts& AExpected) {
  const std::size_t items = std::size_t(ALanguage.ItemCount());
  const std::size_t values = captionCount(ALanguage);
  // Compares totals only; names and caption texts are not looked at.
  if (items == AExpected.Items && values == AExpected.Values) return {};
  return "model holds " + std::to_string(items) + " items / " + std::to_string(values) + " captions, file has " +
         std::to_string(AExpected.Items) + " / " + std::to_string(AExpected.Values);
}

// Loaded models kept for the saving benchmarks across their repetitions.
std::map<std::string, std::unique_ptr<TLanguage>>& modelCache() {
  static std::map<std::string, std::unique_ptr<TLanguage>> cache;
  return cache;
}

// The cache keeps ownership, and the pointer is valid until ReleaseCachedModels. A failed load
// empties the slot again, so the next call retries instead of returning a half-loaded model.
TLanguage* cachedModel(const TBenchCorpus& ACorpus, const QString& AFile) {
  std::unique_ptr<TLanguage>& slot = modelCache()[ACorpus.Key];
  if (!slot) {
    slot = std::make_unique<TLanguage>();
    if (!slot->LoadFromFile(AFile)) slot.reset();
  }
  return slot.get();
}

void BM_Baseline(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return AState.SkipWithError("no corpus");
  TBaselineCounts counts;
  for (auto _ : AState) {
    AState.PauseTiming();
    auto walk = std::make_unique<TBaselineWalk>();
    const QByteArray path = QFile::encodeName(file);
    TrimHeap();
    AState.ResumeTiming();
    if (!walk->Run(path.constData())) return AState.SkipWithError("baseline could not parse the corpus");
    AState.PauseTiming();
    counts = {walk->Items(), walk->Values()};
    // Freed while the timer is paused, so that destroying the walk does not count as parsing.
    walk.reset();
    AState.ResumeTiming();
  }
  AState.counters["captions"] = double(counts.Values);
  AState.counters["file_MB"] = double(FileSize(file)) / 1e6;
}

void BM_Load(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return AState.SkipWithError("no corpus");
  TPairedRatio pairs;
  TTimes freeing;
  for (auto _ : AState) {
    AState.PauseTiming();
    TTimes base;
    TBaselineCounts expected;
    if (!TimeBaseline(file, base, expected)) return AState.SkipWithError("baseline could not parse the corpus");
    auto lng = std::make_unique<TLanguage>();
    // The same preparation TimeBaseline gives the walk, kept outside both the library's timer and
    // the stopwatch.
    TrimHeap();
    AState.ResumeTiming();
    const TStopwatch watch;
    const bool ok = lng->LoadFromFile(file);
    const TTimes t = watch.Elapsed();
    AState.PauseTiming();
    // A load can return true and still leave an error text; either one disqualifies the
    // measurement.
    if (!ok || !lng->LoadError().isEmpty())
      return AState.SkipWithError(("load failed: " + lng->LoadError().toStdString()).c_str());
    if (const std::string bad = checkModel(*lng, expected); !bad.empty()) return AState.SkipWithError(bad.c_str());
    // Freeing the model is timed separately and reported as free_ms, the mean per iteration; it
    // enters neither the ratio nor the library's time.
    const TStopwatch freeWatch;
    lng.reset();
    const TTimes f = freeWatch.Elapsed();
    freeing.Wall += f.Wall;
    pairs.Add(base, t);
    AState.ResumeTiming();
  }
  pairs.Report(AState);
  AState.counters["free_ms"] = freeing.Wall * 1000.0 / double(AState.iterations());
}

// The output folder of the saving benchmarks; removed at exit.
QString saveTarget(const TBenchCorpus& ACorpus) {
  // One folder for the whole process. The file name depends only on the corpus key, so each
  // iteration saves to the same path.
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/korvex-bench-save-XXXXXX"));
  return dir.path() + QStringLiteral("/saved-") + QLatin1String(ACorpus.Key) + QStringLiteral(".lng");
}

void BM_Save(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return AState.SkipWithError("no corpus");
  TLanguage* lng = cachedModel(*ACorpus, file);
  if (!lng) return AState.SkipWithError("corpus could not be loaded");
  const QString out = saveTarget(*ACorpus);
  TPairedRatio pairs;
  for (auto _ : AState) {
    AState.PauseTiming();
    TTimes base;
    TBaselineCounts counts;
    // The walk reads the corpus file, not the saved output: a ratio of 2 means saving took twice
    // as long as parsing the source.
    if (!TimeBaseline(file, base, counts)) return AState.SkipWithError("baseline could not parse the corpus");
    TrimHeap();
    AState.ResumeTiming();
    const TStopwatch watch;
    const bool ok = lng->SaveToFile(out);
    const TTimes t = watch.Elapsed();
    AState.PauseTiming();
    if (!ok) return AState.SkipWithError(("save failed: " + lng->SaveError().toStdString()).c_str());
    pairs.Add(base, t);
    AState.ResumeTiming();
  }
  pairs.Report(AState);
  AState.counters["out_MB"] = double(FileSize(out)) / 1e6;
}

// A device that takes every byte and keeps none: the serializer's cost alone.
class TDiscardDevice : public QIODevice {
public:
  // QIODevice rejects writes until it is open, so the device opens itself.
  TDiscardDevice() { open(QIODevice::WriteOnly); }
  qint64 Written = 0;

protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Reporting the full length tells the writer that nothing is left to resend.
  qint64 writeData(const char*, qint64 ALen) override {
    Written += ALen;
    return ALen;
  }
};

void BM_SaveToStream(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return AState.SkipWithError("no corpus");
  TLanguage* lng = cachedModel(*ACorpus, file);
  if (!lng) return AState.SkipWithError("corpus could not be loaded");
  TPairedRatio pairs;
  for (auto _ : AState) {
    AState.PauseTiming();
    TTimes base;
    TBaselineCounts counts;
    if (!TimeBaseline(file, base, counts)) return AState.SkipWithError("baseline could not parse the corpus");
    // A new sink per iteration starts Written at 0, so the check below proves that this very save
    // produced output.
    TDiscardDevice sink;
    TrimHeap();
    AState.ResumeTiming();
    const TStopwatch watch;
    const bool ok = lng->SaveToStream(&sink);
    const TTimes t = watch.Elapsed();
    AState.PauseTiming();
    if (!ok || sink.Written == 0) return AState.SkipWithError("SaveToStream failed");
    pairs.Add(base, t);
    AState.ResumeTiming();
  }
  pairs.Report(AState);
}

}  // namespace

void ReleaseCachedModels() { modelCache().clear(); }

std::vector<const TBenchCorpus*> BenchCorpora(bool AWithLarge) {
  std::vector<const TBenchCorpus*> corpora{&SmallCorpus(), &MediumCorpus()};
  if (AWithLarge) corpora.push_back(&LargeCorpus());
  return corpora;
}

// Identifies the corpus by address, not by content; anything other than the small and medium
// objects, even a copy of them, gets "L".
const char* CorpusTag(const TBenchCorpus& ACorpus) {
  return &ACorpus == &SmallCorpus() ? "S" : &ACorpus == &MediumCorpus() ? "M" : "L";
}

// Names join prefix and tag, such as "Load/M". The corpus pointers are kept until the benchmarks
// run, so the corpora must outlive them.
void RegisterLoadSaveBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora) {
  using Fn = void (*)(benchmark::State&, const TBenchCorpus*);
  const std::pair<const char*, Fn> kinds[] = {
      {"Baseline/", BM_Baseline}, {"Load/", BM_Load}, {"Save/", BM_Save}, {"SaveToStream/", BM_SaveToStream}};
  for (const TBenchCorpus* c : ACorpora)
    for (const auto& [prefix, fn] : kinds)
      benchmark::RegisterBenchmark((prefix + std::string(CorpusTag(*c))).c_str(), fn, c)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
}
