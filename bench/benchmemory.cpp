// The translation memory on a whole corpus: building it from the file's
// confirmed translations (paired with loading the same file in the same
// iteration), its size against the file's, and exact and fuzzy lookups
// (95th percentile of single lookups). Budgets: building at most 3x the load,
// the database at most 2x the .lng, exact 1 ms and fuzzy 30 ms at the 95th
// percentile, on the M corpus.

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "benchcorpus.h"
#include "benchmain.h"
#include "benchtiming.h"
#include "language/language.h"
#include "memory/memoryfill.h"
#include "memory/memorystore.h"
#include "memory/opentexts.h"

namespace {

// The database file and its -wal beside it.
qint64 memoryBytes(const QString& AFile) { return FileSize(AFile) + FileSize(AFile + QStringLiteral("-wal")); }

void BM_MemoryBuild(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return AState.SkipWithError("no corpus");
  TPairedRatio ratio;
  std::size_t pairs = 0;
  double sizeRatio = 0, collectMs = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    QTemporaryDir dir;
    auto language = std::make_unique<TLanguage>();
    TrimHeap();
    TStopwatch loadWatch;
    if (!language->LoadFromFile(file)) return AState.SkipWithError("corpus could not be loaded");
    const TTimes load = loadWatch.Elapsed();
    const QString db = dir.filePath(QStringLiteral("memory.sqlite"));
    AState.ResumeTiming();
    TStopwatch buildWatch;
    const std::vector<TMemoryPair> list =
        ConfirmedPairs(*language, MemoryUnitName(*language, file), QDateTime::currentSecsSinceEpoch());
    // The part of a save that stays on the window's thread: taking the pairs from the file.
    collectMs = buildWatch.Elapsed().Wall * 1000.0;
    QString error;
    {
      auto store = OpenMemoryStore(db, error);
      if (!store || !store->Add(list)) return AState.SkipWithError("the memory could not be built");
    }
    const TTimes build = buildWatch.Elapsed();
    AState.PauseTiming();
    ratio.Add(load, build);
    pairs = list.size();
    sizeRatio = double(memoryBytes(db)) / double(FileSize(file));
    language.reset();
    AState.ResumeTiming();
  }
  ratio.Report(AState);
  AState.counters["pairs"] = double(pairs);
  AState.counters["size_ratio"] = sizeRatio;
  AState.counters["collect_ms"] = collectMs;
}

// A memory of the corpus, built once for the lookups, and the English texts of its items.
struct TBuiltMemory {
  QTemporaryDir Dir;
  std::unique_ptr<TMemoryStore> Store;
  QStringList Sources;
};

TBuiltMemory* builtMemory(const TBenchCorpus* ACorpus) {
  static std::map<const TBenchCorpus*, std::unique_ptr<TBuiltMemory>> built;
  std::unique_ptr<TBuiltMemory>& slot = built[ACorpus];
  if (slot) return slot.get();
  const QString file = CorpusFile(*ACorpus);
  TLanguage language;
  if (file.isEmpty() || !language.LoadFromFile(file)) return nullptr;
  auto m = std::make_unique<TBuiltMemory>();
  QString error;
  m->Store = OpenMemoryStore(m->Dir.filePath(QStringLiteral("memory.sqlite")), error);
  const std::vector<TMemoryPair> list = ConfirmedPairs(language, MemoryUnitName(language, file), 1);
  if (!m->Store || !m->Store->Add(list)) return nullptr;
  for (const TMemoryPair& p : list)
    if (m->Sources.isEmpty() || m->Sources.back() != p.Source) m->Sources.append(p.Source);
  m->Sources.removeDuplicates();
  slot = std::move(m);
  return slot.get();
}

// A text near AText that no item holds: one of its words changed.
QString nearText(const QString& AText, int ASeed) {
  QStringList words = AText.split(QLatin1Char(' '));
  words[ASeed % words.size()] = QStringLiteral("zqx");
  return words.join(QLatin1Char(' '));
}

void BM_MemoryLookup(benchmark::State& AState, const TBenchCorpus* ACorpus, bool AFuzzy) {
  TBuiltMemory* m = builtMemory(ACorpus);
  if (!m) return AState.SkipWithError("the memory could not be built");
  // Texts of several words, spread over the whole file.
  QStringList queries;
  for (qsizetype i = 0; i < m->Sources.size() && queries.size() < 400; i += 37)
    if (m->Sources[i].count(QLatin1Char(' ')) >= 3) queries.append(AFuzzy ? nearText(m->Sources[i], int(i)) : m->Sources[i]);
  std::vector<double> times;
  std::size_t found = 0;
  for (auto _ : AState) {
    for (const QString& q : queries) {
      TStopwatch watch;
      const std::vector<TMemorySuggestion> list = m->Store->Lookup(q, QStringLiteral("DEU"), AFuzzy ? 70 : 100, 9);
      times.push_back(watch.Elapsed().Wall * 1000.0);
      found += list.empty() ? 0 : 1;
    }
  }
  std::sort(times.begin(), times.end());
  AState.counters["queries"] = double(queries.size());
  AState.counters["p50_ms"] = times[times.size() / 2];
  AState.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
  AState.counters["found_share"] = double(found) / double(times.size());
}

// The open files' part of the suggestions panel: the copy of one language's
// confirmed translations that the window makes when a file was edited (on
// the window's thread), and the whole copy searched for one cell's English
// (on the lookup thread, on every move to another cell).
// The corpus loaded once, as the open file of the window.
TLanguage* loadedCorpus(const TBenchCorpus* ACorpus) {
  static std::map<const TBenchCorpus*, std::unique_ptr<TLanguage>> loaded;
  std::unique_ptr<TLanguage>& language = loaded[ACorpus];
  if (!language) {
    language = std::make_unique<TLanguage>();
    if (!language->LoadFromFile(CorpusFile(*ACorpus))) language.reset();
  }
  return language.get();
}

double percentile(std::vector<double>& ATimes, int APercent) {
  std::sort(ATimes.begin(), ATimes.end());
  return ATimes[std::min(ATimes.size() - 1, ATimes.size() * std::size_t(APercent) / 100)];
}

void BM_MemoryOpenFileSuggestions(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  TBuiltMemory* m = builtMemory(ACorpus);
  TLanguage* language = loadedCorpus(ACorpus);
  if (!language) return AState.SkipWithError("corpus could not be loaded");
  if (!m) return AState.SkipWithError("the memory could not be built");
  std::vector<double> copies, times;
  TOpenTextsMatcher matcher;  // kept between cell moves, as the lookup thread keeps it
  TOpenTextsList files;
  for (auto _ : AState) {
    for (int k = 0; k < 20; ++k) {
      TStopwatch watch;
      files = {CopyOpenTexts(*language, QStringLiteral("corpus"), QStringLiteral("DEU"))};
      copies.push_back(watch.Elapsed().Wall * 1000.0);
    }
    matcher.Suggestions(files, m->Sources[0], 70);
    for (qsizetype i = 0; i < m->Sources.size() && times.size() < 100; i += 211) {
      TStopwatch watch;
      benchmark::DoNotOptimize(matcher.Suggestions(files, m->Sources[i], 70));
      times.push_back(watch.Elapsed().Wall * 1000.0);
    }
  }
  std::sort(copies.begin(), copies.end());
  std::sort(times.begin(), times.end());
  AState.counters["copy_p50_ms"] = copies[copies.size() / 2];
  AState.counters["copy_p95_ms"] = copies[std::min(copies.size() - 1, copies.size() * 95 / 100)];
  AState.counters["p50_ms"] = times[times.size() / 2];
  AState.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

// The copy the window makes at the first cell move after the translator
// typed into one cell: made anew from the whole file (the baseline) and
// brought up to date from the copy before the edit, both after the same edit.
void BM_MemoryOpenFileCopyAfterEdit(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  TLanguage* language = loadedCorpus(ACorpus);
  if (!language || language->ItemCount() == 0) return AState.SkipWithError("corpus could not be loaded");
  const QString deu = QStringLiteral("DEU"), unit = QStringLiteral("corpus");
  std::vector<double> whole, updated;
  auto copy = CopyOpenTexts(*language, unit, deu);
  static int edit = 0;  // every repetition edits anew
  std::size_t blocks = 0, taken = 0, edits = 0;
  for (auto _ : AState) {
    for (int k = 0; k < 50; ++k, ++edit) {
      TLangItem* item = language->Item(int((std::int64_t(edit) * 7919) % language->ItemCount()));
      if (item->IsComment()) continue;
      item->SetCaption(deu, QStringLiteral("Bearbeitet %1").arg(edit));
      TStopwatch wholeWatch;
      const auto anew = CopyOpenTexts(*language, unit, deu);
      whole.push_back(wholeWatch.Elapsed().Wall * 1000.0);
      const auto before = copy;
      TStopwatch updateWatch;
      copy = UpdateOpenTexts(copy, *language, unit, deu);
      updated.push_back(updateWatch.Elapsed().Wall * 1000.0);
      blocks = copy->Blocks.size();
      for (std::size_t b = 0; b < blocks && b < before->Blocks.size(); ++b)
        taken += copy->Blocks[b] == before->Blocks[b] ? 0 : 1;
      ++edits;
      if (copy->PairCount() != anew->PairCount()) return AState.SkipWithError("the copies differ");
    }
  }
  AState.counters["whole_p50_ms"] = percentile(whole, 50);
  AState.counters["whole_p95_ms"] = percentile(whole, 95);
  AState.counters["update_p50_ms"] = percentile(updated, 50);
  AState.counters["update_p95_ms"] = percentile(updated, 95);
  AState.counters["ratio"] = percentile(updated, 50) / percentile(whole, 50);
  AState.counters["blocks"] = double(blocks);
  AState.counters["blocks_taken_per_edit"] = double(taken) / double(std::max<std::size_t>(1, edits));
}

}  // namespace

void RegisterMemoryBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora) {
  for (const TBenchCorpus* corpus : ACorpora) {
    const std::string tag = CorpusTag(*corpus);
    benchmark::RegisterBenchmark(("MemoryBuild/" + tag).c_str(), BM_MemoryBuild, corpus)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    for (const bool fuzzy : {false, true})
      benchmark::RegisterBenchmark(("MemoryLookup/" + tag + (fuzzy ? "/fuzzy" : "/exact")).c_str(), BM_MemoryLookup,
                                   corpus, fuzzy)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1)
          ->UseRealTime();
    benchmark::RegisterBenchmark(("MemoryOpenFileSuggestions/" + tag).c_str(), BM_MemoryOpenFileSuggestions, corpus)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("MemoryOpenFileCopyAfterEdit/" + tag).c_str(), BM_MemoryOpenFileCopyAfterEdit,
                                 corpus)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
  }
}
