// Files shaped to hurt a loader: a long chain of reference tags in file order
// (every item refers to the one before it) and one item with a great many
// language codes. Each load is paired with the baseline walk of the same file
// in the same iteration; at two sizes the ratio must stay flat (linear time),
// and "ns_per_item" (per link, per code) must not grow with the size.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "baselinewalk.h"
#include "benchtiming.h"
#include "language/language.h"

namespace {

QByteArray fileText(const QByteArray& AItems) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Korvex_XML>\r\n<DocumentProperties>\r\n"
         "<Title>Korvex Language File</Title>\r\n<Version>02.00</Version>\r\n</DocumentProperties>\r\n"
         "<Content>\r\n<LanguageUnits>\r\n<LanguageUnit>\r\n<UnitID>bench</UnitID>\r\n<LanguageItems>\r\n" +
         AItems + "</LanguageItems>\r\n</LanguageUnit>\r\n</LanguageUnits>\r\n</Content>\r\n</Korvex_XML>\r\n";
}

// AItems items; item 0 holds text, every later one "!$!Ref!" the one before.
QByteArray chainFile(int AItems) {
  QByteArray items;
  for (int i = 0; i < AItems; ++i) {
    const QByteArray name = "Chain.Form" + QByteArray::number(i) + ".Label.Caption";
    const QByteArray enu = i == 0 ? QByteArray("Start of the chain")
                                  : "!$!Ref!Chain.Form" + QByteArray::number(i - 1) + ".Label.Caption";
    items += "<Item Name=\"" + name + "\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"" + enu +
             "\"/><Val Lng=\"ENU\" Cnt=\"1\" Cap=\"" + enu + "\"/></Values></Item>\r\n";
  }
  return fileText(items);
}

// One item with ACodes captions, each under a code of its own.
QByteArray manyCodesFile(int ACodes) {
  QByteArray items = "<Item Name=\"Form1.Many.Caption\"><Values>";
  for (int i = 0; i < ACodes; ++i)
    items += "<Val Lng=\"X" + QByteArray::number(i) + "\" Cap=\"Caption " + QByteArray::number(i) + "\"/>";
  return fileText(items + "</Values></Item>\r\n");
}

// The generated files, written once per process.
QString hostileFile(const char* AKind, int ASize) {
  static QTemporaryDir dir;
  static std::map<std::pair<std::string, int>, QString> files;
  QString& name = files[{AKind, ASize}];
  if (name.isEmpty()) {
    name = dir.filePath(QStringLiteral("%1-%2.lng").arg(QLatin1String(AKind)).arg(ASize));
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(std::string(AKind) == "chain" ? chainFile(ASize) : manyCodesFile(ASize));
  }
  return name;
}

void BM_LoadHostile(benchmark::State& AState, const char* AKind) {
  const int size = int(AState.range(0));
  const QString file = hostileFile(AKind, size);
  if (file.isEmpty()) return AState.SkipWithError("could not write the file");
  TPairedRatio pairs;
  double wall = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    TTimes base;
    TBaselineCounts counts;
    if (!TimeBaseline(file, base, counts)) return AState.SkipWithError("baseline could not parse the file");
    auto lng = std::make_unique<TLanguage>();
    TrimHeap();
    AState.ResumeTiming();
    const TStopwatch watch;
    const bool ok = lng->LoadFromFile(file);
    const TTimes t = watch.Elapsed();
    AState.PauseTiming();
    if (!ok || !lng->LoadError().isEmpty()) return AState.SkipWithError("load failed");
    lng.reset();
    pairs.Add(base, t);
    wall += t.Wall;
    AState.ResumeTiming();
  }
  pairs.Report(AState);
  AState.counters["ns_per_item"] = wall * 1e9 / double(AState.iterations()) / size;
}

}  // namespace

BENCHMARK_CAPTURE(BM_LoadHostile, ReferenceChain, "chain")
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadHostile, ManyCodes, "codes")
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
