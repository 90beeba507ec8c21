/*
 * Maps Windows locale IDs, abbreviations and BCP 47 tags onto one another, names languages through
 * ICU and finds the table row that fits the user's locale. A code or LCID is first turned into a
 * row index, which means the same row in the Qt table and in the parallel list of ICU locales. The
 * user's locale text comes from the override or the environment, passes through BCP 47 into an ICU
 * locale and is matched against the table; it also sets the language of the local names. Tables
 * and names are computed on first use and kept in function statics.
 */
#include "language/locales.h"

#include <QHash>

#include <unicode/locid.h>
#include <unicode/stringoptions.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <iterator>
#include <memory>
#include <vector>

namespace {

// Holds plain literals, so that the table needs no QString construction at program start;
// localeTable() converts the rows on its first call.
struct TLocaleRow {
  quint32 LCID;
  const char* Abbrev;
  const char* Bcp47;
};

// Windows' locale list with LOCALE_SABBREVLANGNAME, by ascending LCID. The
// traditional-sort Spanish locale carries its collation in the tag so that it
// stays apart from 0x0C0A when the user's locale is matched.
const TLocaleRow kLocaleRows[] = {
    {0x0401, "ARA", "ar-SA"},
    {0x0402, "BGR", "bg-BG"},
    {0x0403, "CAT", "ca-ES"},
    {0x0404, "CHT", "zh-TW"},
    {0x0405, "CSY", "cs-CZ"},
    {0x0406, "DAN", "da-DK"},
    {0x0407, "DEU", "de-DE"},
    {0x0408, "ELL", "el-GR"},
    {0x0409, "ENU", "en-US"},
    {0x040A, "ESP", "es-ES-u-co-trad"},
    {0x040B, "FIN", "fi-FI"},
    {0x040C, "FRA", "fr-FR"},
    {0x040D, "HEB", "he-IL"},
    {0x040E, "HUN", "hu-HU"},
    {0x040F, "ISL", "is-IS"},
    {0x0410, "ITA", "it-IT"},
    {0x0411, "JPN", "ja-JP"},
    {0x0412, "KOR", "ko-KR"},
    {0x0413, "NLD", "nl-NL"},
    {0x0414, "NOR", "nb-NO"},
    {0x0415, "PLK", "pl-PL"},
    {0x0416, "PTB", "pt-BR"},
    {0x0417, "RMC", "rm-CH"},
    {0x0418, "ROM", "ro-RO"},
    {0x0419, "RUS", "ru-RU"},
    {0x041A, "HRV", "hr-HR"},
    {0x041B, "SKY", "sk-SK"},
    {0x041C, "SQI", "sq-AL"},
    {0x041D, "SVE", "sv-SE"},
    {0x041E, "THA", "th-TH"},
    {0x041F, "TRK", "tr-TR"},
    {0x0420, "URD", "ur-PK"},
    {0x0421, "IND", "id-ID"},
    {0x0422, "UKR", "uk-UA"},
    {0x0423, "BEL", "be-BY"},
    {0x0424, "SLV", "sl-SI"},
    {0x0425, "ETI", "et-EE"},
    {0x0426, "LVI", "lv-LV"},
    {0x0427, "LTH", "lt-LT"},
    {0x0428, "TAJ", "tg-Cyrl-TJ"},
    {0x0429, "FAR", "fa-IR"},
    {0x042A, "VIT", "vi-VN"},
    {0x042B, "HYE", "hy-AM"},
    {0x042C, "AZE", "az-Latn-AZ"},
    {0x042D, "EUQ", "eu-ES"},
    {0x042E, "HSB", "hsb-DE"},
    {0x042F, "MKI", "mk-MK"},
    {0x0430, "SOT", "st-ZA"},
    {0x0431, "TSO", "ts-ZA"},
    {0x0432, "TSN", "tn-ZA"},
    {0x0434, "XHO", "xh-ZA"},
    {0x0435, "ZUL", "zu-ZA"},
    {0x0436, "AFK", "af-ZA"},
    {0x0437, "KAT", "ka-GE"},
    {0x0438, "FOS", "fo-FO"},
    {0x0439, "HIN", "hi-IN"},
    {0x043A, "MLT", "mt-MT"},
    {0x043B, "SME", "se-NO"},
    {0x043E, "MSL", "ms-MY"},
    {0x043F, "KKZ", "kk-KZ"},
    {0x0440, "KYR", "ky-KG"},
    {0x0441, "SWK", "sw-KE"},
    {0x0442, "TUK", "tk-TM"},
    {0x0443, "UZB", "uz-Latn-UZ"},
    {0x0444, "TTT", "tt-RU"},
    {0x0445, "BNG", "bn-IN"},
    {0x0446, "PAN", "pa-IN"},
    {0x0447, "GUJ", "gu-IN"},
    {0x0448, "ORI", "or-IN"},
    {0x0449, "TAM", "ta-IN"},
    {0x044A, "TEL", "te-IN"},
    {0x044B, "KDI", "kn-IN"},
    {0x044C, "MYM", "ml-IN"},
    {0x044D, "ASM", "as-IN"},
    {0x044E, "MAR", "mr-IN"},
    {0x044F, "SAN", "sa-IN"},
    {0x0450, "MON", "mn-MN"},
    {0x0451, "BOB", "bo-CN"},
    {0x0452, "CYM", "cy-GB"},
    {0x0453, "KHM", "km-KH"},
    {0x0454, "LAO", "lo-LA"},
    {0x0456, "GLC", "gl-ES"},
    {0x0457, "KNK", "kok-IN"},
    {0x045A, "SYR", "syr-SY"},
    {0x045B, "SIN", "si-LK"},
    {0x045C, "CRE", "chr-Cher-US"},
    {0x045D, "IUS", "iu-Cans-CA"},
    {0x045E, "AMH", "am-ET"},
    {0x0461, "NEP", "ne-NP"},
    {0x0462, "FYN", "fy-NL"},
    {0x0463, "PAS", "ps-AF"},
    {0x0464, "FPO", "fil-PH"},
    {0x0465, "DIV", "dv-MV"},
    {0x0468, "HAU", "ha-Latn-NG"},
    {0x046A, "YOR", "yo-NG"},
    {0x046B, "QUB", "quz-BO"},
    {0x046C, "NSO", "nso-ZA"},
    {0x046D, "BAS", "ba-RU"},
    {0x046E, "LBX", "lb-LU"},
    {0x046F, "KAL", "kl-GL"},
    {0x0470, "IBO", "ig-NG"},
    {0x0472, "ORM", "om-ET"},
    {0x0473, "TIE", "ti-ET"},
    {0x0475, "HAW", "haw-US"},
    {0x0477, "SOM", "so-SO"},
    {0x0478, "III", "ii-CN"},
    {0x047A, "MPD", "arn-CL"},
    {0x047C, "MWK", "moh-CA"},
    {0x047E, "BRE", "br-FR"},
    {0x0480, "UIG", "ug-CN"},
    {0x0481, "MRI", "mi-NZ"},
    {0x0482, "OCI", "oc-FR"},
    {0x0483, "COS", "co-FR"},
    {0x0484, "GSW", "gsw-FR"},
    {0x0485, "SAH", "sah-RU"},
    {0x0486, "QUT", "quc-Latn-GT"},
    {0x0487, "KIN", "rw-RW"},
    {0x0488, "WOL", "wo-SN"},
    {0x048C, "PRS", "prs-AF"},
    {0x0491, "GLA", "gd-GB"},
    {0x0492, "KUR", "ku-Arab-IQ"},
    {0x0801, "ARI", "ar-IQ"},
    {0x0803, "VAL", "ca-ES-valencia"},
    {0x0804, "CHS", "zh-CN"},
    {0x0807, "DES", "de-CH"},
    {0x0809, "ENG", "en-GB"},
    {0x080A, "ESM", "es-MX"},
    {0x080C, "FRB", "fr-BE"},
    {0x0810, "ITS", "it-CH"},
    {0x0813, "NLB", "nl-BE"},
    {0x0814, "NON", "nn-NO"},
    {0x0816, "PTG", "pt-PT"},
    {0x0818, "ROD", "ro-MD"},
    {0x0819, "RUM", "ru-MD"},
    {0x081A, "SRL", "sr-Latn-CS"},
    {0x081D, "SVF", "sv-FI"},
    {0x082C, "AZC", "az-Cyrl-AZ"},
    {0x082E, "DSB", "dsb-DE"},
    {0x083B, "SMF", "se-SE"},
    {0x083C, "IRE", "ga-IE"},
    {0x083E, "MSB", "ms-BN"},
    {0x0843, "UZC", "uz-Cyrl-UZ"},
    {0x0845, "BNB", "bn-BD"},
    {0x0846, "PAP", "pa-Arab-PK"},
    {0x0850, "MNG", "mn-Mong-CN"},
    {0x0859, "SIP", "sd-Arab-PK"},
    {0x085D, "IUK", "iu-Latn-CA"},
    {0x085F, "TZM", "tzm-Latn-DZ"},
    {0x0867, "FUL", "ff-Latn-SN"},
    {0x086B, "QUE", "quz-EC"},
    {0x0873, "TIR", "ti-ER"},
    {0x0C01, "ARE", "ar-EG"},
    {0x0C04, "ZHH", "zh-HK"},
    {0x0C07, "DEA", "de-AT"},
    {0x0C09, "ENA", "en-AU"},
    {0x0C0A, "ESN", "es-ES"},
    {0x0C0C, "FRC", "fr-CA"},
    {0x0C1A, "SRB", "sr-Cyrl-CS"},
    {0x0C3B, "SMG", "se-FI"},
    {0x0C50, "MNM", "mn-Mong-MN"},
    {0x0C51, "DZO", "dz-BT"},
    {0x0C6B, "QUP", "quz-PE"},
    {0x1001, "ARL", "ar-LY"},
    {0x1004, "ZHI", "zh-SG"},
    {0x1007, "DEL", "de-LU"},
    {0x1009, "ENC", "en-CA"},
    {0x100A, "ESG", "es-GT"},
    {0x100C, "FRS", "fr-CH"},
    {0x101A, "HRB", "hr-BA"},
    {0x103B, "SMJ", "smj-NO"},
    {0x1401, "ARG", "ar-DZ"},
    {0x1404, "ZHM", "zh-MO"},
    {0x1407, "DEC", "de-LI"},
    {0x1409, "ENZ", "en-NZ"},
    {0x140A, "ESC", "es-CR"},
    {0x140C, "FRL", "fr-LU"},
    {0x141A, "BSB", "bs-Latn-BA"},
    {0x143B, "SMK", "smj-SE"},
    {0x1801, "ARM", "ar-MA"},
    {0x1809, "ENI", "en-IE"},
    {0x180A, "ESA", "es-PA"},
    {0x180C, "FRM", "fr-MC"},
    {0x181A, "SRS", "sr-Latn-BA"},
    {0x183B, "SMA", "sma-NO"},
    {0x1C01, "ART", "ar-TN"},
    {0x1C09, "ENS", "en-ZA"},
    {0x1C0A, "ESD", "es-DO"},
    {0x1C1A, "SRN", "sr-Cyrl-BA"},
    {0x1C3B, "SMB", "sma-SE"},
    {0x2001, "ARO", "ar-OM"},
    {0x2009, "ENJ", "en-JM"},
    {0x200A, "ESV", "es-VE"},
    {0x200C, "FRR", "fr-RE"},
    {0x201A, "BSC", "bs-Cyrl-BA"},
    {0x203B, "SMS", "sms-FI"},
    {0x2401, "ARY", "ar-YE"},
    {0x2409, "ENB", "en-029"},
    {0x240A, "ESO", "es-CO"},
    {0x240C, "FRD", "fr-CD"},
    {0x241A, "SRM", "sr-Latn-RS"},
    {0x243B, "SMN", "smn-FI"},
    {0x2801, "ARS", "ar-SY"},
    {0x2809, "ENL", "en-BZ"},
    {0x280A, "ESR", "es-PE"},
    {0x280C, "FRN", "fr-SN"},
    {0x281A, "SRO", "sr-Cyrl-RS"},
    {0x2C01, "ARJ", "ar-JO"},
    {0x2C09, "ENT", "en-TT"},
    {0x2C0A, "ESS", "es-AR"},
    {0x2C0C, "FRE", "fr-CM"},
    {0x2C1A, "SRP", "sr-Latn-ME"},
    {0x3001, "ARB", "ar-LB"},
    {0x3009, "ENW", "en-ZW"},
    {0x300A, "ESF", "es-EC"},
    {0x300C, "FRI", "fr-CI"},
    {0x301A, "SRQ", "sr-Cyrl-ME"},
    {0x3401, "ARK", "ar-KW"},
    {0x3409, "ENP", "en-PH"},
    {0x340A, "ESL", "es-CL"},
    {0x340C, "FRF", "fr-ML"},
    {0x3801, "ARU", "ar-AE"},
    {0x380A, "ESY", "es-UY"},
    {0x380C, "FRO", "fr-MA"},
    {0x3C01, "ARH", "ar-BH"},
    {0x3C09, "ENH", "en-HK"},
    {0x3C0A, "ESZ", "es-PY"},
    {0x3C0C, "FRH", "fr-HT"},
    {0x4001, "ARQ", "ar-QA"},
    {0x4009, "ENN", "en-IN"},
    {0x400A, "ESB", "es-BO"},
    {0x4409, "ENM", "en-MY"},
    {0x440A, "ESE", "es-SV"},
    {0x4809, "ENE", "en-SG"},
    {0x480A, "ESH", "es-HN"},
    {0x4C0A, "ESI", "es-NI"},
    {0x500A, "ESU", "es-PR"},
    {0x540A, "EST", "es-US"},
    {0x580A, "ESJ", "es-419"},
    {0x5C0A, "ESK", "es-CU"},
};

// Keeps the order of kLocaleRows. Positions in this table are what the index functions return and
// what fixedNames() and localName() take, so tableIcuLocales() has to stay in step with it.
const QVector<TLocaleInfo>& localeTable() {
  static const QVector<TLocaleInfo> table = [] {
    QVector<TLocaleInfo> rows;
    rows.reserve(int(std::size(kLocaleRows)));
    for (const TLocaleRow& row : kLocaleRows)
      rows.append({row.LCID, QString::fromLatin1(row.Abbrev), QString::fromLatin1(row.Bcp47)});
    return rows;
  }();
  return table;
}

// Table position of the first locale with the abbreviation Code, -1 when none.
int indexOfCode(const QString& Code) {
  static const QHash<QString, int> byCode = [] {
    QHash<QString, int> hash;
    const QVector<TLocaleInfo>& table = localeTable();
    // The first row keeps an abbreviation that occurs twice; as the rows ascend by LCID, that is
    // the one with the lowest LCID.
    for (int i = 0; i < table.size(); ++i)
      if (!hash.contains(table[i].Abbrev))
        hash.insert(table[i].Abbrev, i);
    return hash;
  }();
  if (Code.isEmpty())
    return -1;
  // The keys are stored in upper case as the table writes them, so the argument is raised to
  // match: "deu" becomes "DEU" and gives position 6.
  return byCode.value(Code.toUpper(), -1);
}

// Gives the table position, or -1 for an LCID the table lacks. That includes 0, which
// LanguageToLocaleID() returns for an unknown code, so feeding that result back yields empty
// texts.
int indexOfLCID(quint32 LocaleID) {
  static const QHash<quint32, int> byId = [] {
    QHash<quint32, int> hash;
    const QVector<TLocaleInfo>& table = localeTable();
    for (int i = 0; i < table.size(); ++i)
      hash.insert(table[i].LCID, i);
    return hash;
  }();
  return byId.value(LocaleID, -1);
}

icu::Locale icuLocaleOf(const QString& Tag) {
  // ICU functions do nothing when the status passed in already holds a failure, so it has to start
  // as U_ZERO_ERROR.
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(Tag.toStdString(), status);
  // The root locale has an empty language, which localeIdOf() and userLocale() read as "unknown"
  // before they fall back to English.
  if (U_FAILURE(status))
    return icu::Locale::getRoot();
  return locale;
}

// ICU locale IDs ("de_CH") of the table, computed once.
const std::vector<icu::Locale>& tableIcuLocales() {
  static const std::vector<icu::Locale> locales = [] {
    std::vector<icu::Locale> list;
    // Each row adds exactly one entry, even if its tag should fail to parse and give the root
    // locale. Skipping a row would shift all later positions against localeTable().
    for (const TLocaleInfo& info : localeTable())
      list.push_back(icuLocaleOf(info.Bcp47));
    return list;
  }();
  return locales;
}

using TDisplayFunc = int32_t (*)(const char*, const char*, UChar*, int32_t, UErrorCode*);

// A display name from ICU, or empty when the display locale holds no data for it.
// Without this check ICU would answer from the process's default locale, making
// a name depend on the environment of whoever runs the program.
QString icuDisplayText(TDisplayFunc Func, const char* LocaleId, const char* DisplayId) {
  std::vector<UChar> buffer(128);
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = Func(LocaleId, DisplayId, buffer.data(), int32_t(buffer.size()), &status);
  // On overflow ICU reports the length it needs without the terminator. A name of 200 units thus
  // gets a buffer of 201, and the status is reset because the second call would otherwise return
  // at once.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    buffer.resize(size_t(length) + 1);
    status = U_ZERO_ERROR;
    length = Func(LocaleId, DisplayId, buffer.data(), int32_t(buffer.size()), &status);
  }
  // U_USING_DEFAULT_WARNING is a warning, not a failure, so U_FAILURE lets it through and it needs
  // a test of its own. ICU sets it when it has no name and hands back the bare code instead.
  if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
    return {};
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

// Upper-cases the first character with the case rules of Locale. The title-case
// mapping is the upper case meant for a leading letter: it leaves Georgian as
// written and turns "ǆ" into "ǅ", where a plain upper-casing would not.
QString upperFirst(const QString& Name, const icu::Locale& Locale) {
  // An empty or one-unit name is returned as it is. A letter outside the basic plane takes two
  // units and so still reaches the mapping.
  if (Name.size() <= 1)
    return Name;
  icu::UnicodeString text(reinterpret_cast<const UChar*>(Name.constData()), int32_t(Name.size()));
  // The first option treats the whole name as one word, so later words keep their small letters;
  // the second leaves existing capitals alone. "norsk bokmål" becomes "Norsk bokmål", not "Norsk
  // Bokmål".
  text.toTitle(nullptr, Locale, U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_LOWERCASE);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getBuffer()), text.length());
}

// ----- the user's locale ---------------------------------------------------

QString& userLocaleOverride() {
  // A function static exists from the first call on, whatever the order in which other statics are
  // initialised. The reference returned lets SetUserLocaleOverride() assign to it.
  static QString text;
  return text;
}

// The user's locale as written in the environment (or the override).
QString rawUserLocale() {
  if (!userLocaleOverride().isEmpty())
    return userLocaleOverride();
  // This is the POSIX order of precedence for message texts. A variable set to an empty text
  // counts as unset, so an empty LC_ALL still lets LANG decide.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty())
      return value;
  }
  return {};
}

// "sr_RS.UTF-8@latin" -> "sr-Latn-RS"; C, POSIX and empty mean English.
QString posixToBcp47(const QString& Raw) {
  QString base = Raw.trimmed();
  QString modifier;
  // The modifier stands after the codeset, so it has to be taken off first; cutting at the dot
  // before this would lose it. "sr_RS.UTF-8@latin" is split into "latin" and "sr_RS.UTF-8", and
  // the latter is then cut to "sr_RS".
  const int at = base.indexOf(QLatin1Char('@'));
  if (at >= 0) {
    modifier = base.mid(at + 1).toLower();
    base.truncate(at);
  }
  const int dot = base.indexOf(QLatin1Char('.'));
  if (dot >= 0)
    base.truncate(dot);
  // The test comes after the codeset is gone, so that "C.UTF-8" is recognised as "C" too.
  if (base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX"))
    return QStringLiteral("en");
  // A BCP 47 tag has hyphens already and passes through, extensions included: "es-ES-u-co-trad"
  // stays whole and can match its own row.
  base.replace(QLatin1Char('_'), QLatin1Char('-'));
  QStringList parts = base.split(QLatin1Char('-'), Qt::SkipEmptyParts);
  // A text made of separators alone, such as "_", leaves no parts, and parts[0] below needs at
  // least one.
  if (parts.isEmpty())
    return QStringLiteral("en");
  // glibc's "no_NO" is Bokmål, which ICU keeps apart from the macrolanguage.
  if (parts[0].compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
    parts[0] = QStringLiteral("nb");
  // A second subtag of four characters is taken as the script and wins over the modifier:
  // "sr-Cyrl-RS@latin" remains "sr-Cyrl-RS". Modifiers not named below, such as "euro", are
  // dropped.
  const bool hasScript = parts.size() > 1 && parts[1].size() == 4;
  if (!hasScript && modifier == QLatin1String("latin"))
    parts.insert(1, QStringLiteral("Latn"));
  else if (!hasScript && modifier == QLatin1String("cyrillic"))
    parts.insert(1, QStringLiteral("Cyrl"));
  else if (modifier == QLatin1String("valencia"))
    parts.append(modifier);
  return parts.join(QLatin1Char('-'));
}

icu::Locale maximized(const icu::Locale& Locale) {
  // Fills in the likely script and country, so that short and long spellings compare equal: "de"
  // becomes de_Latn_DE and "zh_TW" becomes zh_Hant_TW. When ICU fails, the locale is used as
  // given.
  icu::Locale result(Locale);
  UErrorCode status = U_ZERO_ERROR;
  result.addLikelySubtags(status);
  return U_FAILURE(status) ? Locale : result;
}

// Table position of the best locale for the user's locale L, -1 when none fits.
int matchUserLocale(const icu::Locale& L) {
  // Both sides of a comparison must be maximized, or a table entry de_DE would never equal the
  // user's de_Latn_DE. The table's side is computed once because a match may scan it four times.
  static const std::vector<icu::Locale> tableMax = [] {
    std::vector<icu::Locale> list;
    for (const icu::Locale& locale : tableIcuLocales())
      list.push_back(maximized(locale));
    return list;
  }();
  const icu::Locale full = maximized(L);
  // Built from the language alone, dropping the user's script and country, so that it stands for
  // the language's most likely home. For "de_BE" it is de_Latn_DE.
  const icu::Locale primary = maximized(icu::Locale(L.getLanguage()));
  const auto firstWhere = [&](auto predicate) {
    for (size_t i = 0; i < tableMax.size(); ++i)
      if (predicate(tableMax[i]))
        return int(i);
    return -1;
  };
  // ICU returns C strings, so the text has to be compared and not the pointers.
  const auto sameName = [](const char* a, const char* b) { return qstrcmp(a, b) == 0; };
  // Exact first; then ignoring keywords; then the language's most likely
  // country; then the language's first locale by LCID.
  int index = firstWhere([&](const icu::Locale& t) { return sameName(t.getName(), full.getName()); });
  // Catches a tag such as "de-DE-u-co-phonebk", whose collation keyword no row carries; its base
  // name still equals that of "de-DE".
  if (index < 0)
    index = firstWhere([&](const icu::Locale& t) { return sameName(t.getBaseName(), full.getBaseName()); });
  // "de_BE" arrives here, as the table has no German for Belgium; the primary locale de_Latn_DE
  // then finds 0x0407.
  if (index < 0)
    index = firstWhere([&](const icu::Locale& t) { return sameName(t.getName(), primary.getName()); });
  // Compares with the language of L as given, for languages whose most likely country has no row.
  // Rows ascend by LCID, so the first hit is the lowest one.
  if (index < 0)
    index = firstWhere([&](const icu::Locale& t) { return sameName(t.getLanguage(), L.getLanguage()); });
  return index;
}

// A locale named the POSIX way or by a BCP 47 tag, as ICU knows it. The
// canonical form turns glibc's retired codes ("iw_IL", "sh_RS") into today's.
icu::Locale canonicalLocaleOf(const QString& Raw) {
  return icu::Locale::createCanonical(icuLocaleOf(posixToBcp47(Raw)).getName());
}

// LCID of the table locale that fits L best; 0x0409 when none does.
quint32 localeIdOf(const icu::Locale& L) {
  // The root locale has no language to match by. Without this test the likely subtags would be
  // guessed from nothing, so the fallback, en-US in the table, is taken directly.
  const bool known = *L.getLanguage() != '\0';
  const int index = known ? matchUserLocale(L) : -1;
  return index >= 0 ? localeTable()[index].LCID : 0x0409;
}

// Raw is the text the other fields were computed from. Valid is needed because Raw may rightly be
// empty, when neither override nor environment names a locale; an empty Raw alone could not tell
// "computed" from "not yet computed".
struct TUserLocale {
  QString Raw;
  bool Valid = false;
  quint32 LCID = 0x0409;
  icu::Locale UiLocale{"en"};
};

// The user's locale resolved from rawUserLocale(); recomputed when that text changes.
const TUserLocale& userLocale() {
  // There is one slot, overwritten when the text changes, so a reference kept across such a change
  // shows the new locale.
  static TUserLocale cached;
  const QString raw = rawUserLocale();
  // The environment is read again on each call, so a new override or a changed variable takes
  // effect without any reset.
  if (cached.Valid && cached.Raw == raw)
    return cached;
  cached.Raw = raw;
  cached.Valid = true;
  const icu::Locale locale = canonicalLocaleOf(raw);
  const bool known = *locale.getLanguage() != '\0';
  cached.LCID = localeIdOf(locale);
  // A UI language ICU cannot name languages in would yield codes; English reads better.
  const bool named = known && !icuDisplayText(uloc_getDisplayLanguage, "en", locale.getName()).isEmpty();
  // This is the user's own locale, not the table row behind LCID, and the two may differ.
  // Esperanto has no row, so LCID falls back to 0x0409, while the names are still asked for in
  // Esperanto.
  cached.UiLocale = named ? locale : icu::Locale("en");
  return cached;
}

// ----- names ---------------------------------------------------------------

struct TFixedNames {
  QString Native;
  QString English;
};

// These names do not depend on the user's locale, so the cache is never cleared. The reference
// points into the hash, where a later insert may move the entries; callers should copy the name at
// once.
const TFixedNames& fixedNames(int Index) {
  static QHash<int, TFixedNames> cache;
  auto it = cache.find(Index);
  if (it != cache.end())
    return *it;
  const icu::Locale& locale = tableIcuLocales()[size_t(Index)];
  const QString& code = localeTable()[Index].Abbrev;
  TFixedNames names;
  // Asks for the language without its country, so DEU, DES and DEA share the name "Deutsch" and
  // differ in their abbreviation.
  names.Native = icuDisplayText(uloc_getDisplayLanguage, locale.getName(), locale.getName());
  // Many languages write their own name with a small letter: "français" becomes "Français". The
  // abbreviation stands in when ICU has no name, so the result is not empty.
  names.Native = names.Native.isEmpty() ? code : upperFirst(names.Native, locale);
  names.English = icuDisplayText(uloc_getDisplayLanguage, locale.getName(), "en");
  if (names.English.isEmpty())
    names.English = code;
  return *cache.insert(Index, names);
}

// The display name of a keyword value (the sort order of a locale, say) in DisplayId.
QString keywordValueText(const char* LocaleId, const char* Keyword, const char* DisplayId) {
  std::vector<UChar> buffer(128);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      uloc_getDisplayKeywordValue(LocaleId, Keyword, DisplayId, buffer.data(), int32_t(buffer.size()), &status);
  // There is no second try with a larger buffer here. A value that does not fit comes back empty,
  // and desktopStyle() then leaves that keyword as ICU wrote it.
  if (U_FAILURE(status) || length <= 0 || length > int32_t(buffer.size()))
    return {};
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

// A locale name as the desktop writes it: "Spanish (Spain, Traditional Sort)",
// where ICU writes "Spanish (Spain, Sort Order=Traditional Sort Order)". Each
// "key=value" of Name becomes its value alone; an English "... Sort Order"
// value reads "... Sort".
QString desktopStyle(QString Name, const icu::Locale& L, const char* DisplayId) {
  UErrorCode status = U_ZERO_ERROR;
  // The caller owns the enumeration. ICU returns null for a locale without keywords, which leaves
  // the name unchanged; of the table's rows, just the one with "-u-co-trad" has a keyword.
  std::unique_ptr<icu::StringEnumeration> keywords(L.createKeywords(status));
  if (U_FAILURE(status) || !keywords)
    return Name;
  // Accepts "en" and "en_GB" but not a three-letter code that begins with the same letters, such
  // as "enm". The third character is read after the first two have matched, so the text is long
  // enough.
  const bool english = qstrncmp(DisplayId, "en", 2) == 0 && (DisplayId[2] == '\0' || DisplayId[2] == '_');
  while (const char* keyword = keywords->next(nullptr, status)) {
    if (U_FAILURE(status))
      break;
    const QString key = icuDisplayText(uloc_getDisplayKeyword, keyword, DisplayId);
    QString value = keywordValueText(L.getName(), keyword, DisplayId);
    if (key.isEmpty() || value.isEmpty())
      continue;
    // The pair is built before the value is shortened, because it has to equal the text ICU put
    // into the name. "Sort Order=Traditional Sort Order" is searched for, and "Traditional Sort"
    // replaces it.
    const QString pair = key + QLatin1Char('=') + value;
    if (english && value.endsWith(QLatin1String(" Sort Order")))
      value.chop(int(qstrlen(" Order")));
    Name.replace(pair, value);
  }
  return Name;
}

// Unlike fixedNames(), this names the locale in the user's language, with its country: DES reads
// "German (Switzerland)" for an English user. It returns a copy, so clearing the cache later does
// not affect callers.
QString localName(int Index) {
  static QHash<int, QString> cache;
  static QByteArray cacheUiLocale;
  const TUserLocale& user = userLocale();
  const char* uiId = user.UiLocale.getName();
  // All cached names belong to one UI locale and are dropped together when it changes. The
  // comparison is by text, and the array keeps its own copy because the pointer leads into the
  // user locale's slot, which may be overwritten.
  if (cacheUiLocale != uiId) {
    cache.clear();
    cacheUiLocale = uiId;
  }
  auto it = cache.find(Index);
  if (it != cache.end())
    return *it;
  const icu::Locale& locale = tableIcuLocales()[size_t(Index)];
  // The full name may carry a country ICU spells as its code; it still reads
  // well as long as the language itself has a name.
  QString name;
  if (!icuDisplayText(uloc_getDisplayLanguage, locale.getName(), uiId).isEmpty()) {
    icu::UnicodeString text;
    locale.getDisplayName(user.UiLocale, text);
    if (!text.isEmpty())
      name = desktopStyle(QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getBuffer()), text.length()),
                          locale, uiId);
  }
  // Reached when ICU has no name for the language in the UI locale; the abbreviation is cached
  // like a real name.
  if (name.isEmpty())
    name = localeTable()[Index].Abbrev;
  return *cache.insert(Index, name);
}

}  // namespace

// The rows ascend by LCID, and the reference stays good until the program ends.
const QVector<TLocaleInfo>& InstalledLocales() { return localeTable(); }

// The case of Code does not matter; an empty or unknown code gives 0, which no row uses as its
// LCID.
quint32 LanguageToLocaleID(const QString& Code) {
  const int index = indexOfCode(Code);
  return index < 0 ? 0 : localeTable()[index].LCID;
}

QString LocaleIDToLanguage(quint32 LocaleID) {
  const int index = indexOfLCID(LocaleID);
  return index < 0 ? QString() : localeTable()[index].Abbrev;
}

// Gives the tag as the table writes it, with any extension: 0x040A yields "es-ES-u-co-trad", not
// plain "es-ES".
QString LocaleBcp47Tag(quint32 LocaleID) {
  const int index = indexOfLCID(LocaleID);
  return index < 0 ? QString() : localeTable()[index].Bcp47;
}

QString LanguageNativeName(const QString& Code) {
  const int index = indexOfCode(Code);
  return index < 0 ? QString() : fixedNames(index).Native;
}

// The result follows the user's locale and may change after SetUserLocaleOverride(), while the
// native and English names stay the same.
QString LanguageLocalName(const QString& Code) {
  const int index = indexOfCode(Code);
  return index < 0 ? QString() : localName(index);
}

QString LanguageEnglishName(const QString& Code) {
  const int index = indexOfCode(Code);
  return index < 0 ? QString() : fixedNames(index).English;
}

QString LanguageDisplayName(const QString& Code, bool IncludeExt) {
  if (Code.isEmpty())
    return QStringLiteral("n/a");
  // The three names go into one arg() call, which replaces the markers in a single pass, so a
  // percent sign within a name is not taken for a marker. Without the extension DES reads "Deutsch
  // (German)".
  if (IncludeExt)
    return QStringLiteral("%1 (%2: %3)")
        .arg(LanguageNativeName(Code), LanguageLocalName(Code), LanguageEnglishName(Code));
  return QStringLiteral("%1 (%2)").arg(LanguageNativeName(Code), LanguageEnglishName(Code));
}

// The LCID is always one from the table, since a locale that fits no row counts as 0x0409.
quint32 UserDefaultLocaleID() { return userLocale().LCID; }

// Uses the same matching as the user's locale, but neither reads nor changes the override or the
// cached result. "no_NO" becomes "nb-NO" and gives 0x0414; an empty text gives 0x0409.
quint32 PosixLocaleToLocaleID(const QString& PosixOrBcp47) { return localeIdOf(canonicalLocaleOf(PosixOrBcp47)); }

QString UserLocaleAbbrev() { return LocaleIDToLanguage(UserDefaultLocaleID()); }

// The texts run from the abbreviation over the native and local names to the English one, the
// order in which FindDefaultLangID() is declared to try them.
QStringList UserDefaultLocaleTexts() {
  const QString code = UserLocaleAbbrev();
  return {code, LanguageNativeName(code), LanguageLocalName(code), LanguageEnglishName(code)};
}

// Stores the text and nothing more; the next userLocale() call sees that it differs from Raw and
// resolves it. An empty text hands the choice back to the environment.
void SetUserLocaleOverride(const QString& PosixOrBcp47) { userLocaleOverride() = PosixOrBcp47; }
