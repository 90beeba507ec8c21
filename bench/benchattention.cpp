// "Confirm and go on" when the next cell that needs attention is far away: the
// file is loaded into a grid showing all its languages, every caption is put
// right (confirmed, filled in, valid) except one cell of the first item, and
// the search starts just after that cell, so it reads every other cell of the
// file (every cell of every file with FILES > 1) before it comes round to it.
// Paired in each iteration with a walk over the same records that only adds
// their counters (the floor of any pass over the captions).
// Budget: under 50 ms for the L corpus.
//
// AttentionCount: the count of one file's cells that need attention, taken
// after each change of that file (information).
//
// OpenStates: what opening a file in the editor adds to loading it, the
// caption states computed for every language (all) or for the shown ones
// (shown:N, the main language and N - 1 others). Paired in each iteration with
// the load itself; ratio = states / load. Budget: about 15 % of the load.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "benchcorpus.h"
#include "benchmain.h"
#include "benchtiming.h"
#include "grid/attention.h"
#include "grid/stringgridlng.h"

namespace {

// A grid of the corpus in which only cell (2, first item's row) needs attention.
struct TCleanGrid {
  std::unique_ptr<TStringGridLng> Grid;
  int Row = 0;
};

TCleanGrid cleanGrid(const TBenchCorpus* ACorpus) {
  TCleanGrid clean;
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return clean;
  auto language = std::make_unique<TLanguageEx>();
  language->SetMainCaptionUpdate(true);
  if (!language->LoadFromFile(file)) return clean;
  RecomputeCaptionStates(*language);
  const QStringList codes = language->Languages();
  for (int i = 0; i < language->ItemCount(); ++i) {
    TLangItem* item = language->Item(i);
    if (item->IsComment()) continue;
    if (!clean.Row) clean.Row = i + 1;
    const TCaptionRecord* ref = item->Captions().Find(ReferenceLanguage());
    const std::uint32_t counter = ref ? ref->Counter : 0u;
    for (const QString& code : codes) {
      if (code == ReferenceLanguage()) continue;
      if (!item->Captions().Find(code) || item->Captions().Find(code)->Caption.isEmpty())
        item->SetCaption(code, QStringLiteral("text"));
      TCaptionRecord* r = item->Captions().Find(code);
      if (r->Caption.compare(QStringLiteral("_empty_"), Qt::CaseInsensitive) == 0) r->Caption = QStringLiteral("text");
      r->Counter = counter;
      r->State = icValid;
    }
  }
  clean.Grid = std::make_unique<TStringGridLng>();
  clean.Grid->SetFileName(file);
  clean.Grid->SetLanguage(std::move(language));
  clean.Grid->ShowAllLanguages();
  if (clean.Row) {
    TLangItem* first = clean.Grid->RowItem(clean.Row);
    first->Captions().Find(clean.Grid->ColumnToLanguage(2))->Counter += 1;
  }
  return clean;
}

// The grids of a corpus, loaded at their first use and kept for the run.
const std::vector<TCleanGrid>& cleanGrids(const TBenchCorpus* ACorpus, int AFiles) {
  static std::map<std::pair<const TBenchCorpus*, int>, std::vector<TCleanGrid>> cache;
  std::vector<TCleanGrid>& grids = cache[{ACorpus, AFiles}];
  if (grids.empty())
    for (int i = 0; i < AFiles; ++i) grids.push_back(cleanGrid(ACorpus));
  return grids;
}

// The floor: every record of every item read once, counters added.
std::uint64_t walkRecords(const std::vector<const TStringGridLng*>& AGrids) {
  std::uint64_t sum = 0;
  for (const TStringGridLng* grid : AGrids)
    for (int i = 0; i < grid->Language()->ItemCount(); ++i) {
      const TCaptionList& list = grid->Language()->Item(i)->Captions();
      for (int k = 0; k < list.Count(); ++k) sum += list.At(k)->Counter;
    }
  return sum;
}

void BM_NextToDoFarAway(benchmark::State& AState, const TBenchCorpus* ACorpus, int AFiles) {
  const std::vector<TCleanGrid>& clean = cleanGrids(ACorpus, AFiles);
  std::vector<const TStringGridLng*> grids;
  for (const TCleanGrid& c : clean) {
    if (!c.Grid || !c.Row) return AState.SkipWithError("corpus could not be loaded");
    grids.push_back(c.Grid.get());
  }
  // Only the first file keeps its cell to do.
  for (std::size_t i = 1; i < clean.size(); ++i)
    clean[i].Grid->RowItem(clean[i].Row)->SetCaptionConfirmed(clean[i].Grid->ColumnToLanguage(2), true);
  const int row = clean[0].Row;
  TPairedRatio ratio;
  TAttentionHit hit;
  for (auto _ : AState) {
    const TStopwatch baseWatch;
    benchmark::DoNotOptimize(walkRecords(grids));
    const TTimes base = baseWatch.Elapsed();
    const TStopwatch watch;
    hit = FindNeedsAttention(grids, 0, 3, row, true);
    const TTimes search = watch.Elapsed();
    ratio.Add(base, search);
    AState.SetIterationTime(search.Wall);
  }
  if (!hit.Found() || hit.File != 0 || hit.Col != 2 || hit.Row != row)
    return AState.SkipWithError("the search did not come round to the one cell to do");
  ratio.Report(AState);
  const double cells = double(grids[0]->RowCount() - 1) * (grids[0]->ColCount() - 2) * AFiles;
  AState.counters["cells"] = cells;
  AState.counters["ns_per_cell"] =
      benchmark::Counter(cells * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AttentionCount(benchmark::State& AState, const TBenchCorpus* ACorpus) {
  const std::vector<TCleanGrid>& clean = cleanGrids(ACorpus, 1);
  if (!clean[0].Grid) return AState.SkipWithError("corpus could not be loaded");
  int count = 0;
  for (auto _ : AState) {
    count = CountNeedsAttention(*clean[0].Grid);
    benchmark::DoNotOptimize(count);
  }
  if (count != 1) return AState.SkipWithError("the clean file does not hold exactly one cell to do");
}

// AShown: how many languages get their states (0: all, as the file holds them).
void BM_OpenStates(benchmark::State& AState, const TBenchCorpus* ACorpus, int AShown) {
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return AState.SkipWithError("no corpus");
  TPairedRatio ratio;
  for (auto _ : AState) {
    auto language = std::make_unique<TLanguageEx>();
    language->SetMainCaptionUpdate(true);
    TrimHeap();
    const TStopwatch loadWatch;
    if (!language->LoadFromFile(file)) return AState.SkipWithError("corpus could not be loaded");
    const TTimes load = loadWatch.Elapsed();
    QStringList shown{ReferenceLanguage()};
    for (const QString& code : language->Languages())
      if (int(shown.size()) < AShown && code != ReferenceLanguage()) shown.append(code);
    const TStopwatch watch;
    RecomputeCaptionStates(*language, AShown ? &shown : nullptr);
    const TTimes states = watch.Elapsed();
    ratio.Add(load, states);
    AState.SetIterationTime(states.Wall);
    AState.PauseTiming();
    language.reset();
    AState.ResumeTiming();
  }
  ratio.Report(AState);
}

}  // namespace

void RegisterAttentionBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora) {
  for (const TBenchCorpus* corpus : ACorpora) {
    const std::string tag = CorpusTag(*corpus);
    // Three copies of the L file would need about 3 GB: L runs as the one file of its project.
    for (const int files : {1, 3}) {
      if (files > 1 && tag == "L") continue;
      const std::string name = "NextToDoFarAway/" + tag + "/files:" + std::to_string(files);
      benchmark::RegisterBenchmark(name.c_str(), BM_NextToDoFarAway, corpus, files)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(10)
          ->UseManualTime();
    }
    benchmark::RegisterBenchmark(("AttentionCount/" + tag).c_str(), BM_AttentionCount, corpus)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->UseRealTime();
    for (const int shown : {0, 3}) {
      const std::string name = "OpenStates/" + tag + (shown ? "/shown:" + std::to_string(shown) : "/all");
      benchmark::RegisterBenchmark(name.c_str(), BM_OpenStates, corpus, shown)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(tag == "L" ? 2 : 5)
          ->UseManualTime();
    }
  }
}
