// korvex-lng as a whole process: the demo project, output forms, exit
// statuses and error messages naming the file.

#include "clitest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using CliTest = DemoFolderTest;

// Walks files, then their languages, and returns the first match. The file is matched by the end
// of its path, the code exactly, including letter case. Without a match the result is an empty
// object whose counts read as 0 through toInt(), so it is the nonzero expectations that also prove
// the entry exists.
QJsonObject languageStats(const QJsonObject& root, const QString& file, const QString& code) {
  for (const QJsonValue f : root[QStringLiteral("files")].toArray())
    if (f[QStringLiteral("path")].toString().endsWith(file))
      for (const QJsonValue l : f[QStringLiteral("languages")].toArray())
        if (l[QStringLiteral("code")].toString() == code) return l.toObject();
  return {};
}

// Checks three runs: the project as JSON, one file as loaded, and one file as text. The figures
// come from the contents of examples/demo, so a change to those files means changing the counts
// here.
TEST_F(CliTest, StatsOfTheDemoProject) {
  const TRun r = lng({QStringLiteral("stats"), QStringLiteral("--format"), QStringLiteral("json"),
                      QStringLiteral("demo.tradux")});
  ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
  const QJsonObject root = QJsonDocument::fromJson(r.Out.toUtf8()).object();
  ASSERT_EQ(root[QStringLiteral("files")].toArray().size(), 4);
  EXPECT_TRUE(root[QStringLiteral("files")][0][QStringLiteral("path")].toString().endsWith(QStringLiteral("main.lng")));
  const QJsonObject fra = languageStats(root, QStringLiteral("main.lng"), QStringLiteral("FRA"));
  EXPECT_EQ(fra[QStringLiteral("items")].toInt(), 105);
  EXPECT_EQ(fra[QStringLiteral("unconfirmed")].toInt(), 1);
  EXPECT_EQ(languageStats(root, QStringLiteral("main.lng"), QStringLiteral("ITA"))[QStringLiteral("invalid")].toInt(), 1);
  EXPECT_EQ(languageStats(root, QStringLiteral("main.lng"), QStringLiteral("DEU"))[QStringLiteral("empty")].toInt(), 1);
  // The project's valid languages order every file's columns.
  QStringList codes;
  for (const QJsonValue l : root[QStringLiteral("files")][1][QStringLiteral("languages")].toArray())
    codes << l[QStringLiteral("code")].toString();
  EXPECT_EQ(codes.join(QLatin1Char(',')), QStringLiteral("ENU,DEU,FRA,ITA,ESP,NLD,JPN"));

  // main.lng is named directly here, not through demo.tradux. The one invalid ITA caption counted
  // above must drop to 0 with --as-loaded.
  const TRun loaded = lng({QStringLiteral("stats"), QStringLiteral("--as-loaded"), QStringLiteral("--format"),
                           QStringLiteral("json"), QStringLiteral("main.lng")});
  const QJsonObject asLoaded = QJsonDocument::fromJson(loaded.Out.toUtf8()).object();
  EXPECT_EQ(languageStats(asLoaded, QStringLiteral("main.lng"), QStringLiteral("ITA"))[QStringLiteral("invalid")].toInt(),
            0) << "loading alone does not evaluate placeholders";

  const TRun text = lng({QStringLiteral("stats"), QStringLiteral("main.lng")});
  // The line breaks at both ends pin the whole line, so an extra column fails the match. The
  // numbers agree with the JSON run: 105 items less 1 unconfirmed leaves 104 confirmed.
  EXPECT_TRUE(text.Out.contains(QRegularExpression(
      QStringLiteral("\\n  FRA  items 105  confirmed 104  unconfirmed 1  empty 0  invalid 0\\n"))))
      << text.Out.toStdString();
}

// Captions missing from an item, a code that differs from the list's only in
// letter case, an empty code (the reference language) and a comment line.
TEST_F(CliTest, StatsCountMissingAndOddlySpelledCaptions) {
  // In B.x neither value has a Cnt, and DEU is missing altogether; C.x spells its code "deu"; D.x
  // has a value with an empty code beside ENU. The table of cases below depends on these details.
  write(QStringLiteral("odd.lng"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Korvex_XML><DocumentProperties>"
        "<Title>Korvex Language File</Title><Version>02.00</Version></DocumentProperties>"
        "<Content><LanguageUnits><LanguageUnit><LanguageItems>"
        "<Item Name=\"A.x\"><Values><Val Lng=\"ENU\" Cnt=\"2\" Cap=\"a\"/><Val Lng=\"DEU\" Cnt=\"2\" Cap=\"b\"/>"
        "<Val Lng=\"FRA\" Cnt=\"1\" Cap=\"c\"/></Values></Item>"
        "<Item Name=\"B.x\"><Values><Val Lng=\"ENU\" Cap=\"\"/><Val Lng=\"FRA\" Cap=\"t\"/></Values></Item>"
        "<Item Name=\"// note\"/>"
        "<Item Name=\"C.x\"><Values><Val Lng=\"ENU\" Cnt=\"1\" Cap=\"x\"/><Val Lng=\"deu\" Cnt=\"1\" Cap=\"y\"/></Values></Item>"
        "<Item Name=\"D.x\"><Values><Val Lng=\"\" Cnt=\"3\" Cap=\"z\"/><Val Lng=\"ENU\" Cnt=\"3\" Cap=\"w\"/></Values></Item>"
        "</LanguageItems></LanguageUnit></LanguageUnits></Content></Korvex_XML>");
  const TRun r = lng({QStringLiteral("stats"), QStringLiteral("--as-loaded"), QStringLiteral("--format"),
                      QStringLiteral("json"), QStringLiteral("odd.lng")});
  ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
  const QJsonObject root = QJsonDocument::fromJson(r.Out.toUtf8()).object();
  struct TCase {
    const char* Code;
    int Confirmed, Unconfirmed, Empty;
  };
  // The rows fit one rule: a caption is confirmed when its Cnt equals that of ENU, with a missing
  // value or Cnt taken as 0. DEU is confirmed in A.x (2 and 2) and B.x (0 and 0) but not in C.x or
  // D.x, and empty in B.x, C.x and D.x, since "deu" does not count as DEU. FRA is unconfirmed in
  // A.x because 1 differs from 2. The empty code gives the same row as ENU.
  const TCase cases[] = {{"ENU", 4, 0, 1}, {"DEU", 2, 2, 3}, {"FRA", 1, 3, 2}, {"", 4, 0, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    const QJsonObject s = languageStats(root, QStringLiteral("odd.lng"), QString::fromLatin1(c.Code));
    // Five Item elements less the "// note" one. Confirmed and unconfirmed add up to these 4 in
    // each row, while empty is counted apart: FRA in C.x is both unconfirmed and empty.
    EXPECT_EQ(s[QStringLiteral("items")].toInt(), 4);
    EXPECT_EQ(s[QStringLiteral("confirmed")].toInt(), c.Confirmed);
    EXPECT_EQ(s[QStringLiteral("unconfirmed")].toInt(), c.Unconfirmed);
    EXPECT_EQ(s[QStringLiteral("empty")].toInt(), c.Empty);
  }
}

TEST_F(CliTest, ResaveChangesOnlyTheSaveInformation) {
  const QStringList files = {QStringLiteral("main.lng"), QStringLiteral("general.lng"), QStringLiteral("tools.lng")};
  // resave writes over its input, so the bytes must be taken before the run.
  QList<QByteArray> before;
  for (const QString& f : files) before << read(f);
  const TRun r = lng(QStringList{QStringLiteral("resave")} + files);
  ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
  // Removes the save date and a Version whose text begins with R. The format version, such as
  // 02.00, has no R and therefore stays in the comparison.
  const QRegularExpression info(QStringLiteral("<SaveDate>[^<]*</SaveDate>|<Version>R[0-9.]*</Version>"));
  for (int i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].toStdString());
    const QByteArray after = read(files[i]);
    // Without this check a resave that wrote nothing would pass the comparison below.
    EXPECT_NE(after, before[i]) << "the save date is new";
    EXPECT_EQ(QString::fromUtf8(after).remove(info), QString::fromUtf8(before[i]).remove(info));
  }
}

TEST_F(CliTest, ResaveRefusesAFileThatWasReadOnlyInPart) {
  // A.B holds two ENU values, while A.C after it is well formed. Saving after such a load could
  // lose items, so the program must refuse.
  const QByteArray dup =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Korvex_XML>\r\n<DocumentProperties>\r\n"
      "<Title>Korvex Language File</Title>\r\n<Version>02.00</Version>\r\n</DocumentProperties>\r\n<Content>\r\n"
      "<LanguageUnits>\r\n<LanguageUnit>\r\n<LanguageItems>\r\n"
      "<Item Name=\"A.B\"><Values><Val Lng=\"ENU\" Cap=\"1\"/><Val Lng=\"ENU\" Cap=\"2\"/></Values></Item>\r\n"
      "<Item Name=\"A.C\"><Values><Val Lng=\"ENU\" Cap=\"3\"/></Values></Item>\r\n"
      "</LanguageItems>\r\n</LanguageUnit>\r\n</LanguageUnits>\r\n</Content>\r\n</Korvex_XML>\r\n";
  write(QStringLiteral("dup.lng"), dup);
  const TRun r = lng({QStringLiteral("resave"), QStringLiteral("dup.lng")});
  EXPECT_EQ(r.Status, 2);
  EXPECT_TRUE(r.Err.contains(QStringLiteral("dup.lng"))) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("Duplicates not allowed"))) << r.Err.toStdString();
  // Compares exact bytes, with nothing cut out as in the resave test above: a refused file must
  // not even get a new save date.
  EXPECT_EQ(read(QStringLiteral("dup.lng")), dup);
}

TEST_F(CliTest, LoadErrorsNameTheFileAndTheOthersGoOn) {
  // Four inputs fail in different ways: XML that breaks off, a file that is never created, a newer
  // format version, and a single item without values. The good file comes last, so its report
  // shows that the run got past all of them.
  write(QStringLiteral("broken.lng"), "<Korvex_XML><DocumentProperties>");
  write(QStringLiteral("newer.lng"),
        "<?xml version=\"1.0\"?><Korvex_XML><DocumentProperties><Title>Korvex Language File</Title>"
        "<Version>02.01</Version></DocumentProperties></Korvex_XML>");
  write(QStringLiteral("nolang.lng"),
        "<?xml version=\"1.0\"?><Korvex_XML><DocumentProperties><Title>Korvex Language File</Title>"
        "<Version>02.00</Version></DocumentProperties><Content><LanguageUnits><LanguageUnit><LanguageItems>"
        "<Item Name=\"Only a comment\"/></LanguageItems></LanguageUnit></LanguageUnits></Content></Korvex_XML>");
  const TRun r = lng({QStringLiteral("stats"), QStringLiteral("broken.lng"), QStringLiteral("missing.lng"),
                      QStringLiteral("newer.lng"), QStringLiteral("nolang.lng"), QStringLiteral("tools.lng")});
  EXPECT_EQ(r.Status, 2);
  EXPECT_TRUE(r.Err.contains(QStringLiteral("broken.lng: invalid format"))) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("missing.lng: file not found")));
  EXPECT_TRUE(r.Err.contains(QStringLiteral("newer.lng: version mismatch (version expected 02.00, found 02.01)")));
  EXPECT_TRUE(r.Err.contains(QStringLiteral("nolang.lng: the file has no language")));
  // One line per failed file and nothing more on the error stream.
  EXPECT_EQ(r.Err.count(QLatin1Char('\n')), 4);
  EXPECT_TRUE(r.Out.contains(QStringLiteral("tools.lng:"))) << "the good file is still reported";
}

TEST_F(CliTest, ExportPascalNextToTheFile) {
  const TRun r = lng({QStringLiteral("export-pas"), QStringLiteral("messages.lng")});
  ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
  const QByteArray unit = read(QStringLiteral("messages.lng.pas"));
  // The first three bytes are the UTF-8 byte order mark. The "u" of "unit" is not a hex digit, so
  // it ends the \xBF escape; a letter from a to f there would be read as part of it.
  EXPECT_TRUE(unit.startsWith("\xEF\xBB\xBFunit messages;\r\ninterface\r\nconst\r\n"));
  // The line break and two spaces before the name and the space after it make this match a whole
  // identifier at the start of a line, not part of a longer one.
  EXPECT_TRUE(unit.contains("\r\n  slngErrFileNotFound "));
  EXPECT_TRUE(unit.endsWith("implementation\r\nend.\r\n"));
  const TRun o = lng({QStringLiteral("export-pas"), QStringLiteral("main.lng"), QStringLiteral("-o"),
                      QStringLiteral("out.pas")});
  EXPECT_EQ(o.Status, 0);
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("out.pas"))));
  // With -o the output goes only to the given name; the default, the input name plus ".pas", must
  // not appear as well.
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("main.lng.pas"))));
}

TEST_F(CliTest, UsageErrorsAndInformation) {
  // Status 2 is expected for no arguments, an unknown command, a missing file name, an unsupported
  // format, an unknown option and a second file for export-pas; the two information options give
  // 0.
  struct Case {
    QStringList args;
    int status;
  } cases[] = {
      {{}, 2},
      {{QStringLiteral("frobnicate"), QStringLiteral("x.lng")}, 2},
      {{QStringLiteral("stats")}, 2},
      {{QStringLiteral("stats"), QStringLiteral("--format"), QStringLiteral("xml"), QStringLiteral("main.lng")}, 2},
      {{QStringLiteral("stats"), QStringLiteral("--bogus"), QStringLiteral("main.lng")}, 2},
      {{QStringLiteral("export-pas"), QStringLiteral("main.lng"), QStringLiteral("tools.lng")}, 2},
      {{QStringLiteral("--help")}, 0},
      {{QStringLiteral("--version")}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const TRun r = lng(c.args);
    EXPECT_EQ(r.Status, c.status);
    // Load failures also exit with 2, so the usage text is what tells a wrong command line from a
    // bad file.
    if (c.status == 2) {
      EXPECT_TRUE(r.Err.contains(QStringLiteral("Usage: korvex-lng")));
    }
  }
  // Accepts either form of version text: two groups of four digits such as 1234.5678, with or
  // without a leading R, or a "(Build: " part.
  EXPECT_TRUE(lng({QStringLiteral("--version")}).Out.contains(QRegularExpression(QStringLiteral("R?\\d{4}\\.\\d{4}|\\(Build: "))));
}

}  // namespace
