/*
 * Finds or makes the generated language files that the benchmarks read. A request goes first to a
 * map of paths known to this process, then to a folder in the temp directory, and last to a Python
 * script run as a child process. A file counts as present when it is not empty; its contents are
 * not compared with the requested item and language counts.
 */
#include "benchcorpus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <map>
#include <string>

#ifndef KORVEX_GEN_CORPUS
#error "KORVEX_GEN_CORPUS must name the corpus generator script"
#endif

const TBenchCorpus& SmallCorpus() {
  // The key alone selects the cache folder, so after changing the counts an old folder must be
  // deleted or the key changed, or the old file is used again.
  static const TBenchCorpus c{"s", 2000, 10};
  return c;
}

const TBenchCorpus& MediumCorpus() {
  static const TBenchCorpus c{"m", 20000, 30};
  return c;
}

const TBenchCorpus& LargeCorpus() {
  static const TBenchCorpus c{"l", 100000, 40};
  return c;
}

qint64 FileSize(const QString& AFileName) {
  const QFileInfo info(AFileName);
  return info.isFile() ? info.size() : 0;
}

namespace {

// The generator writes <out>/corpus01.lng for the first (only) file.
QString lngIn(const QString& ADir) { return ADir + QStringLiteral("/corpus01.lng"); }

// Runs the generator into a private folder and renames it into place, so that a
// cut-short run never leaves a half-written corpus in the cache.
bool generate(const TBenchCorpus& c, const QString& ADir) {
  // The process id keeps simultaneous runs out of each other's work folder, and being a sibling of
  // the target lets the rename stay on one file system.
  const QString work = ADir + QStringLiteral(".tmp-%1").arg(QCoreApplication::applicationPid());
  QDir(work).removeRecursively();
  const QStringList args{QStringLiteral(KORVEX_GEN_CORPUS),
                         QStringLiteral("--items"),
                         QString::number(c.Items),
                         QStringLiteral("--languages"),
                         QString::number(c.Languages),
                         QStringLiteral("--seed"),
                         QStringLiteral("1"),
                         QStringLiteral("--out"),
                         work};
  std::fprintf(stderr, "korvex-bench: generating corpus %s (%d items x %d languages) in %s ...\n", c.Key, c.Items,
               c.Languages, qPrintable(ADir));
  QProcess gen;
  gen.setProcessChannelMode(QProcess::ForwardedChannels);
  gen.start(QStringLiteral("python3"), args);
  const bool ran = gen.waitForFinished(-1) && gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0;
  // The size test also catches a script that exits with 0 but wrote no corpus file.
  if (!ran || FileSize(lngIn(work)) == 0) {
    std::fprintf(stderr, "korvex-bench: corpus generator failed (%s)\n", qPrintable(gen.errorString()));
    QDir(work).removeRecursively();
    return false;
  }
  // A directory cannot be renamed onto a non-empty one, so an unusable old folder has to go first.
  QDir(ADir).removeRecursively();
  if (!QDir().rename(work, ADir)) {
    // Another run may have won the race; its corpus is just as good.
    QDir(work).removeRecursively();
    return FileSize(lngIn(ADir)) > 0;
  }
  return true;
}

}  // namespace

QString CorpusFile(const TBenchCorpus& ACorpus) {
  static std::map<std::string, QString> known;
  auto it = known.find(ACorpus.Key);
  if (it != known.end()) return it->second;
  const QString dir = QDir::tempPath() + QStringLiteral("/korvex-bench-corpus-") + QLatin1String(ACorpus.Key);
  QString file = lngIn(dir);
  if (FileSize(file) == 0 && !generate(ACorpus, dir)) file.clear();
  // A failure is remembered as an empty path, so later calls in this process do not start the
  // generator again.
  known[ACorpus.Key] = file;
  return file;
}
