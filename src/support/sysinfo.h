#pragma once
// The report about the computer shown in the program information dialog and
// sent with the support mail: operating system, memory, processor cores and
// the system and user locales, and the additional lines other parts of the
// program contribute (InfoLines).

#include <QLocale>
#include <QString>

// Name and release of the operating system and its kernel, for example
// "Debian GNU/Linux 12 (bookworm) (linux 6.1.0-18-amd64)".
QString OsVersionText();

// "<total MB, one decimal, grouped> MB, <n>% in use." from the text of
// /proc/meminfo (MemTotal and MemAvailable, in kB; MemFree when there is no
// MemAvailable); "0 MB, 0% in use." when the total is not given.
QString MemoryTextFrom(const QString& AMeminfo);
// MemoryTextFrom of this machine's /proc/meminfo.
QString MemoryText();

// The locale configured for the whole system: LANG of the given text of
// /etc/locale.conf or /etc/default/locale ("LANG=de_DE.UTF-8", quotes
// allowed); C, POSIX and a missing LANG mean English (United States).
QLocale SystemLocaleFrom(const QString& AConfigText);
// SystemLocaleFrom of this machine's configuration file.
QLocale SystemDefaultLocale();
// The user's locale from the environment (LC_ALL, LC_MESSAGES, LANG); C,
// POSIX or none mean English (United States).
QLocale UserDefaultLocale();
// "<English language name> [<three-letter ISO 639-2/T code>]", e.g. "German [deu]".
QString LocaleReportText(const QLocale& ALocale);

// The report: "OS: ..." CR LF "Memory available to Windows: ..." CR LF
// "CPU-Cores detected: <logical processors>" CR LF
// "System/User locale: <name> [<abbr>] / <name> [<abbr>]".
QString SystemInfoText();
// SystemInfoText and, when InfoLines holds any text, a CR LF and that text:
// the whole report of the program information dialog.
QString FullSystemReport();
