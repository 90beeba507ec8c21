// Spelling per language over real dictionaries: misspelt words of captions,
// suggestions, words ignored for the session and the personal word list, and
// the spelling findings of the check.

#include <QFile>
#include <QFileInfo>

#include "grid/msglist.h"
#include "grid/stringgridlng.h"
#include "language/languagesmanager.h"
#include "spelling/spellfindings.h"
#include "spelltest.h"

namespace {

// Keeps the words in the order they were reported, repeats included, and drops their positions.
// The word is the one without its hot key marker.
QStringList misspelt(TSpelling& ASpelling, const QString& ALng, const QString& AText, bool AHotKey = true) {
  QStringList out;
  for (const TWordSpan& w : ASpelling.Misspelt(ALng, AText, AHotKey)) out.append(w.Word);
  return out;
}

TEST_F(SpellingTest, MisspeltWordIsFoundWithItsSuggestion) {
  auto s = spelling();
  EXPECT_EQ(misspelt(*s, QStringLiteral("DEU"), QStringLiteral("Das Dokumnet wurde gespeichert.")),
            QStringList{QStringLiteral("Dokumnet")});
  EXPECT_TRUE(s->Suggestions(QStringLiteral("DEU"), QStringLiteral("Dokumnet")).contains(QStringLiteral("Dokument")));
  EXPECT_LE(s->Suggestions(QStringLiteral("DEU"), QStringLiteral("Dokumnet")).size(), 6);
  // The same word is right in another language's dictionary and wrong in German.
  EXPECT_TRUE(misspelt(*s, QStringLiteral("ENU"), QStringLiteral("Open the document")).isEmpty());
  // Each of the three words counts, so the language passed in picks the dictionary, not the text.
  EXPECT_EQ(misspelt(*s, QStringLiteral("DEU"), QStringLiteral("Open the document")).size(), 3);
}

TEST_F(SpellingTest, MarkupOfCaptionsIsNoWord) {
  auto s = spelling();
  // One of the references holds "Dokumnet" on purpose: if it were checked as text, this case would
  // fail. The first literal is broken because the "ff" after the hex escape would be read as part
  // of it.
  for (const char* text : {"&Datei \xc3\xb6"
                           "ffnen",
                           "%s Dateien", "<link>Hilfe</link>", "!$!Ref!*slngDefOKCap", "!$!ShRef!Dokumnet.Caption",
                           "%1:d von %0:s Dateien", "_EMPTY_", "Zeile\r\nzwei", "Speichern unter...\\nOK"})
    EXPECT_TRUE(misspelt(*s, QStringLiteral("DEU"), QString::fromUtf8(text)).isEmpty()) << text;
  // Without hot keys (a hint's item) "&" parts words.
  EXPECT_EQ(misspelt(*s, QStringLiteral("DEU"), QStringLiteral("\u00D6&ffnen"), false).size(), 1);
  EXPECT_TRUE(misspelt(*s, QStringLiteral("DEU"), QStringLiteral("\u00D6&ffnen"), true).isEmpty());
}

TEST_F(SpellingTest, LanguageWithoutDictionaryIsNamedOnceAndHasNoMisspeltWords) {
  auto s = spelling();
  QStringList named;
  // Set before the first check, so that the first use of Japanese is heard. Three calls ask for
  // Japanese below and the handler must still run once; German, which has a dictionary, must not
  // be named.
  s->OnMissingDictionary = [&](const QString& ALng) { named.append(ALng); };
  EXPECT_TRUE(misspelt(*s, QStringLiteral("JPN"), QStringLiteral("xyzzy qwrtz")).isEmpty());
  EXPECT_FALSE(s->HasDictionary(QStringLiteral("JPN")));
  EXPECT_TRUE(s->Suggestions(QStringLiteral("JPN"), QStringLiteral("xyzzy")).isEmpty());
  EXPECT_TRUE(s->HasDictionary(QStringLiteral("DEU")));
  EXPECT_EQ(named, QStringList{QStringLiteral("JPN")});
  EXPECT_EQ(s->MissingDictionaries(), QStringList{QStringLiteral("JPN")});
}

TEST_F(SpellingTest, IgnoredWordsLastTheSessionAddedWordsStay) {
  const QString text = QStringLiteral("Korvexwort, Zorbelwurf");
  {
    // This speller ends with the block, so the one made after it can know only what reached the
    // disk.
    auto s = spelling();
    EXPECT_EQ(misspelt(*s, QStringLiteral("DEU"), text).size(), 2);
    s->Ignore(QStringLiteral("Zorbelwurf"));
    QString error;
    ASSERT_TRUE(s->AddToDictionary(QStringLiteral("DEU"), QStringLiteral("Korvexwort"), &error)) << error.toStdString();
    // Known at once, also for a text met before.
    EXPECT_TRUE(misspelt(*s, QStringLiteral("DEU"), text).isEmpty());
    // Ignored in every language; added only to German's list.
    EXPECT_EQ(misspelt(*s, QStringLiteral("FRA"), text), QStringList{QStringLiteral("Korvexwort")});
    // Adding a word that is already in the list succeeds and writes no second line; the file is
    // read below to prove it.
    ASSERT_TRUE(s->AddToDictionary(QStringLiteral("DEU"), QStringLiteral("Korvexwort"), &error));
  }
  QFile list(Dir.filePath(QStringLiteral("spelling/DEU.txt")));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(list.readAll(), QByteArray("Korvexwort\n"));  // once, however often it was added
  auto next = spelling();
  // The new speller reads the added word from the list, while the ignored one was kept in memory
  // alone and is misspelt again.
  EXPECT_EQ(misspelt(*next, QStringLiteral("DEU"), text), QStringList{QStringLiteral("Zorbelwurf")});
}

TEST_F(SpellingTest, PersonalListThatCannotBeWrittenIsNamedAndStaysAsItWas) {
  // A file where the list's folder should be: the folder cannot be made (also as root).
  writeFile(Dir.filePath(QStringLiteral("blocked")), "not a folder");
  // The speller is given the path of a plain file as its folder, so nothing can be created beneath
  // it.
  TSpelling s(HunspellCheckerFactory({kSystemDictionaries}), Dir.filePath(QStringLiteral("blocked")));
  QString error;
  EXPECT_FALSE(s.AddToDictionary(QStringLiteral("DEU"), QStringLiteral("Korvexwort"), &error));
  EXPECT_TRUE(error.contains(QLatin1String("DEU.txt"))) << error.toStdString();
  // After the failed write the word stays unknown in this session too, so memory and disk do not
  // disagree.
  EXPECT_EQ(misspelt(s, QStringLiteral("DEU"), QStringLiteral("Korvexwort")).size(), 1);
  // An existing list keeps its words when one more is added.
  writeFile(Dir.filePath(QStringLiteral("spelling/FRA.txt")), "Zorbel");
  auto t = spelling();
  ASSERT_TRUE(t->AddToDictionary(QStringLiteral("FRA"), QStringLiteral("Korvex\u00E9"), &error));
  QFile list(Dir.filePath(QStringLiteral("spelling/FRA.txt")));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // The old list had no line end after "Zorbel". One has to be put in before the new word, or the
  // two would run together as one entry.
  EXPECT_EQ(QString::fromUtf8(list.readAll()), QStringLiteral("Zorbel\nKorvex\u00E9\n"));
}

TEST_F(SpellingTest, UnreadablePersonalListIsNamedAndTheDictionaryStillWorks) {
  // A folder where the list should be: it cannot be read (also as root).
  ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("spelling/DEU.txt"))));
  auto s = spelling();
  QStringList warnings;
  // The handler is attached after the speller was made and still gets the warning, so the warning
  // has to come with the first use, not from the constructor.
  s->OnWarning = [&](const QString& AMessage) { warnings.append(AMessage); };
  EXPECT_EQ(misspelt(*s, QStringLiteral("DEU"), QStringLiteral("Das Dokumnet")), QStringList{"Dokumnet"});
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings.first().contains(QLatin1String("spelling/DEU.txt"))) << warnings.first().toStdString();
  QString error;
  // Adding fails as well and names the list, although checking against the dictionary went on
  // without it.
  EXPECT_FALSE(s->AddToDictionary(QStringLiteral("DEU"), QStringLiteral("Dokumnet"), &error));
  EXPECT_TRUE(error.contains(QLatin1String("DEU.txt"))) << error.toStdString();
}

class SpellingFindingsTest : public SpellingTest {
protected:
  void SetUp() override {
    // A skip in the base returns from the base's SetUp only, so the reset below still runs.
    // Googletest then leaves out the test body but calls TearDown.
    SpellingTest::SetUp();
    ResetLanguagesManager();
  }
  void TearDown() override {
    // The grid goes before the reset, so that it does not outlive the languages state it was built
    // under.
    Grid.reset();
    ResetLanguagesManager();
  }
  // One item per caption row: "ENU" text, "DEU" text.
  TStringGridLng& grid(const std::vector<std::pair<QString, QString>>& ARows) {
    auto lng = std::make_unique<TLanguageEx>();
    lng->AddLanguage(QStringLiteral("DEU"));
    lng->AddLanguage(QStringLiteral("JPN"));
    int n = 0;
    for (const auto& [enu, deu] : ARows) {
      // Counted from 1, so the item's number is its grid row, and a caption can refer to another
      // row by name, such as Form1.Item4.
      TLangItem* item = lng->Add(QStringLiteral("Form1.Item%1.Caption").arg(++n), false);
      item->SetName(item->Name());
      item->SetCaption(QStringLiteral("ENU"), enu);
      item->SetCaption(QStringLiteral("DEU"), deu);
      item->SetCaption(QStringLiteral("JPN"), QStringLiteral("\u958B\u304F"));
    }
    Grid = std::make_unique<TStringGridLng>();
    Grid->SetLanguage(std::move(lng));
    // The file need not exist: the name is used in the messages, and there without its folder.
    Grid->SetFileName(QStringLiteral("/some/folder/demo.lng"));
    Grid->ShowAllLanguages();
    return *Grid;
  }
  std::unique_ptr<TStringGridLng> Grid;
};

TEST_F(SpellingFindingsTest, EachMisspeltWordIsOneInformationFindingAtItsCell) {
  TStringGridLng& g = grid({{QStringLiteral("Open the document"), QStringLiteral("Das Dokumnet \u00F6ffnen")},
                            {QStringLiteral("&Open file"), QStringLiteral("&Datei \u00F6ffnen")},
                            {QStringLiteral("%s files"), QStringLiteral("%s Dateien")},
                            {QStringLiteral("<link>Help</link>"), QStringLiteral("<link>Hilfe</link>")},
                            {QStringLiteral("Help"), QStringLiteral("!$!Ref!Form1.Item4.Caption")},
                            {QStringLiteral("Teh file"), QStringLiteral("Dokumnet und Zorbelwurf, Dokumnet")}});
  auto s = spelling();
  TMsgList list;
  // Row 1 gives "Dokumnet"; row 6 gives "Teh" in English, then "Dokumnet" and "Zorbelwurf" in
  // German. The second "Dokumnet" of that cell adds nothing, and rows 2 to 5 hold only known
  // words, markup and a reference, so the sum is 4.
  EXPECT_EQ(AddSpellingFindings(g, *s, &list), 4);
  ASSERT_EQ(list.Count(), 4);
  const QString row1 = QStringLiteral(
      "[Info #310: demo.lng, DEU] Spelling: \"Dokumnet\" is not in the dictionary.\rDouble click this line to locate.");
  EXPECT_EQ(list.At(0)->Msg, row1);
  EXPECT_EQ(list.At(0)->MType, msInfo);
  EXPECT_EQ(list.At(0)->Obj, &g);
  // Info1 is the row and Info2 the column: 1 for ENU, 2 for DEU. A double click finds the cell by
  // them.
  EXPECT_EQ(std::make_pair(list.At(0)->Info1, list.At(0)->Info2), std::make_pair(1, 2));
  EXPECT_TRUE(list.At(1)->Msg.startsWith(QLatin1String("[Info #310: demo.lng, ENU] Spelling: \"Teh\"")));
  // The English cell of row 6 comes before its German one: findings run row by row, and by column
  // within a row.
  EXPECT_EQ(std::make_pair(list.At(1)->Info1, list.At(1)->Info2), std::make_pair(6, 1));
  EXPECT_TRUE(list.At(3)->Msg.contains(QLatin1String("\"Zorbelwurf\"")));
  // One row, one column, as a single-cell check asks.
  TMsgList cell;
  EXPECT_EQ(AddSpellingFindings(g, *s, &cell, 6, 2), 2);
  // Without a list the findings are only counted, and column -1 stands for the whole row.
  EXPECT_EQ(AddSpellingFindings(g, *s, nullptr, 2, -1), 0);
  EXPECT_EQ(s->MissingDictionaries(), QStringList{QStringLiteral("JPN")});
}

TEST_F(SpellingFindingsTest, VerifyGridAddsSpellingToTheChecksOnlyWhenAsked) {
  TStringGridLng& g = grid({{QStringLiteral("Document"), QStringLiteral("Dokumnet")}});
  TMsgList without, with;
  EXPECT_TRUE(VerifyGrid(g, &without, nullptr));
  auto s = spelling();
  EXPECT_FALSE(VerifyGrid(g, &with, s.get()));
  // Compared with the run without a speller, so that messages of the other checks do not matter.
  ASSERT_EQ(with.Count(), without.Count() + 1);
  // A word added to the personal list is no longer a finding.
  ASSERT_TRUE(s->AddToDictionary(QStringLiteral("DEU"), QStringLiteral("Dokumnet")));
  TMsgList after;
  // The same speller has already judged this word wrong, so an earlier verdict must not outlive
  // the addition.
  EXPECT_TRUE(VerifyGrid(g, &after, s.get()));
}

}  // namespace
