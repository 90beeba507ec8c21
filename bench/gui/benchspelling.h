#pragma once
// The Page Down of the grid widget with "Check spelling" on (benchspelling.cpp).

#include "paintedview.h"

// AView gives the benchmarks' view; AStep places the current cell at
// position AWhere (0 top, 1 middle, 2 end) and times one Page Down in ms.
void RegisterSpellingBenchmarks(TPaintedView* (*AView)(), double (*AStep)(TPaintedView& AView, int AWhere));
