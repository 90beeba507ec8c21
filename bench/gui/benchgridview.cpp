// korvex-bench-gui: the grid widget on a big language file (offscreen).
//
//   korvex-bench-gui [benchmark flags] [--corpus=s|m|l] [--equal-columns]
//
// One file (default L: 100,000 items x 40 languages) is loaded once. Measured:
//   GridView/FirstFrame      from the loaded model to the first painted frame:
//                            the view takes the model, shows every language, sizes
//                            column 0 and is shown at 1280 x 800 (target < 1 s);
//                            settled_ms adds the rows fitted afterwards and their repaint
//   GridView/PageDown/<at>   one Page Down key until its frame is painted (target < 16 ms)
//   GridView/Down/<at>       one Down key (the move scrolls one row at middle)
//   Spelling/PageDown/<at>   Page Down with "Check spelling" on, paired with the same step without
//                            it (benchspelling.cpp; target < 16 ms)
// at the top, the middle and the end of the file. After the benchmarks the heap
// the view adds beyond the model (mallinfo2: in use) is printed (target < 20 %).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "benchcorpus.h"
#include "benchfilter.h"
#include "benchopen.h"
#include "benchspelling.h"
#include "grid/view/lnggridmodel.h"
#include "grid/view/lnggridview.h"
#include "paintedview.h"

namespace {

struct TSetup {
  QString File;
  bool EqualColumns = false;
  long long HeapBefore = 0, HeapModel = 0, HeapView = 0;
  std::unique_ptr<TPaintedView> View;
  double FirstFrameMs = 0, SettledMs = 0;
};

TSetup& Setup() {
  static TSetup s;
  return s;
}

long long heapInUse() {
  malloc_trim(0);
  const struct mallinfo2 mi = mallinfo2();
  return static_cast<long long>(mi.uordblks + mi.hblkhd);
}

// Loads the file, then times the view from taking the model to its first frame.
bool buildView(TSetup& s) {
  s.HeapBefore = heapInUse();
  auto lng = std::make_unique<TLanguageEx>();
  lng->SetMainCaptionUpdate(true);
  if (!lng->LoadFromFile(s.File)) return false;
  s.HeapModel = heapInUse() - s.HeapBefore;

  const Clock::time_point start = Clock::now();
  s.View = std::make_unique<TPaintedView>();
  TPaintedView& v = *s.View;
  v.resize(1280, 800);
  v.SetLanguage(std::move(lng));
  v.ShowAllLanguages();
  if (!s.EqualColumns)
    for (int col = 1; col < v.Model()->columnCount(); ++col) v.setColumnWidth(col, 160);
  v.show();
  if (s.EqualColumns) v.MakeEqualColumns();
  while (v.Paints == 0) QCoreApplication::processEvents(QEventLoop::AllEvents);
  s.FirstFrameMs = std::chrono::duration<double, std::milli>(v.LastPaint - start).count();
  SettlePaints(v, 0);
  s.SettledMs = std::chrono::duration<double, std::milli>(v.LastPaint - start).count();
  return true;
}

void BM_FirstFrame(benchmark::State& AState) {
  TSetup& s = Setup();
  for (auto _ : AState) {
    if (!s.View && !buildView(s)) {
      AState.SkipWithError("the corpus could not be loaded");
      return;
    }
    AState.SetIterationTime(s.FirstFrameMs / 1000.0);
  }
  AState.counters["settled_ms"] = s.SettledMs;
  AState.counters["rows"] = s.View->Model()->rowCount();
  AState.counters["columns"] = s.View->Model()->columnCount();
}

enum TWhere { atTop, atMiddle, atEnd };

// Puts the current cell where a step from it costs most: on the last fully
// visible row of a page, so that Page Down scrolls a whole page and Down one
// row; at the top, Down starts from the first row (no scrolling). Near the
// end, Page Down reaches the last page and Down the last row.
void placeCurrent(TPaintedView& v, TWhere AWhere, bool APage) {
  const int rows = v.Model()->rowCount();
  const int page = std::max(1, v.viewport()->height() / v.DefaultRowHeight());
  int top = 0;
  if (AWhere == atMiddle) top = rows / 2;
  if (AWhere == atEnd) top = APage ? rows - 2 * page : rows - page;
  v.scrollTo(v.Model()->index(top, 1), QAbstractItemView::PositionAtTop);
  SettlePaints(v, v.Paints - 1);  // rows in view are fitted first
  int row = v.rowAt(v.viewport()->height() - 1) - 1;
  if (row < 0) row = rows - 2;
  if (AWhere == atTop && !APage) row = 0;
  if (AWhere == atEnd && !APage) row = rows - 2;
  v.SetCurrentCell(2, row + 1);
  SettlePaints(v, v.Paints - 1);
}

// One AKey from the place AWhere, until its frame is painted: milliseconds.
double timedStep(TPaintedView& v, Qt::Key AKey, TWhere AWhere) {
  placeCurrent(v, AWhere, AKey == Qt::Key_PageDown);
  const int before = v.Paints;
  const Clock::time_point start = Clock::now();
  QTest::keyClick(&v, AKey);
  SettlePaints(v, before);
  return std::chrono::duration<double, std::milli>(v.LastPaint - start).count();
}

void BM_Step(benchmark::State& AState, Qt::Key AKey, TWhere AWhere) {
  TSetup& s = Setup();
  if (!s.View) {
    AState.SkipWithError("no view (run GridView/FirstFrame first)");
    return;
  }
  TPaintedView& v = *s.View;
  double maxMs = 0;
  for (auto _ : AState) {
    const double ms = timedStep(v, AKey, AWhere);
    maxMs = std::max(maxMs, ms);
    AState.SetIterationTime(ms / 1000.0);
  }
  AState.counters["max_ms"] = maxMs;
  AState.counters["row_after"] = v.Grid().Row();
}

void printMemory(const TSetup& s) {
  if (!s.View) return;
  const long long view = heapInUse() - s.HeapBefore - s.HeapModel;
  std::printf("\nheap in use (mallinfo2, after malloc_trim):\n");
  std::printf("  model (loaded file)          %10.1f MB\n", double(s.HeapModel) / 1e6);
  std::printf("  added by the view            %10.1f MB  = %.2f %% of the model (target < 20 %%)\n", double(view) / 1e6,
              100.0 * double(view) / double(s.HeapModel));
  std::printf("  first frame %.1f ms, settled %.1f ms; rows fitted so far %d\n", s.FirstFrameMs, s.SettledMs,
              s.View->FitCount());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const TBenchCorpus* corpus = &LargeCorpus();
  TSetup& s = Setup();
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--corpus=s") == 0)
      corpus = &SmallCorpus();
    else if (std::strcmp(argv[i], "--corpus=m") == 0)
      corpus = &MediumCorpus();
    else if (std::strcmp(argv[i], "--corpus=l") == 0)
      corpus = &LargeCorpus();
    else if (std::strcmp(argv[i], "--equal-columns") == 0)
      s.EqualColumns = true;
    else
      argv[out++] = argv[i];
  }
  argc = out;
  s.File = CorpusFile(*corpus);
  if (s.File.isEmpty()) return 1;

  benchmark::RegisterBenchmark("GridView/FirstFrame", BM_FirstFrame)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  const std::pair<const char*, TWhere> places[] = {{"top", atTop}, {"middle", atMiddle}, {"end", atEnd}};
  for (const auto& [key, name] : {std::pair{Qt::Key_PageDown, "PageDown"}, std::pair{Qt::Key_Down, "Down"}})
    for (const auto& [where, at] : places)
      benchmark::RegisterBenchmark((std::string("GridView/") + name + "/" + where).c_str(), BM_Step, key, at)
          ->Iterations(20)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  RegisterFilterBenchmarks([]() -> TLngGridView* { return Setup().View.get(); });
  RegisterSpellingBenchmarks([]() -> TPaintedView* { return Setup().View.get(); },
                             [](TPaintedView& AView, int AWhere) {
                               return timedStep(AView, Qt::Key_PageDown, TWhere(AWhere));
                             });
  RegisterOpenBenchmarks([]() -> const QString& { return Setup().File; });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  printMemory(s);
  s.View.reset();
  return 0;
}
