// Open/CaptionStates: what computing every caption's state adds to opening a
// file in the editor. Each iteration opens the file in a fresh grid widget
// (load, every language shown, language columns 160 px, shown at 1280 x 800,
// until the first frame is painted), then computes the states of all its
// captions as a tab does after loading. ratio = states / opening, over the
// iterations; open_ms the opening. Budget: about 15 % of opening.
// Open/CaptionStatesShown3 computes them for the main language and two others.

#include "benchopen.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <memory>

#include "paintedview.h"

namespace {

const QString& (*GFile)() = nullptr;

double msSince(Clock::time_point AStart, Clock::time_point AEnd) {
  return std::chrono::duration<double, std::milli>(AEnd - AStart).count();
}

// AShown: languages given their states (0: all).
void BM_OpenStates(benchmark::State& AState, int AShown) {
  double openMs = 0, statesMs = 0;
  for (auto _ : AState) {
    malloc_trim(0);
    const Clock::time_point start = Clock::now();
    auto view = std::make_unique<TPaintedView>();
    view->resize(1280, 800);
    if (!view->LoadFromFile(GFile())) return AState.SkipWithError("the corpus could not be loaded");
    view->ShowAllLanguages();
    for (int col = 1; col < view->Model()->columnCount(); ++col) view->setColumnWidth(col, 160);
    view->show();
    while (view->Paints == 0) QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double open = msSince(start, view->LastPaint);

    TLanguage& language = *view->Grid().Language();
    QStringList shown{ReferenceLanguage()};
    for (const QString& code : language.Languages())
      if (int(shown.size()) < AShown && code != ReferenceLanguage()) shown.append(code);
    const Clock::time_point statesStart = Clock::now();
    RecomputeCaptionStates(language, AShown ? &shown : nullptr);
    const double states = msSince(statesStart, Clock::now());

    openMs += open;
    statesMs += states;
    AState.SetIterationTime(states / 1000.0);
    AState.PauseTiming();
    view.reset();
    AState.ResumeTiming();
  }
  AState.counters["open_ms"] = openMs / double(AState.iterations());
  AState.counters["ratio"] = openMs > 0 ? statesMs / openMs : 0;
}

}  // namespace

void RegisterOpenBenchmarks(const QString& (*AFile)()) {
  GFile = AFile;
  for (const int shown : {0, 3})
    benchmark::RegisterBenchmark(shown ? "Open/CaptionStatesShown3" : "Open/CaptionStates", BM_OpenStates, shown)
        ->Iterations(2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
