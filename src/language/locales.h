#pragma once
// The locale database: a built-in table of Windows locales (LCID, three-letter
// language abbreviation, BCP 47 tag) with names from ICU, and the user's locale
// taken from the environment (LC_ALL, LC_MESSAGES, LANG).
// Lookups keep per-process caches and are meant for the GUI thread only.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// One Windows locale: its identifier, its three-letter language abbreviation
// ("ENU") and the BCP 47 tag ICU names it by ("en-US").
struct TLocaleInfo {
  quint32 LCID;
  QString Abbrev;
  QString Bcp47;
};

// Every locale the editor knows, by ascending LCID; this is the "installed locales" list.
const QVector<TLocaleInfo>& InstalledLocales();

// LCID of the first locale whose abbreviation equals Code (case-insensitive); 0 when none does.
quint32 LanguageToLocaleID(const QString& Code);
// Abbreviation of the locale LocaleID; empty for 0 or an unknown identifier.
QString LocaleIDToLanguage(quint32 LocaleID);
// BCP 47 tag of the locale LocaleID; empty for an unknown identifier.
QString LocaleBcp47Tag(quint32 LocaleID);

// Language names of the locale with abbreviation Code: empty when no locale has
// that abbreviation, Code itself when ICU holds no such name.
// Native: in the locale's own language, first character upper-cased ("Français").
QString LanguageNativeName(const QString& Code);
// In the user's UI language, with the country ("German (Switzerland)").
QString LanguageLocalName(const QString& Code);
// In English, language only ("German").
QString LanguageEnglishName(const QString& Code);
// "n/a" for an empty Code; else "native (english)", or "native (local: english)" with IncludeExt.
QString LanguageDisplayName(const QString& Code, bool IncludeExt);

// LCID of the user's locale; a bare language ("de") means its most likely
// country; C, POSIX, unset or unknown give 0x0409.
quint32 UserDefaultLocaleID();
// LCID of a locale named the POSIX way ("de_CH.UTF-8") or by a BCP 47 tag,
// matched as the user's locale is; C, POSIX, empty or unknown give 0x0409.
quint32 PosixLocaleToLocaleID(const QString& PosixOrBcp47);
// Three-letter abbreviation of UserDefaultLocaleID().
QString UserLocaleAbbrev();
// The user's locale as the languages manager weighs it against the valid
// languages: abbreviation, native name, local name, English name, in this order.
QStringList UserDefaultLocaleTexts();

// Replaces the environment as the source of the user's locale (POSIX form
// "de_DE.UTF-8" or a BCP 47 tag); an empty text returns to the environment.
void SetUserLocaleOverride(const QString& PosixOrBcp47);
