// korvex-bench-gui: the row filter and the unconfirmed counts on the big file.
//   Filter/Apply        "Unconfirmed or empty" applied until its frame is painted (target < 200 ms)
//   Filter/Clear        back to every item until its frame is painted (target < 200 ms)
//   Filter/PageDown     one Page Down inside the filtered rows (the GridView bar: < 16 ms)
//   Filter/Count/<n>    the unconfirmed captions of n columns counted after a change (the status
//                       bar asks for one column, each title tooltip for its own)

#include "benchfilter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "grid/view/lnggridmodel.h"
#include "grid/view/lnggridview.h"
#include "grid/view/rowfilter.h"

namespace {

using Clock = std::chrono::steady_clock;
TLngGridView* (*GView)() = nullptr;

// Counts the paints of a view's viewport.
class TPaintCounter : public QObject {
public:
  int Paints = 0;

protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint) ++Paints;
    return QObject::eventFilter(AObject, AEvent);
  }
};

// Processes events until a paint came and two passes went by without one;
// the time the pass with the last paint ended.
Clock::time_point settle(TPaintCounter& ACounter, int APaintsBefore) {
  Clock::time_point last = Clock::now();
  QElapsedTimer timer;
  timer.start();
  int quiet = 0;
  while (timer.elapsed() < 10000) {
    const int paints = ACounter.Paints;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ACounter.Paints != paints) {
      last = Clock::now();
      quiet = 0;
    } else if (ACounter.Paints > APaintsBefore && ++quiet >= 2) {
      break;
    }
  }
  return last;
}

double msSince(Clock::time_point AStart, Clock::time_point AEnd) {
  return std::chrono::duration<double, std::milli>(AEnd - AStart).count();
}

// Times AStep (after APrepare, untimed) until its frame is painted.
template <class P, class S>
void timed(benchmark::State& AState, P APrepare, S AStep) {
  TLngGridView* view = GView ? GView() : nullptr;
  if (!view) {
    AState.SkipWithError("no view (run GridView/FirstFrame first)");
    return;
  }
  TPaintCounter counter;
  view->viewport()->installEventFilter(&counter);
  double maxMs = 0;
  for (auto _ : AState) {
    APrepare(*view);
    settle(counter, counter.Paints - 1);
    const int before = counter.Paints;
    const Clock::time_point start = Clock::now();
    AStep(*view);
    const double ms = msSince(start, settle(counter, before));
    maxMs = std::max(maxMs, ms);
    AState.SetIterationTime(ms / 1000.0);
  }
  view->viewport()->removeEventFilter(&counter);
  AState.counters["max_ms"] = maxMs;
  AState.counters["shown"] = view->ShownRowCount();
  AState.counters["rows"] = view->Grid().RowCount() - 1;
}

void applyFilter(TLngGridView& AView) { AView.SetRowFilter(UnconfirmedOrEmptyFilter(AView.Grid())); }
void clearFilter(TLngGridView& AView) { AView.SetRowFilter(nullptr); }

void BM_Apply(benchmark::State& AState) { timed(AState, clearFilter, applyFilter); }
void BM_Clear(benchmark::State& AState) { timed(AState, applyFilter, clearFilter); }

// From the last fully visible row of a page in the middle of the filtered rows.
void BM_PageDown(benchmark::State& AState) {
  auto place = [](TLngGridView& AView) {
    if (!AView.RowFilterActive()) applyFilter(AView);
    const int rows = AView.Model()->rowCount();
    AView.scrollTo(AView.Model()->index(rows / 2, 2), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    int row = AView.rowAt(AView.viewport()->height() - 1) - 1;
    if (row < 0) row = rows / 2;
    AView.setCurrentIndex(AView.Model()->index(row, 2));
  };
  timed(AState, place, [](TLngGridView& AView) { QTest::keyClick(&AView, Qt::Key_PageDown); });
}

void BM_Count(benchmark::State& AState, bool AAllColumns) {
  TLngGridView* view = GView ? GView() : nullptr;
  if (!view) {
    AState.SkipWithError("no view (run GridView/FirstFrame first)");
    return;
  }
  const int last = AAllColumns ? view->Model()->columnCount() - 1 : 2;
  int total = 0;
  for (auto _ : AState) {
    view->Model()->ForgetUnconfirmed();
    total = 0;
    const Clock::time_point start = Clock::now();
    for (int col = 2; col <= last; ++col) total += std::max(0, view->UnconfirmedCount(col));
    AState.SetIterationTime(msSince(start, Clock::now()) / 1000.0);
  }
  AState.counters["columns"] = last - 1;
  AState.counters["unconfirmed"] = total;
}

}  // namespace

void RegisterFilterBenchmarks(TLngGridView* (*AView)()) {
  GView = AView;
  for (const auto& [name, fn] : {std::pair{"Filter/Apply", BM_Apply}, std::pair{"Filter/Clear", BM_Clear}})
    benchmark::RegisterBenchmark(name, fn)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Filter/PageDown", BM_PageDown)
      ->Iterations(20)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  for (const auto& [name, all] : {std::pair{"Filter/Count/1", false}, std::pair{"Filter/Count/all", true}})
    benchmark::RegisterBenchmark(name, BM_Count, all)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}
