#pragma once
// Benchmark corpora: language files made by the corpus generator, cached in the
// temp folder ($TMPDIR) so that only the first run on a machine pays for them.

#include <QString>

struct TBenchCorpus {
  const char* Key;  // "s", "m": names the cache folder korvex-bench-corpus-<key>
  int Items;
  int Languages;
};

const TBenchCorpus& SmallCorpus();   // 2,000 items x 10 languages (~1.5 MB)
const TBenchCorpus& MediumCorpus();  // 20,000 items x 30 languages (~45 MB)
const TBenchCorpus& LargeCorpus();   // 100,000 items x 40 languages (~295 MB); only with --large

// The corpus's .lng file, generated when missing. Empty (and the reason on
// stderr) when the generator could not make it.
QString CorpusFile(const TBenchCorpus& ACorpus);

// Size of a file in bytes, 0 when missing.
qint64 FileSize(const QString& AFileName);
