#pragma once
// The row filter benchmarks of korvex-bench-gui, run on the view that the
// GridView benchmarks built (AView gives it, nullptr when it could not be built).

class TLngGridView;

void RegisterFilterBenchmarks(TLngGridView* (*AView)());
