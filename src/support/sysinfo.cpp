#include "support/sysinfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <cmath>

#include "support/infolines.h"

namespace {

// The whole text of AFileName; empty when it cannot be read.
QString readSmallFile(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The number after "AKey:" in /proc/meminfo text (kB); -1 when missing.
double meminfoValue(const QString& AMeminfo, const QString& AKey) {
  const QRegularExpression re(QStringLiteral("^%1:\\s*(\\d+)").arg(QRegularExpression::escape(AKey)),
                              QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = re.match(AMeminfo);
  return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

// A locale named the POSIX way ("de_DE.UTF-8@euro"); C, POSIX and empty mean English.
QLocale localeOfPosixName(QString AName) {
  AName = AName.trimmed();
  AName.truncate(AName.indexOf(QLatin1Char('@')) >= 0 ? AName.indexOf(QLatin1Char('@')) : AName.size());
  AName.truncate(AName.indexOf(QLatin1Char('.')) >= 0 ? AName.indexOf(QLatin1Char('.')) : AName.size());
  const QLocale locale(AName);
  if (AName.isEmpty() || locale.language() == QLocale::C) return QLocale(QLocale::English, QLocale::UnitedStates);
  return locale;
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
  if (availableKb < 0) availableKb = std::max(0.0, meminfoValue(AMeminfo, QStringLiteral("MemFree")));
  const double totalMb = totalKb / 1024.0;
  const int inUse = int(std::lround((1.0 - availableKb / totalKb) * 100.0));
  return QStringLiteral("%1 MB, %2% in use.").arg(QLocale().toString(totalMb, 'f', 1)).arg(inUse);
}

QString MemoryText() { return MemoryTextFrom(readSmallFile(QStringLiteral("/proc/meminfo"))); }

QLocale SystemLocaleFrom(const QString& AConfigText) {
  const QRegularExpression re(QStringLiteral("^\\s*LANG\\s*=\\s*\"?([^\"\\s]*)\"?"),
                              QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = re.match(AConfigText);
  return localeOfPosixName(m.hasMatch() ? m.captured(1) : QString());
}

QLocale SystemDefaultLocale() {
  for (const char* name : {"/etc/locale.conf", "/etc/default/locale"}) {
    const QString text = readSmallFile(QString::fromLatin1(name));
    if (!text.isEmpty()) return SystemLocaleFrom(text);
  }
  return SystemLocaleFrom(QString());
}

QLocale UserDefaultLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return localeOfPosixName(value);
  }
  return localeOfPosixName(QString());
}

QString LocaleReportText(const QLocale& ALocale) {
  return QStringLiteral("%1 [%2]").arg(QLocale::languageToString(ALocale.language()),
                                       QLocale::languageToCode(ALocale.language(), QLocale::ISO639Part2T));
}

QString SystemInfoText() {
  return QStringLiteral("OS: ") + OsVersionText() + QStringLiteral("\r\n") +
         QStringLiteral("Memory available to Windows:") + QStringLiteral(" ") + MemoryText() + QStringLiteral("\r\n") +
         QStringLiteral("CPU-Cores detected:") + QStringLiteral(" ") + QString::number(QThread::idealThreadCount()) +
         QStringLiteral("\r\n") +
         QStringLiteral("System/User locale: %1 / %2")
             .arg(LocaleReportText(SystemDefaultLocale()), LocaleReportText(UserDefaultLocale()));
}

QString FullSystemReport() {
  const QString extra = InfoLinesText();
  return extra.isEmpty() ? SystemInfoText() : SystemInfoText() + QStringLiteral("\r\n") + extra;
}
