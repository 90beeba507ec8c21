/*
 * Checks the table of three-letter language codes and the lookups built on it: code to LCID and
 * back, LCID to BCP 47 tag, and the English, native and local names. Two tests walk the whole
 * table for consistency, while the others compare fixed codes or locale texts with expected
 * results. Local names and the default LCID depend on the user locale, which is process-wide state
 * taken from an override or, without one, from three environment variables. The fixture therefore
 * clears the override and puts the variables back around each test, and a test that expects a
 * particular local name sets the locale first.
 */
#include "language/locales.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <optional>

namespace {

// Saves and restores the locale environment and drops any override, so that
// each test starts from the same user locale.
class LocalesTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : kVars)
      saved_.insert(name, qEnvironmentVariableIsSet(name)
                              ? std::optional<QByteArray>(qgetenv(name))
                              : std::nullopt);
    // A null string clears the override, after which the environment decides;
    // UserLocaleFromEnvironment checks this.
    SetUserLocaleOverride(QString());
  }
  void TearDown() override {
    for (const char* name : kVars) {
      // QHash::value returns by value; the const reference keeps that temporary alive to the end
      // of the loop body.
      const std::optional<QByteArray>& value = saved_.value(name);
      if (value)
        qputenv(name, *value);
      else
        qunsetenv(name);
    }
    SetUserLocaleOverride(QString());
  }
  // Writes all three variables, so nothing inherited from the shell that started the tests can
  // take part. The values have an effect only while no override is set.
  static void setLocaleEnv(const char* LcAll, const char* LcMessages, const char* Lang) {
    qputenv("LC_ALL", LcAll);
    qputenv("LC_MESSAGES", LcMessages);
    qputenv("LANG", Lang);
  }
  // setLocaleEnv writes these same three. A variable added there must be added here too, or its
  // change outlives the test.
  static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // Keyed by variable name; nullopt marks one that was not set, which TearDown removes instead of
  // writing back as empty text.
  QHash<QByteArray, std::optional<QByteArray>> saved_;
};

// Each row serves as input to the lookups: its code must give its LCID, and that LCID must give
// back the code and the tag. A new table row is thus tested without being listed here.
TEST_F(LocalesTest, TableIsWellFormed) {
  const QVector<TLocaleInfo>& table = InstalledLocales();
  // Stops on a short table; with an empty one the loop below would pass without checking anything.
  ASSERT_GE(table.size(), 200);
  QSet<QString> codes;
  for (int i = 0; i < table.size(); ++i) {
    const TLocaleInfo& info = table[i];
    SCOPED_TRACE(info.Abbrev.toStdString());
    // Strictly ascending neighbours prove the order and the uniqueness of the LCIDs for the whole
    // table at once.
    if (i > 0) {
      EXPECT_LT(table[i - 1].LCID, info.LCID) << "ascending, no duplicate LCID";
    }
    ASSERT_EQ(info.Abbrev.size(), 3);
    // Only A to Z passes, so a lower-case letter in the table fails here even though the lookups
    // ignore case.
    for (QChar c : info.Abbrev)
      EXPECT_TRUE(c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    // The rows are ordered by LCID, not by code, so a repeated code need not be a neighbour; the
    // set remembers all codes seen so far.
    EXPECT_FALSE(codes.contains(info.Abbrev)) << "duplicate abbreviation";
    codes.insert(info.Abbrev);
    EXPECT_EQ(LanguageToLocaleID(info.Abbrev), info.LCID);
    EXPECT_EQ(LocaleIDToLanguage(info.LCID), info.Abbrev);
    EXPECT_EQ(LocaleBcp47Tag(info.LCID), info.Bcp47);
    // A tag ICU cannot parse or does not know leaves the English name at the code.
    const QString english = LanguageEnglishName(info.Abbrev);
    EXPECT_FALSE(english.isEmpty());
    EXPECT_NE(english, info.Abbrev) << info.Bcp47.toStdString();
  }
}

// Locales sharing a primary language ID (low 10 bits) are one language, except
// where Windows put several languages under one ID. Catches a mistyped LCID.
TEST_F(LocalesTest, PrimaryLanguageIdGroupsOneLanguage) {
  const QSet<quint32> mixedIds = {0x14 /* nb, nn */, 0x1A /* hr, sr, bs */, 0x2E /* hsb, dsb */,
                                  0x3B /* Sami */, 0x51 /* bo, dz */};
  QHash<quint32, QString> englishById;
  for (const TLocaleInfo& info : InstalledLocales()) {
    // For example, 0x0407 (DEU) and 0x0807 (DES) both mask to 0x007, so both must have the English
    // name German.
    const quint32 id = info.LCID & 0x3FF;
    if (mixedIds.contains(id))
      continue;
    const QString english = LanguageEnglishName(info.Abbrev);
    const auto it = englishById.constFind(id);
    // The first row met with an ID sets the name for the later ones. A failure is reported at a
    // later row even when the first one is the mistyped row.
    if (it == englishById.cend())
      englishById.insert(id, english);
    else
      EXPECT_EQ(english, *it) << info.Abbrev.toStdString();
  }
}

TEST_F(LocalesTest, CommonWindowsCodesArePresent) {
  const char* const codes[] = {
      "ENU", "ENG", "ENA", "ENC", "ENZ", "ENI", "ENS", "ENJ", "ENB", "ENL", "ENT", "ENW", "ENP",
      "DEU", "DES", "DEA", "DEL", "DEC", "FRA", "FRB", "FRC", "FRS", "FRL", "FRM", "ITA", "ITS",
      "ESN", "ESP", "ESM", "ESG", "ESC", "ESA", "ESD", "ESV", "ESO", "ESR", "ESS", "ESF", "ESL",
      "ESY", "ESZ", "ESB", "ESE", "ESH", "ESI", "ESU", "EST", "PTB", "PTG", "NLD", "NLB", "SVE",
      "SVF", "NOR", "NON", "DAN", "FIN", "ISL", "PLK", "CSY", "SKY", "HUN", "ROM", "RUS", "UKR",
      "BGR", "HRV", "SRB", "SRL", "SRN", "SRO", "SRM", "SRP", "SRQ", "SRS", "SLV", "ELL", "TRK",
      "HEB", "ARA", "ARE", "ARG", "ARH", "ARI", "ARJ", "ARK", "ARL", "ARM", "ARO", "ARQ", "ARS",
      "ART", "ARU", "ARY", "ARB", "FAR", "HIN", "THA", "VIT", "IND", "MSL", "MSB", "JPN", "KOR",
      "CHS", "CHT", "ZHH", "ZHI", "ZHM", "ETI", "LVI", "LTH", "CAT", "EUQ", "GLC", "AFK", "SQI",
      "HYE", "AZE", "AZC", "BEL", "BNG", "BNB", "BSB", "BSC", "KAT", "GUJ", "KDI", "KKZ", "KHM",
      "KYR", "LAO", "MKI", "MAR", "MON", "NEP", "PAN", "SIN", "SWK", "TAM", "TEL", "URD", "UZB",
      "UZC", "CYM", "IRE", "MLT"};
  // 0 is the answer for an unknown code, so this shows only that the code is in the table, not
  // that its LCID is the right one.
  for (const char* code : codes)
    EXPECT_NE(LanguageToLocaleID(QLatin1String(code)), 0u) << code;
}

// One code with its expected results. The names hold accented and non-Latin letters and are
// decoded as UTF-8; code and tag are plain ASCII.
struct TSpotCheck {
  const char* Code;
  quint32 LCID;
  const char* Bcp47;
  const char* English;
  const char* Native;
};

// Pins real values, which the walk over the table cannot do, as there a row only has to agree with
// itself. English and native names leave out the country: DEU and DES both give "German" and
// "Deutsch". Native names start with a capital where the script has one, so "Français" here but
// "français (Canada)" as a local name further down.
TEST_F(LocalesTest, SpotChecks) {
  const TSpotCheck cases[] = {
      {"ENU", 0x0409, "en-US", "English", "English"},
      {"ENG", 0x0809, "en-GB", "English", "English"},
      {"DEU", 0x0407, "de-DE", "German", "Deutsch"},
      {"DES", 0x0807, "de-CH", "German", "Deutsch"},
      {"FRA", 0x040C, "fr-FR", "French", "Français"},
      {"FRC", 0x0C0C, "fr-CA", "French", "Français"},
      {"ESN", 0x0C0A, "es-ES", "Spanish", "Español"},
      {"ESP", 0x040A, "es-ES-u-co-trad", "Spanish", "Español"},
      {"PTB", 0x0416, "pt-BR", "Portuguese", "Português"},
      {"CHS", 0x0804, "zh-CN", "Chinese", "中文"},
      {"CHT", 0x0404, "zh-TW", "Chinese", "中文"},
      {"ZHH", 0x0C04, "zh-HK", "Chinese", "中文"},
      {"SRL", 0x081A, "sr-Latn-CS", "Serbian", "Srpski"},
      {"SRB", 0x0C1A, "sr-Cyrl-CS", "Serbian", "Српски"},
      {"NOR", 0x0414, "nb-NO", "Norwegian Bokmål", "Norsk bokmål"},
      {"NON", 0x0814, "nn-NO", "Norwegian Nynorsk", "Norsk nynorsk"},
      {"RUS", 0x0419, "ru-RU", "Russian", "Русский"},
      {"ISL", 0x040F, "is-IS", "Icelandic", "Íslenska"},
      {"ZUL", 0x0435, "zu-ZA", "Zulu", "IsiZulu"},
      {"JPN", 0x0411, "ja-JP", "Japanese", "日本語"},
      // Georgian has no capital in running text; the first letter stays as written.
      {"KAT", 0x0437, "ka-GE", "Georgian", "ქართული"},
      {"ARU", 0x3801, "ar-AE", "Arabic", "العربية"},
      // ICU holds no Mohawk names in Mohawk: the code stands in.
      {"MWK", 0x047C, "moh-CA", "Mohawk", "MWK"},
  };
  for (const TSpotCheck& c : cases) {
    SCOPED_TRACE(c.Code);
    const QString code = QString::fromLatin1(c.Code);
    EXPECT_EQ(LanguageToLocaleID(code), c.LCID);
    EXPECT_EQ(LocaleIDToLanguage(c.LCID), code);
    EXPECT_EQ(LocaleBcp47Tag(c.LCID), QString::fromLatin1(c.Bcp47));
    EXPECT_EQ(LanguageEnglishName(code), QString::fromUtf8(c.English));
    EXPECT_EQ(LanguageNativeName(code), QString::fromUtf8(c.Native));
  }
}

TEST_F(LocalesTest, CodesAreComparedWithoutCase) {
  for (const char* code : {"deu", "Deu", "dEU"}) {
    SCOPED_TRACE(code);
    const QString c = QString::fromLatin1(code);
    EXPECT_EQ(LanguageToLocaleID(c), 0x0407u);
    EXPECT_EQ(LanguageNativeName(c), QStringLiteral("Deutsch"));
    EXPECT_EQ(LanguageEnglishName(c), QStringLiteral("German"));
    // The local name depends on the user locale, which this test leaves as it finds it, so it is
    // compared with the upper-case code's name instead of a fixed text.
    EXPECT_EQ(LanguageLocalName(c), LanguageLocalName(QStringLiteral("DEU")));
  }
}

TEST_F(LocalesTest, UnknownCodesAndIdentifiers) {
  // Near misses of ENU: a prefix, a longer text and a leading space. The whole code must match;
  // nothing is trimmed or completed.
  for (const char* code : {"XYZ", "EN", "ENUS", " ENU", ""}) {
    SCOPED_TRACE(code);
    const QString c = QString::fromLatin1(code);
    EXPECT_EQ(LanguageToLocaleID(c), 0u);
    EXPECT_TRUE(LanguageNativeName(c).isEmpty());
    EXPECT_TRUE(LanguageLocalName(c).isEmpty());
    EXPECT_TRUE(LanguageEnglishName(c).isEmpty());
  }
  // 0x0007 is the primary language ID shared by DEU (0x0407) and DES (0x0807). It finds neither,
  // since the LCID must match in full.
  for (quint32 id : {0x0000u, 0x0007u, 0x0C08u, 0xFFFFFFFFu}) {
    EXPECT_TRUE(LocaleIDToLanguage(id).isEmpty()) << id;
    EXPECT_TRUE(LocaleBcp47Tag(id).isEmpty()) << id;
  }
}

// The short form is "native (English)", the extended one "native (local: English)". Under de_DE,
// DES has the parts "Deutsch", "Deutsch (Schweiz)" and "German", which gives "Deutsch (Deutsch
// (Schweiz): German)". Only the empty code becomes "n/a"; an unknown one does not.
TEST_F(LocalesTest, DisplayNameForms) {
  SetUserLocaleOverride(QStringLiteral("de_DE.UTF-8"));
  struct {
    const char* Code;
    bool IncludeExt;
    const char* Expected;
  } const cases[] = {
      {"", false, "n/a"},
      {"", true, "n/a"},
      {"DEU", false, "Deutsch (German)"},
      {"DES", true, "Deutsch (Deutsch (Schweiz): German)"},
      {"frc", true, "Français (Französisch (Kanada): French)"},
      {"MWK", true, "MWK (Mohawk (Kanada): Mohawk)"},
      // No locale: all three names are empty, the frame stays.
      {"XYZ", false, " ()"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageDisplayName(QString::fromLatin1(c.Code), c.IncludeExt),
              QString::fromUtf8(c.Expected))
        << c.Code << " " << c.IncludeExt;
}

// The local name follows the UI locale at each call, although names are cached.
TEST_F(LocalesTest, LocalNameFollowsUserLocale) {
  // The modifier after the encoding matters: sr_RS with @latin gives the name in Latin script,
  // without it in Cyrillic. C and POSIX read as English.
  struct {
    const char* UserLocale;
    const char* Expected;
  } const cases[] = {
      {"de_DE.UTF-8", "Deutsch (Schweiz)"},
      {"fr_CA.UTF-8", "allemand (Suisse)"},
      {"C", "German (Switzerland)"},
      {"POSIX", "German (Switzerland)"},
      {"sr_RS.UTF-8@latin", "nemački (Švajcarska)"},
      {"sr_RS.UTF-8", "немачки (Швајцарска)"},
      // ICU cannot name languages in Mohawk: English stands in.
      {"moh_CA.UTF-8", "German (Switzerland)"},
  };
  for (const auto& c : cases) {
    SetUserLocaleOverride(QString::fromLatin1(c.UserLocale));
    EXPECT_EQ(LanguageLocalName(QStringLiteral("DES")), QString::fromUtf8(c.Expected)) << c.UserLocale;
    // Native and English names do not depend on the user locale and must stay the same in every
    // round.
    EXPECT_EQ(LanguageNativeName(QStringLiteral("DES")), QStringLiteral("Deutsch")) << c.UserLocale;
    EXPECT_EQ(LanguageEnglishName(QStringLiteral("DES")), QStringLiteral("German")) << c.UserLocale;
  }
}

// A locale with its own sort order is named as the desktop names it: the sort
// order alone after the country, not ICU's "key=value".
TEST_F(LocalesTest, SortOrderLocalesReadAsTheDesktopNamesThem) {
  // ESP has the tag es-ES-u-co-trad and ESN plain es-ES, so only ESP shows a sort order, and that
  // part is translated along with the rest.
  struct {
    const char* UserLocale;
    const char* Local;
  } const cases[] = {
      {"C", "Spanish (Spain, Traditional Sort)"},
      {"en_GB.UTF-8", "Spanish (Spain, Traditional Sort)"},
      {"de_DE.UTF-8", "Spanisch (Spanien, Traditionelle Sortierung)"},
      {"es_ES.UTF-8", "español (España, orden tradicional)"},
  };
  for (const auto& c : cases) {
    SetUserLocaleOverride(QString::fromLatin1(c.UserLocale));
    EXPECT_EQ(LanguageLocalName(QStringLiteral("ESP")), QString::fromUtf8(c.Local)) << c.UserLocale;
  }
  SetUserLocaleOverride(QStringLiteral("C"));
  EXPECT_EQ(LanguageDisplayName(QStringLiteral("ESP"), true),
            QString::fromUtf8("Español (Spanish (Spain, Traditional Sort): Spanish)"));
  // Locales without a sort order keep the usual pattern.
  EXPECT_EQ(LanguageDisplayName(QStringLiteral("ESN"), true), QString::fromUtf8("Español (Spanish (Spain): Spanish)"));
}

TEST_F(LocalesTest, UserDefaultLocaleFromLocaleText) {
  // A language with its country is matched first: de_CH gives 0x0807. Without a match for the
  // country, the language's default is used: de_BE gives 0x0407 and zh_US 0x0804. That default is
  // not simply the lowest LCID, as es gives 0x0C0A although 0x040A exists. An unknown language
  // gives 0x0409. The encoding and @euro change nothing, but @latin and @valencia pick another
  // locale. The older codes iw and sh are understood as well.
  struct {
    const char* UserLocale;
    quint32 LCID;
  } const cases[] = {
      {"de_DE.UTF-8", 0x0407},     {"de_CH.UTF-8", 0x0807},  {"de_AT@euro", 0x0C07},
      {"de", 0x0407},              {"de_BE.UTF-8", 0x0407},  {"en_GB.UTF-8", 0x0809},
      {"fr-CA", 0x0C0C},           {"C", 0x0409},            {"C.UTF-8", 0x0409},
      {"POSIX", 0x0409},           {"xx_YY.UTF-8", 0x0409},  {"zh_TW.UTF-8", 0x0404},
      {"zh_CN.UTF-8", 0x0804},     {"zh", 0x0804},           {"zh_HK.UTF-8", 0x0C04},
      {"sr_RS.UTF-8", 0x281A},     {"sr_RS@latin", 0x241A},  {"es_ES.UTF-8", 0x0C0A},
      {"es", 0x0C0A},              {"es_MX.UTF-8", 0x080A},  {"no_NO.UTF-8", 0x0414},
      {"nn_NO.UTF-8", 0x0814},     {"ca_ES.UTF-8", 0x0403},  {"ca_ES.UTF-8@valencia", 0x0803},
      {"uz_UZ.UTF-8", 0x0443},     {"pt", 0x0416},           {"iw_IL.UTF-8", 0x040D},
      {"sh_RS.UTF-8", 0x241A},     {"sw_TZ.UTF-8", 0x0441},  {"es_GQ.UTF-8", 0x0C0A},
      {"zh_US.UTF-8", 0x0804},
  };
  for (const auto& c : cases) {
    SetUserLocaleOverride(QString::fromLatin1(c.UserLocale));
    EXPECT_EQ(UserDefaultLocaleID(), c.LCID) << c.UserLocale;
    EXPECT_EQ(UserLocaleAbbrev(), LocaleIDToLanguage(c.LCID)) << c.UserLocale;
  }
}

// LC_ALL outranks LC_MESSAGES, which outranks LANG; empty values do not count.
TEST_F(LocalesTest, UserLocaleFromEnvironment) {
  setLocaleEnv("", "", "de_DE.UTF-8");
  EXPECT_EQ(UserDefaultLocaleID(), 0x0407u);
  setLocaleEnv("", "fr_FR.UTF-8", "de_DE.UTF-8");
  EXPECT_EQ(UserDefaultLocaleID(), 0x040Cu);
  // Local names use the same ranking: French from LC_MESSAGES, although LANG asks for German.
  EXPECT_EQ(LanguageLocalName(QStringLiteral("DEU")), QStringLiteral("allemand (Allemagne)"));
  setLocaleEnv("de_AT.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8");
  EXPECT_EQ(UserDefaultLocaleID(), 0x0C07u);
  // With all three empty the result is the same as for C: US English.
  setLocaleEnv("", "", "");
  EXPECT_EQ(UserDefaultLocaleID(), 0x0409u);
  EXPECT_EQ(LanguageLocalName(QStringLiteral("DEU")), QStringLiteral("German (Germany)"));
  // The override wins over the environment until it is cleared.
  setLocaleEnv("", "", "de_DE.UTF-8");
  // LANG still says de_DE under the override, so clearing it must bring 0x0407 back without the
  // variables being written again.
  SetUserLocaleOverride(QStringLiteral("it_IT"));
  EXPECT_EQ(UserDefaultLocaleID(), 0x0410u);
  SetUserLocaleOverride(QString());
  EXPECT_EQ(UserDefaultLocaleID(), 0x0407u);
}

// The order of the list is fixed: code, native name, local name, English name. The second and
// third can differ in their first letter, as "Français" and "français (Canada)" do.
TEST_F(LocalesTest, UserDefaultLocaleTexts) {
  SetUserLocaleOverride(QStringLiteral("de_DE.UTF-8"));
  EXPECT_EQ(UserDefaultLocaleTexts(),
            QStringList({"DEU", "Deutsch", "Deutsch (Deutschland)", "German"}));
  SetUserLocaleOverride(QStringLiteral("fr_CA.UTF-8"));
  EXPECT_EQ(UserDefaultLocaleTexts(),
            QStringList({"FRC", "Français", "français (Canada)", "French"}));
  SetUserLocaleOverride(QStringLiteral("C"));
  EXPECT_EQ(UserDefaultLocaleTexts(),
            QStringList({"ENU", "English", "English (United States)", "English"}));
}

}  // namespace
