// korvex-lng check --spelling: the spelling findings over the real German
// dictionary, in text and JSON, the language without a dictionary, and the
// personal word list the editor writes in the user's data folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "language/language.h"
#include "language/languagesmanager.h"
#include "spelling/hunspellchecker.h"
#include "spelling/spelldata.h"
#include "support/version.h"

namespace {

// The outcome of one korvex-lng run, with both streams decoded as UTF-8. check fills all three
// members, so the -1 only marks a value that was not set.
struct TSpellRun {
  int Status = -1;
  QString Out, Err;
};

// Fixture that saves a small language file whose only misspelling is the German "Dokumnet" in the
// first row, then runs the real program on it. The other rows hold an accelerator, a placeholder,
// markup and a reference, which must yield no finding.
class CliSpellingTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // A skip in SetUp also keeps the test body from running, so no test sees the empty File this
    // return leaves behind.
    if (FindDictionary(QStringLiteral("DEU"), {QStringLiteral("/usr/share/hunspell")}).isEmpty())
      GTEST_SKIP() << "hunspell-de-de is not installed (scripts/deps installs it)";
    ResetLanguagesManager();
    TLanguage lng;
    for (const char* code : {"DEU", "JPN"}) lng.AddLanguage(QString::fromLatin1(code));
    // ENU, DEU, JPN
    const char* const rows[][3] = {
        {"The document was saved.", "Das Dokumnet wurde gespeichert.", "\xe4\xbf\x9d\xe5\xad\x98"},
        {"&Open file",
         "&Datei \xc3\xb6"
         "ffnen",
         "\xe9\x96\x8b\xe3\x81\x8f(&O)"},
        {"%s files", "%s Dateien", "%s \xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab"},
        {"<link>Help</link>", "<link>Hilfe</link>", "<link>\xe3\x83\x98\xe3\x83\xab\xe3\x83\x97</link>"},
        {"Help", "!$!Ref!Form1.Item4.Caption", "!$!Ref!Form1.Item4.Caption"},
    };
    int n = 0;
    for (const auto& row : rows) {
      // Numbering starts at 1, so the rows become Form1.Item1.Caption to Form1.Item5.Caption. The
      // last row refers to Form1.Item4.Caption by name; a row inserted before it shifts the
      // numbers and changes what it points to.
      TLangItem* item = lng.Add(QStringLiteral("Form1.Item%1.Caption").arg(++n), false);
      item->SetName(item->Name());
      item->SetCaption(QStringLiteral("ENU"), QString::fromUtf8(row[0]));
      item->SetCaption(QStringLiteral("DEU"), QString::fromUtf8(row[1]));
      item->SetCaption(QStringLiteral("JPN"), QString::fromUtf8(row[2]));
    }
    File = Dir.filePath(QStringLiteral("texts.lng"));
    ASSERT_TRUE(lng.SaveToFile(File));
    ResetLanguagesManager();
  }

  // Runs the check command on File, which goes last as a full path, so text findings begin with
  // that path.
  TSpellRun check(const QStringList& AArgs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the personal word list of whoever runs the tests out of the result: a "Dokumnet"
    // listed there would hide the expected finding.
    env.insert(QStringLiteral("XDG_DATA_HOME"), Dir.filePath(QStringLiteral("data")));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVEX_LNG_BINARY), QStringList{QStringLiteral("check")} + AArgs + QStringList{File});
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
  }
  // The user's data folder of the editor and korvex-lng under the test's XDG_DATA_HOME.
  QString dataFolder() const { return Dir.filePath(QStringLiteral("data/Korvex-Labs/") + GetProductName()); }

  QTemporaryDir Dir;
  QString File;
};

TEST_F(CliSpellingTest, MisspeltWordIsOneInformationLineAndMarkupNone) {
  const TSpellRun plain = check({QStringLiteral("--languages"), QStringLiteral("DEU")});
  EXPECT_FALSE(plain.Out.contains(QLatin1String("#310")));
  // Restricting the run to DEU keeps the note about the missing Japanese dictionary off stderr,
  // which must be empty below. Status 0 shows that a spelling finding does not fail the command.
  const TSpellRun r = check({QStringLiteral("--spelling"), QStringLiteral("--languages"), QStringLiteral("DEU")});
  EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out.toStdString(),
            File.toStdString() +
                std::string(":1:1: [Info #310: texts.lng, DEU] Spelling: \"Dokumnet\" is not in the dictionary.\n"));
  EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
}

TEST_F(CliSpellingTest, JsonCarriesTheNumberAndLanguageWithoutDictionaryIsNamedOnce) {
  const TSpellRun r = check({QStringLiteral("--spelling"), QStringLiteral("--format"), QStringLiteral("json")});
  EXPECT_EQ(r.Status, 0);
  const QJsonArray findings =
      QJsonDocument::fromJson(r.Out.toUtf8()).object().value(QLatin1String("findings")).toArray();
  // Must stop the test on a mismatch, because at(0) below needs an element.
  ASSERT_EQ(findings.size(), 1) << r.Out.toStdString();
  const QJsonObject f = findings.at(0).toObject();
  EXPECT_EQ(f.value(QLatin1String("code")).toInt(), 310);
  EXPECT_EQ(f.value(QLatin1String("kind")).toString(), QStringLiteral("info"));
  EXPECT_EQ(f.value(QLatin1String("language")).toString(), QStringLiteral("DEU"));
  EXPECT_EQ(f.value(QLatin1String("row")).toInt(), 1);
  EXPECT_EQ(f.value(QLatin1String("column")).toInt(), 2);
  // All five rows have a Japanese text, yet the language may be named just once, not per row.
  EXPECT_EQ(r.Err.count(QLatin1String("JPN")), 1) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QLatin1String("no spelling dictionary for JPN")));
}

TEST_F(CliSpellingTest, WordOfThePersonalListIsNoLongerReported) {
  QString error;
  // The word has to be on disk before check starts the program, and under dataFolder(), which lies
  // below the XDG_DATA_HOME that check passes on.
  ASSERT_TRUE(
      AddPersonalWord(PersonalWordListPath(QStringLiteral("DEU"), dataFolder()), QStringLiteral("Dokumnet"), &error))
      << error.toStdString();
  const TSpellRun r = check({QStringLiteral("--spelling"), QStringLiteral("--languages"), QStringLiteral("DEU")});
  EXPECT_EQ(r.Status, 0);
  // "Dokumnet" was the sole finding, so accepting it leaves no output at all.
  EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
}

}  // namespace
