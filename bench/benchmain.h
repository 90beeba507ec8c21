#pragma once
// Entry points of the benchmark binary's parts, called from main().

#include <QString>
#include <vector>

#include "benchcorpus.h"

// The corpora the run covers: S and M, and L when asked for.
std::vector<const TBenchCorpus*> BenchCorpora(bool AWithLarge);
// "S", "M" or "L".
const char* CorpusTag(const TBenchCorpus& ACorpus);

void RegisterLoadSaveBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora);
void RegisterCaptionBenchmarks();
// Verify over a whole file and korvex-lng check as a process (check.cpp).
void RegisterCheckBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora);
// korvex-lng check with and without --spelling as processes (spellcheck.cpp).
void RegisterSpellingBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora);
// "Find ..." through a whole file that holds no hit (benchsearch.cpp).
void RegisterSearchBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora);
// "Confirm and go on" searching a far-away next cell, and the count of a file (benchattention.cpp).
void RegisterAttentionBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora);
// Building the translation memory from a file, and lookups in it (benchmemory.cpp).
void RegisterMemoryBenchmarks(const std::vector<const TBenchCorpus*>& ACorpora);
// Child side of the check benchmark: the baseline walk of one file, exit status 0 on success.
int RunBaselineWalkProcess(const char* AFileName);
// Frees the models the saving benchmarks kept loaded.
void ReleaseCachedModels();

// What one memory measurement loads a file with.
enum class TProbeKind {
  Model,            // TLanguage::LoadFromFile in a fresh process
  ModelLocaleWarm,  // the same, with the process-wide locale tables built before the first sample
  Baseline          // the baseline walk
};

// Child side of the memory measurement: loads AFileName once, prints one line
// of key=value figures and exits.
int RunMemoryProbe(const QString& AFileName, TProbeKind AKind);
// The probe kind named by a child's command-line flag ("" for the model).
TProbeKind ProbeKindOf(const char* AFlag);
// Parent side: one child process per measurement, ARuns runs per figure, table on stdout.
void PrintMemoryReport(const std::vector<const TBenchCorpus*>& ACorpora, int ARuns);
