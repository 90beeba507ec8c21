// The Hunspell backend on the system's dictionaries: from a language code to
// its dictionary, words and suggestions, and a dictionary in an 8-bit set.

#include <QStringList>

#include "spelltest.h"

namespace {

// The lists are compared in order: the name with a region comes before the bare language, as in
// "de_DE", "de". Lower-case "deu" gives the same names as "DEU", and an unknown code gives an
// empty list, not a guess.
TEST(HunspellDictionaries, LanguageCodesGoThroughTheLocaleTable) {
  const struct {
    const char* Code;
    QStringList Names;
  } cases[] = {
      {"DEU", {"de_DE", "de"}}, {"FRA", {"fr_FR", "fr"}}, {"ESP", {"es_ES", "es"}}, {"ENU", {"en_US", "en"}},
      {"NLD", {"nl_NL", "nl"}}, {"deu", {"de_DE", "de"}}, {"JPN", {"ja_JP", "ja"}}, {"XYZ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(DictionaryNamesFor(QString::fromLatin1(c.Code)), c.Names) << c.Code;
}

TEST_F(SpellingTest, DictionariesAreFoundInTheUsersFolderFirstThenBySameLanguage) {
  for (const char* code : {"DEU", "FRA", "ITA", "ESP", "NLD", "ENU"})
    EXPECT_FALSE(FindDictionary(QString::fromLatin1(code), {kSystemDictionaries}).isEmpty()) << code;
  // Japanese has names in the table above but no dictionary here: names alone must not yield a
  // path.
  EXPECT_TRUE(FindDictionary(QStringLiteral("JPN"), {kSystemDictionaries}).isEmpty());

  const QString own = Dir.filePath(QStringLiteral("hunspell"));
  writeFile(own + QStringLiteral("/de_DE.aff"), "SET UTF-8\n");
  writeFile(own + QStringLiteral("/de_DE.dic"), "1\nWort\n");
  // The system folder has a German dictionary too, or SetUp would have skipped the test, so only
  // the order of the folders decides in favour of the own one.
  EXPECT_EQ(FindDictionary(QStringLiteral("DEU"), {own, kSystemDictionaries}), own + QStringLiteral("/de_DE.aff"));
  // Swiss German has no dictionary of its own here: another German one stands in.
  const QString des = FindDictionary(QStringLiteral("DES"), {kSystemDictionaries});
  // Just the "de_" prefix is compared, since the installed dictionaries decide which German one is
  // found.
  EXPECT_TRUE(QFileInfo(des).fileName().startsWith(QLatin1String("de_"))) << des.toStdString();
  // An .aff without its .dic is no dictionary.
  const QString half = Dir.filePath(QStringLiteral("half"));
  writeFile(half + QStringLiteral("/fr_FR.aff"), "SET UTF-8\n");
  // The system folder is left out of the search, as its French dictionary would hide the result
  // for the half pair.
  EXPECT_TRUE(FindDictionary(QStringLiteral("FRA"), {half}).isEmpty());
}

TEST_F(SpellingTest, GermanDictionaryKnowsWordsAndSuggests) {
  std::unique_ptr<TSpellChecker> de = OpenHunspellChecker(FindDictionary(QStringLiteral("DEU"), {kSystemDictionaries}));
  ASSERT_TRUE(de);
  EXPECT_TRUE(de->Check(QStringLiteral("Dokument")));
  EXPECT_TRUE(de->Check(QStringLiteral("\u00F6ffnen")));
  EXPECT_FALSE(de->Check(QStringLiteral("Dokumnet")));
  const QStringList s = de->Suggest(QStringLiteral("Dokumnet"), 6);
  EXPECT_TRUE(s.contains(QStringLiteral("Dokument"))) << s.join(QLatin1Char(',')).toStdString();
  EXPECT_LE(s.size(), 6);
  // The limit cuts the list: the same word that may give up to six suggestions gives exactly one
  // here.
  EXPECT_EQ(de->Suggest(QStringLiteral("Dokumnet"), 1).size(), 1);
  de->AddWord(QStringLiteral("Korvexwort"));
  EXPECT_TRUE(de->Check(QStringLiteral("Korvexwort")));
}

TEST_F(SpellingTest, EightBitDictionaryIsReadInItsOwnSet) {
  // A Latin-1 dictionary: "Grüße" and "Straße" stored as ISO 8859-1 bytes.
  writeFile(Dir.filePath(QStringLiteral("de_AT.aff")), "SET ISO8859-1\nTRY esitrnaoudl\xfc\xdf\n");
  // The first line of a .dic is its number of words. The literals are broken before "e" because a
  // hex escape takes every hex digit that follows: "\xdfe" would be one escape, not the byte DF
  // and a letter.
  writeFile(Dir.filePath(QStringLiteral("de_AT.dic")),
            "2\nGr\xfc\xdf"
            "e\nStra\xdf"
            "e\n");
  std::unique_ptr<TSpellChecker> at = OpenHunspellChecker(Dir.filePath(QStringLiteral("de_AT.aff")));
  ASSERT_TRUE(at);
  EXPECT_TRUE(at->Check(QStringLiteral("Gr\u00FC\u00DFe")));
  EXPECT_TRUE(at->Check(QStringLiteral("Stra\u00DFe")));
  // Plain letters do not match the stored umlaut and sharp s.
  EXPECT_FALSE(at->Check(QStringLiteral("Grusse")));
  // A character the set cannot hold makes the word unknown, never a look-alike.
  EXPECT_FALSE(at->Check(QStringLiteral("Gr\u00FC\u00DFe\u20AC")));
  EXPECT_TRUE(at->Suggest(QStringLiteral("Gr\u00FC\u00DFe\u20AC"), 6).isEmpty());
  // Suggestions come back from Latin-1 as Unicode, so the sharp s compares equal to U+00DF.
  EXPECT_TRUE(at->Suggest(QStringLiteral("Strase"), 6).contains(QStringLiteral("Stra\u00DFe")));
  // An added word takes the opposite way, from Unicode into the dictionary's set, and must be
  // found again by the same conversion.
  at->AddWord(QStringLiteral("F\u00F6hn"));
  EXPECT_TRUE(at->Check(QStringLiteral("F\u00F6hn")));
}

TEST_F(SpellingTest, MissingFilesAreNamed) {
  QString error;
  EXPECT_FALSE(OpenHunspellChecker(Dir.filePath(QStringLiteral("xx_XX.aff")), &error));
  EXPECT_TRUE(error.contains(QLatin1String("xx_XX.aff"))) << error.toStdString();
  writeFile(Dir.filePath(QStringLiteral("yy.aff")), "SET UTF-8\n");
  // The .aff now exists, so the message has to name the other half of the pair. The error string
  // still holds the first message, which lacks "yy.dic", so it must be set anew.
  EXPECT_FALSE(OpenHunspellChecker(Dir.filePath(QStringLiteral("yy.aff")), &error));
  EXPECT_TRUE(error.contains(QLatin1String("yy.dic"))) << error.toStdString();
}

}  // namespace
