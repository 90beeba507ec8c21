#pragma once
// Opening a file in the grid widget, with the caption states computed as a
// tab does after loading (benchopen.cpp).

#include <QString>

// AFile gives the corpus file the benchmarks open.
void RegisterOpenBenchmarks(const QString& (*AFile)());
