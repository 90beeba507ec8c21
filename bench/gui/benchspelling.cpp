// korvex-bench-gui: one Page Down with "Check spelling" on, at the top, the
// middle and the end of the file, each paired in its iteration with the same
// step with spelling off (the same-run baseline). Every iteration starts a
// fresh spelling (its dictionaries opened before the clock runs), so each
// page is checked as when it is first seen: nothing of it is cached yet
// beyond the words of the page the step starts from.
//   Spelling/PageDown/<at>   target: every step under 16 ms (max_ms)

#include "benchspelling.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>

#include "spelling/hunspellchecker.h"
#include "spelling/spelling.h"

namespace {

TPaintedView* (*GView)() = nullptr;
double (*GStep)(TPaintedView&, int) = nullptr;

void BM_SpellingPageDown(benchmark::State& AState, int AWhere) {
  TPaintedView* v = GView ? GView() : nullptr;
  QTemporaryDir personal;
  if (!v || !personal.isValid()) return AState.SkipWithError("no view (run GridView/FirstFrame first)");
  double maxMs = 0, baseMs = 0, spellMs = 0;
  int dictionaries = 0;
  for (auto _ : AState) {
    v->SetSpelling(nullptr);
    const double base = GStep(*v, AWhere);
    auto spelling =
        std::make_unique<TSpelling>(HunspellCheckerFactory({QStringLiteral("/usr/share/hunspell")}), personal.path());
    dictionaries = 0;
    for (const QString& code : v->Grid().VisibleLng()) dictionaries += spelling->HasDictionary(code) ? 1 : 0;
    v->SetSpelling(spelling.get());
    const double ms = GStep(*v, AWhere);
    v->SetSpelling(nullptr);
    baseMs += base;
    spellMs += ms;
    maxMs = std::max(maxMs, ms);
    AState.SetIterationTime(ms / 1000.0);
  }
  const double n = double(AState.iterations());
  AState.counters["max_ms"] = maxMs;
  AState.counters["base_ms"] = baseMs / n;
  AState.counters["ratio"] = spellMs / baseMs;
  AState.counters["dictionaries"] = dictionaries;
}

}  // namespace

void RegisterSpellingBenchmarks(TPaintedView* (*AView)(), double (*AStep)(TPaintedView&, int)) {
  GView = AView;
  GStep = AStep;
  const char* names[] = {"top", "middle", "end"};
  for (int at = 0; at < 3; ++at)
    benchmark::RegisterBenchmark((std::string("Spelling/PageDown/") + names[at]).c_str(), BM_SpellingPageDown, at)
        ->Iterations(10)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
