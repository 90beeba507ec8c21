// korvex-bench-gui: confirming a whole language column and undoing it.
//
//   GridUndo/ConfirmColumn   Confirm of one language over every row (all of them
//                            unconfirmed before), until the frame is painted
//   GridUndo/UndoConfirm     Undo of that step, until painted
//   GridUndo/RedoConfirm     Redo of it, until painted
// Target: each under 1 s on the L corpus (100,000 items x 40 languages).
//   GridUndo/DeleteAllRows   Delete of every row, until painted; undo_ms and
//                            redo_ms: its undo and redo (the step keeps the
//                            removed items themselves, no copies)
// These run before the other benchmarks of the program, on a view of their
// own that is released afterwards (the file is loaded once more for them).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QUndoStack>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "benchcorpus.h"
#include "grid/view/lnggridmodel.h"
#include "grid/view/lnggridview.h"
#include "paintedview.h"

namespace {

struct TUndoSetup {
  std::unique_ptr<TPaintedView> View;
  int Column = 0;  // the language confirmed
  bool Failed = false;
  int Done = 0;  // benchmarks run; the last one releases the view
};

TUndoSetup& UndoSetup() {
  static TUndoSetup s;
  return s;
}

// The corpus the program's command line names (--corpus=s|m|l), L by
// default. Read from the process itself: main() takes its own flags out of
// argv before the benchmarks run.
QString corpusFile() {
  const TBenchCorpus* corpus = &LargeCorpus();
  QFile cmdline(QStringLiteral("/proc/self/cmdline"));
  if (cmdline.open(QIODevice::ReadOnly))
    for (const QByteArray& arg : cmdline.readAll().split('\0')) {
      if (arg == "--corpus=s") corpus = &SmallCorpus();
      if (arg == "--corpus=m") corpus = &MediumCorpus();
    }
  return CorpusFile(*corpus);
}

// The view on the corpus with every language shown; the column to confirm
// is revoked over all rows first, so that confirming it changes every row.
TPaintedView* view() {
  TUndoSetup& s = UndoSetup();
  if (s.View || s.Failed) return s.View.get();
  const QString file = corpusFile();
  auto lng = std::make_unique<TLanguageEx>();
  lng->SetMainCaptionUpdate(true);
  if (file.isEmpty() || !lng->LoadFromFile(file)) {
    s.Failed = true;
    return nullptr;
  }
  // Released while the application still exists, whichever benchmarks ran.
  qAddPostRoutine([] { UndoSetup().View.reset(); });
  s.View = std::make_unique<TPaintedView>();
  TPaintedView& v = *s.View;
  v.resize(1280, 800);
  v.SetLanguage(std::move(lng));
  v.ShowAllLanguages();
  for (int col = 1; col < v.Model()->columnCount(); ++col) v.setColumnWidth(col, 160);
  v.show();
  SettlePaints(v, 0);
  s.Column = v.Model()->columnCount() / 2;
  const int last = v.Model()->rowCount() - 1;
  v.SetCurrentCell(s.Column, 1);
  v.selectionModel()->select(QItemSelection(v.Model()->index(0, s.Column), v.Model()->index(last, s.Column)),
                             QItemSelectionModel::ClearAndSelect);
  v.RevokeSelection();
  v.ClearUndo();
  SettlePaints(v, v.Paints);
  return &v;
}

void selectColumn(TPaintedView& v) {
  const int column = UndoSetup().Column, last = v.Model()->rowCount() - 1;
  v.SetCurrentCell(column, 1);
  v.selectionModel()->select(QItemSelection(v.Model()->index(0, column), v.Model()->index(last, column)),
                             QItemSelectionModel::ClearAndSelect);
}

double timed(TPaintedView& v, void (TLngGridView::*AOp)()) {
  const int before = v.Paints;
  const Clock::time_point start = Clock::now();
  (v.*AOp)();
  SettlePaints(v, before);
  return std::chrono::duration<double, std::milli>(v.LastPaint - start).count();
}

enum TPart { ptConfirm, ptUndo, ptRedo };

constexpr int kBenchmarks = 4;

// The last of the benchmarks frees the memory for those that follow.
void releaseAfterLast() {
  if (++UndoSetup().Done == kBenchmarks) UndoSetup().View.reset();
}

void BM_ConfirmColumn(benchmark::State& AState, TPart APart) {
  TPaintedView* v = view();
  if (!v) {
    AState.SkipWithError("the corpus could not be loaded");
    return;
  }
  QUndoStack& stack = *v->UndoStack();
  double maxMs = 0;
  for (auto _ : AState) {
    selectColumn(*v);
    const int index = stack.index();
    double ms = 0;
    if (APart == ptConfirm)
      ms = timed(*v, &TLngGridView::ConfirmSelection);
    else
      v->ConfirmSelection();
    if (stack.index() != index + 1) {
      AState.SkipWithError("confirming the column recorded no step");
      return;
    }
    if (APart == ptUndo)
      ms = timed(*v, &TLngGridView::Undo);
    else
      v->Undo();
    if (APart == ptRedo) {
      ms = timed(*v, &TLngGridView::Redo);
      v->Undo();
    }
    maxMs = std::max(maxMs, ms);
    AState.SetIterationTime(ms / 1000.0);
  }
  AState.counters["max_ms"] = maxMs;
  AState.counters["rows"] = v->Model()->rowCount();
  releaseAfterLast();
}

void BM_DeleteAllRows(benchmark::State& AState) {
  TPaintedView* v = view();
  if (!v) {
    AState.SkipWithError("the corpus could not be loaded");
    return;
  }
  double undoMs = 0, redoMs = 0;
  for (auto _ : AState) {
    const int rows = v->Model()->rowCount();
    v->SetCurrentCell(0, 1);
    v->selectionModel()->select(QItemSelection(v->Model()->index(0, 0), v->Model()->index(rows - 1, 0)),
                                QItemSelectionModel::ClearAndSelect);
    const double ms = timed(*v, &TLngGridView::DeleteSelectedItems);
    undoMs = std::max(undoMs, timed(*v, &TLngGridView::Undo));
    redoMs = std::max(redoMs, timed(*v, &TLngGridView::Redo));
    v->Undo();
    if (v->Model()->rowCount() != rows) {
      AState.SkipWithError("undo did not bring the rows back");
      return;
    }
    AState.SetIterationTime(ms / 1000.0);
  }
  AState.counters["undo_ms"] = undoMs;
  AState.counters["redo_ms"] = redoMs;
  releaseAfterLast();
}

const bool kRegistered = [] {
  const std::pair<const char*, TPart> parts[] = {
      {"GridUndo/ConfirmColumn", ptConfirm}, {"GridUndo/UndoConfirm", ptUndo}, {"GridUndo/RedoConfirm", ptRedo}};
  for (const auto& [name, part] : parts)
    benchmark::RegisterBenchmark(name, BM_ConfirmColumn, part)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("GridUndo/DeleteAllRows", BM_DeleteAllRows)
      ->Iterations(3)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
