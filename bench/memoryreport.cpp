// Memory of loading a language file, measured in a fresh process per figure:
// the benchmark binary runs itself with --measure-memory, which loads one file
// and reports its kernel (VmHWM, VmRSS) and allocator (mallinfo2) figures.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "baselinewalk.h"
#include "benchcorpus.h"
#include "benchmain.h"
#include "benchtiming.h"
#include "language/language.h"

namespace {

struct TMemorySample {
  long long RssKb = 0;
  long long HwmKb = 0;
  long long AnonKb = 0;     // the anonymous part of VmRSS (heap and stacks; no code pages)
  long long HeapBytes = 0;  // allocated and not freed: arena chunks in use plus mmapped chunks
};

TMemorySample sampleMemory() {
  TMemorySample s;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "VmRSS:", 6) == 0)
        s.RssKb = std::atoll(line + 6);
      else if (std::strncmp(line, "VmHWM:", 6) == 0)
        s.HwmKb = std::atoll(line + 6);
      else if (std::strncmp(line, "RssAnon:", 8) == 0)
        s.AnonKb = std::atoll(line + 8);
    }
    std::fclose(f);
  }
  const struct mallinfo2 mi = mallinfo2();
  s.HeapBytes = static_cast<long long>(mi.uordblks + mi.hblkhd);
  return s;
}

// Sets VmHWM back to the current resident size, so that the peak belongs to the load.
void resetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// Runs a tiny file through saving and loading, so that the one-time costs (the
// languages manager, type tables, code pages of Qt and pugixml) are in the
// footprint before the first sample and not charged to the measured file.
void warmUp() {
  TLanguage warm;
  warm.AddLanguage(QStringLiteral("DEU"));
  warm.Add(QStringLiteral("Warm.Caption"), false)->SetCaption(QStringLiteral("DEU"), QStringLiteral("%s <link>x"));
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  warm.SaveToStream(&buffer);
  TLanguage back;
  back.LoadFromStream(&buffer);
  TBaselineWalk walk;
  walk.Run("/dev/null");
}

using TFigures = std::map<std::string, double>;

const char* probeFlag(TProbeKind AKind) {
  switch (AKind) {
    case TProbeKind::Baseline:
      return "--baseline";
    case TProbeKind::ModelLocaleWarm:
      return "--warm-locale";
    default:
      return "";
  }
}

const char* probeLabel(TProbeKind AKind) {
  switch (AKind) {
    case TProbeKind::Baseline:
      return "baseline";
    case TProbeKind::ModelLocaleWarm:
      return "model, warm";
    default:
      return "model";
  }
}

TFigures runProbe(const QString& AFileName, TProbeKind AKind) {
  QStringList args{QStringLiteral("--measure-memory"), AFileName};
  if (*probeFlag(AKind)) args << QLatin1String(probeFlag(AKind));
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QStringLiteral("/proc/self/exe"), args);
  TFigures figures;
  if (!child.waitForFinished(-1) || child.exitCode() != 0) return figures;
  const QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
  for (const QString& f : fields) {
    const qsizetype eq = f.indexOf(QLatin1Char('='));
    if (eq > 0) figures[f.left(eq).toStdString()] = f.mid(eq + 1).toDouble();
  }
  return figures;
}

// Median of every figure over the runs that succeeded.
TFigures medianOf(const std::vector<TFigures>& ARuns) {
  TFigures out;
  if (ARuns.empty()) return out;
  for (const auto& entry : ARuns.front()) {
    std::vector<double> v;
    for (const TFigures& r : ARuns)
      if (r.count(entry.first)) v.push_back(r.at(entry.first));
    std::sort(v.begin(), v.end());
    out[entry.first] = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  return out;
}

// "123.4 MB (2.77x)": a figure in decimal megabytes and as a multiple of the file size.
std::string cell(double ABytes, double AFileBytes) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%7.1f MB (%4.2fx)", ABytes / 1e6, AFileBytes > 0 ? ABytes / AFileBytes : 0.0);
  return buf;
}

void printRow(const char* ACorpus, const char* ALoader, const TFigures& f) {
  const double size = f.at("size");
  const double rss0 = f.at("rss0_kb") * 1024;
  std::printf("%-6s %-11s %8.1f MB  %s  %s  %s  %s\n", ACorpus, ALoader, size / 1e6,
              cell(f.at("hwm_kb") * 1024 - rss0, size).c_str(), cell(f.at("rss_kb") * 1024 - rss0, size).c_str(),
              cell((f.at("anon_kb") - f.at("anon0_kb")) * 1024, size).c_str(),
              cell(f.at("heap") - f.at("heap0"), size).c_str());
}

void printVerdict(const TFigures& f) {
  const double size = f.at("size");
  const double rss0 = f.at("rss0_kb") * 1024;
  const double peak = (f.at("hwm_kb") * 1024 - rss0) / size;
  const double after = (f.at("rss_kb") * 1024 - rss0) / size;
  std::printf("           target peak <= 3.0x: %.3fx %s; target after loading <= 2.3x: %.3fx %s\n", peak,
              peak <= 3.0 ? "met" : "MISSED", after, after <= 2.3 ? "met" : "MISSED");
}

}  // namespace

TProbeKind ProbeKindOf(const char* AFlag) {
  for (const TProbeKind k : {TProbeKind::Baseline, TProbeKind::ModelLocaleWarm})
    if (std::strcmp(AFlag, probeFlag(k)) == 0) return k;
  return TProbeKind::Model;
}

int RunMemoryProbe(const QString& AFileName, TProbeKind AKind) {
  warmUp();
  // The first "SHRef" tag a process resolves builds the locale tables (ICU): a
  // one-time cost of the process, not of the file.
  if (AKind == TProbeKind::ModelLocaleWarm) IsFarEastLocale();
  TrimHeap();
  resetPeak();
  const TMemorySample before = sampleMemory();
  bool ok = false;
  TMemorySample after, withDocument, trimmed, saveBefore, saveAfter;
  if (AKind == TProbeKind::Baseline) {
    auto* walk = new TBaselineWalk;  // left to the process's end, as a loaded file would be
    ok = walk->Run(QFile::encodeName(AFileName).constData());
    withDocument = sampleMemory();
    walk->ReleaseDocument();
    after = sampleMemory();
    TrimHeap();
    trimmed = sampleMemory();
  } else {
    auto* lng = new TLanguage;
    ok = lng->LoadFromFile(AFileName) && lng->LoadError().isEmpty();
    after = withDocument = sampleMemory();
    TrimHeap();
    trimmed = sampleMemory();
    // Saving streams the text to the file: its own peak over the loaded model.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/korvex-bench-probe-XXXXXX"));
    resetPeak();
    saveBefore = sampleMemory();
    ok = ok && lng->SaveToFile(dir.path() + QStringLiteral("/saved.lng"));
    saveAfter = sampleMemory();
    dir.remove();
  }
  std::printf(
      "ok=%d size=%lld rss0_kb=%lld hwm_kb=%lld rss_kb=%lld rss_doc_kb=%lld rss_trim_kb=%lld heap0=%lld "
      "heap=%lld anon0_kb=%lld anon_kb=%lld save_rss0_kb=%lld save_hwm_kb=%lld\n",
      ok ? 1 : 0, static_cast<long long>(FileSize(AFileName)), before.RssKb, after.HwmKb, after.RssKb,
      withDocument.RssKb, trimmed.RssKb, before.HeapBytes, after.HeapBytes, before.AnonKb, after.AnonKb,
      saveBefore.RssKb, saveAfter.HwmKb);
  std::fflush(stdout);
  // No teardown: a model of this size takes a while to free and nothing is measured after.
  std::_Exit(ok ? 0 : 1);
}

void PrintMemoryReport(const std::vector<const TBenchCorpus*>& ACorpora, int ARuns) {
  std::printf(
      "\nMemory while loading (fresh process per run, median of %d runs; figures over the process's\n"
      "footprint before the load; MB = 10^6 bytes; (Nx) = multiple of the file size)\n",
      ARuns);
  std::printf("  model objects: TLangItem %zu B, TCaptionRecord %zu B, QString %zu B per instance\n", sizeof(TLangItem),
              sizeof(TCaptionRecord), sizeof(QString));
  std::printf("%-6s %-11s %11s  %-20s  %-20s  %-20s  %-20s\n", "corpus", "loader", "file", "peak (VmHWM)",
              "resident after", "private after", "heap in use after");
  for (const TBenchCorpus* corpus : ACorpora) {
    const char* tag = CorpusTag(*corpus);
    const QString file = CorpusFile(*corpus);
    if (file.isEmpty()) continue;
    for (const TProbeKind kind : {TProbeKind::Model, TProbeKind::ModelLocaleWarm, TProbeKind::Baseline}) {
      std::vector<TFigures> runs;
      for (int i = 0; i < ARuns; ++i)
        if (TFigures f = runProbe(file, kind); f.count("ok") && f.at("ok") == 1) runs.push_back(f);
      if (runs.empty()) {
        std::printf("%-6s %-11s measurement failed\n", tag, probeLabel(kind));
        continue;
      }
      const TFigures f = medianOf(runs);
      printRow(tag, probeLabel(kind), f);
      const double rss0 = f.at("rss0_kb") * 1024;
      if (kind == TProbeKind::Baseline)
        std::printf("           with its document still held: %s; after malloc_trim: %s\n",
                    cell(f.at("rss_doc_kb") * 1024 - rss0, f.at("size")).c_str(),
                    cell(f.at("rss_trim_kb") * 1024 - rss0, f.at("size")).c_str());
      else
        printVerdict(f);
      if (kind == TProbeKind::Model)
        std::printf("           saving it: peak over the loaded model %s\n",
                    cell((f.at("save_hwm_kb") - f.at("save_rss0_kb")) * 1024, f.at("size")).c_str());
    }
  }
  std::printf(
      "  resident = VmRSS (code and data pages of libraries included), private = RssAnon,\n"
      "  heap = mallinfo2 in use. 'model, warm': locale tables built before the first sample.\n"
      "  The baseline's 'after' figures hold its UTF-16 captions only (document released).\n");
  std::fflush(stdout);
}
