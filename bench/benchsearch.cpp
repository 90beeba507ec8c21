// "Find ..." over a whole language file that holds no hit: one search step
// with all files, all languages and from the beginning, that is every cell's
// painted text tested once (GetCellText, "&" removed, case-insensitive
// contains). The file is loaded once into a grid showing all its languages;
// the step runs over that grid taken FILES times as the open files.
// Budget: under 1 s for the L corpus.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "benchcorpus.h"
#include "benchmain.h"
#include "benchtiming.h"
#include "grid/gridsearch.h"
#include "grid/stringgridlng.h"

namespace {

// The grid of a corpus, loaded at its first use and kept for the run.
TStringGridLng* corpusGrid(const TBenchCorpus* ACorpus) {
  static std::map<const TBenchCorpus*, std::unique_ptr<TStringGridLng>> grids;
  std::unique_ptr<TStringGridLng>& grid = grids[ACorpus];
  if (grid) return grid.get();
  const QString file = CorpusFile(*ACorpus);
  if (file.isEmpty()) return nullptr;
  auto language = std::make_unique<TLanguageEx>();
  language->SetMainCaptionUpdate(true);
  if (!language->LoadFromFile(file)) return nullptr;
  grid = std::make_unique<TStringGridLng>();
  grid->SetFileName(file);
  grid->SetLanguage(std::move(language));
  grid->ShowAllLanguages();
  return grid.get();
}

// AEvaluate: reference tags evaluated as the editor shows them by default.
void BM_SearchMiss(benchmark::State& AState, const TBenchCorpus* ACorpus, bool AEvaluate, int AFiles) {
  TStringGridLng* grid = corpusGrid(ACorpus);
  if (!grid) return AState.SkipWithError("corpus could not be loaded");
  grid->EvaluateRef = AEvaluate;
  const std::vector<const TStringGridLng*> grids(std::size_t(AFiles), grid);
  TSearchSet set;
  set.AllFiles = true;
  set.AllLngs = true;
  set.FromStart = true;
  set.SearchTxt = QStringLiteral("qqzx nowhere");
  set.StartPos = {1, 0, 0};
  TSearchResult result;
  for (auto _ : AState) {
    result = SearchGridStep(set, grids, 0, true);
    benchmark::DoNotOptimize(result);
  }
  if (result.Outcome != TSearchOutcome::NotFound) return AState.SkipWithError("the search string was found");
  const double cells = double(grid->RowCount() - 1) * grid->ColCount() * AFiles;
  AState.counters["cells"] = cells;
  AState.counters["ns_per_cell"] =
      benchmark::Counter(cells * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

void RegisterSearchBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora) {
  for (const TBenchCorpus* corpus : ACorpora) {
    const std::string tag = CorpusTag(*corpus);
    for (const bool evaluate : {true, false})
      for (const int files : {1, 3}) {
        const std::string name =
            "SearchMiss/" + tag + (evaluate ? "/refs" : "/raw") + "/files:" + std::to_string(files);
        benchmark::RegisterBenchmark(name.c_str(), BM_SearchMiss, corpus, evaluate, files)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
      }
  }
}
