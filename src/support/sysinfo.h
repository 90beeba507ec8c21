#pragma once
// What the report about the computer (the program information dialog, the
// support mail) says of the system: operating system, memory and the locale
// configured for the system.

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

// The locale configured for the whole system, as named there: LANG of the
// given text of /etc/locale.conf or /etc/default/locale ("LANG=de_DE.UTF-8",
// quotes allowed, gives "de_DE.UTF-8"); empty without LANG.
QString SystemLocaleNameFrom(const QString& AConfigText);
// SystemLocaleNameFrom of this machine's configuration file.
QString SystemLocaleName();
