/*
 * Builds the texts on the operating system, memory and system locale from QSysInfo and a few small
 * system files. The memory and locale parts are split in two: one function reads the file, and its
 * "From" partner works on the text alone, so it can be used with any given text. An unreadable
 * file counts as empty text and leads to the fallback results, not to an error.
 */
#include "support/sysinfo.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <cmath>

namespace {

// The whole text of AFileName; empty when it cannot be read.
QString readSmallFile(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The number after "AKey:" in /proc/meminfo text (kB); -1 when missing.
double meminfoValue(const QString& AMeminfo, const QString& AKey) {
  // Multiline mode lets "^" match at each line start, so the key is found on any line.
  const QRegularExpression re(QStringLiteral("^%1:\\s*(\\d+)").arg(QRegularExpression::escape(AKey)),
                              QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = re.match(AMeminfo);
  return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

}  // namespace

QString OsVersionText() {
  return QStringLiteral("%1 (%2 %3)")
      .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QString MemoryTextFrom(const QString& AMeminfo) {
  const double totalKb = meminfoValue(AMeminfo, QStringLiteral("MemTotal"));
  if (totalKb <= 0) return QStringLiteral("0 MB, 0% in use.");
  double availableKb = meminfoValue(AMeminfo, QStringLiteral("MemAvailable"));
  // Without MemFree as well, the -1 becomes 0 and the text says 100% in use.
  if (availableKb < 0) availableKb = std::max(0.0, meminfoValue(AMeminfo, QStringLiteral("MemFree")));
  const double totalMb = totalKb / 1024.0;
  // A total of 16384000 kB with 4096000 kB available gives 16000.0 MB and 75%.
  const int inUse = int(std::lround((1.0 - availableKb / totalKb) * 100.0));
  return QStringLiteral("%1 MB, %2% in use.").arg(QLocale().toString(totalMb, 'f', 1)).arg(inUse);
}

QString MemoryText() { return MemoryTextFrom(readSmallFile(QStringLiteral("/proc/meminfo"))); }

QString SystemLocaleNameFrom(const QString& AConfigText) {
  // "#LANG=" and "LANGUAGE=" do not match: only blanks may stand before LANG and between it and
  // "=".
  const QRegularExpression re(QStringLiteral("^\\s*LANG\\s*=\\s*\"?([^\"\\s]*)\"?"),
                              QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = re.match(AConfigText);
  return m.hasMatch() ? m.captured(1) : QString();
}

QString SystemLocaleName() {
  for (const char* name : {"/etc/locale.conf", "/etc/default/locale"}) {
    const QString text = readSmallFile(QString::fromLatin1(name));
    // The first file with any text decides, even when it has no LANG line.
    if (!text.isEmpty()) return SystemLocaleNameFrom(text);
  }
  return QString();
}
