// korvex-lng check, import and export-xlsx as whole processes on the demo project.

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

using CliGridTest = DemoFolderTest;

// The demo project carries known faults, and the exit status is 1 as soon as a finding is of the
// error kind. Besides the number of findings, the test fixes the line form, path:line:column:
// [kind ...] text, and the sorting by kind. It then picks single findings out of the output by
// their exact position and wording.
TEST_F(CliGridTest, CheckOfTheDemoProjectFindsThePlantedFaultsInOrder) {
  const TRun r = lng({QStringLiteral("check"), QStringLiteral("demo.tradux")});
  EXPECT_EQ(r.Status, 1) << r.Err.toStdString();
  // Skipping empty parts drops the piece after the final newline, so the size counts findings
  // alone.
  const QStringList lines = r.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 37) << r.Out.toStdString();
  // Group 4 is the whole message from its bracket on, and group 5, nested in it, is the bare kind
  // that the loop ranks.
  const QRegularExpression form(QStringLiteral("^(.*\\.lng):(\\d+):(\\d+): (\\[(Error|Warning|Info)[^\\]]*\\] .*)$"));
  // Starts above the highest rank, so the first line passes whatever its kind is.
  int lastKind = 3;
  for (const QString& line : lines) {
    const QRegularExpressionMatch m = form.match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    // Ranks Error 2, Warning 1 and Info 0; the sequence may stay level or fall. A warning after an
    // information line would compare 1 with 0 and fail.
    const int kind = m.captured(5) == QLatin1String("Error") ? 2 : (m.captured(5) == QLatin1String("Warning") ? 1 : 0);
    EXPECT_LE(kind, lastKind) << "errors, then warnings, then information";
    lastKind = kind;
    EXPECT_FALSE(line.contains(QLatin1Char('\r')));
    EXPECT_FALSE(line.contains(QStringLiteral("Double click")));
  }
  EXPECT_TRUE(lines.first().endsWith(QStringLiteral("main.lng:83:2: [Error #101: main.lng, DEU] Field must not be empty!")));
  EXPECT_TRUE(r.Out.contains(QStringLiteral(
      "dialogs.lng:25:3: [Error #112: dialogs.lng, FRA] Invalid reference recursion: Tag refers onto itself!")));
  // This finding belongs to no language: its bracket names none and its column is 0, whereas the
  // DEU and FRA findings carry columns 2 and 3.
  EXPECT_TRUE(r.Out.contains(QStringLiteral("tools.lng:46:0: [Warning: tools.lng] Field name invalid")));
  EXPECT_TRUE(r.Out.contains(QStringLiteral(
      "main.lng:2:3: [Info #301: main.lng, FRA] 1 items detected, which are not translated/confirmed yet. "
      "<Ctrl+F3> locates next item.")));
}

// The languages are asked for out of order and with a code the file does not have, to show that
// the selection filters but does not dictate the order: JPN,ENU,XXX comes back as ENU, JPN.
TEST_F(CliGridTest, CheckJsonAndLanguageSelection) {
  const TRun r = lng({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json"),
                      QStringLiteral("--languages"), QStringLiteral("JPN,ENU,XXX"), QStringLiteral("main.lng")});
  // Findings below the error kind leave the status at 0; the list checked further down is not
  // empty.
  EXPECT_EQ(r.Status, 0) << "no error-kind finding in ENU and JPN of main.lng: " << r.Out.toStdString();
  // Output that is not JSON gives an empty object here, and missing keys give empty values, so a
  // broken reply shows up as failed comparisons and not as a crash.
  const QJsonObject root = QJsonDocument::fromJson(r.Out.toUtf8()).object();
  const QJsonObject file = root[QStringLiteral("files")][0].toObject();
  EXPECT_EQ(file[QStringLiteral("languages")].toArray(), (QJsonArray{QStringLiteral("ENU"), QStringLiteral("JPN")}))
      << "ordered by the valid languages (here the general unit's); codes the file lacks are skipped";
  EXPECT_EQ(file[QStringLiteral("items")].toInt(), 119);
  const QJsonArray findings = root[QStringLiteral("findings")].toArray();
  ASSERT_FALSE(findings.isEmpty());
  const QJsonObject f = findings[0].toObject();
  EXPECT_EQ(f[QStringLiteral("kind")].toString(), QStringLiteral("info"));
  EXPECT_EQ(f[QStringLiteral("code")].toInt(), 302);
  EXPECT_EQ(f[QStringLiteral("language")].toString(), QStringLiteral("JPN"));
  // Columns count the selected languages only: with ENU and JPN shown, JPN is the second.
  EXPECT_EQ(f[QStringLiteral("column")].toInt(), 2);
}

// The returned file differs from its target in the case of its name, TOOLS.lng against tools.lng,
// and the caption must still arrive. A second source that does not exist is named on stderr
// without turning the status into a failure.
TEST_F(CliGridTest, ImportBringsBackOneLanguage) {
  QDir(Dir.path()).mkdir(QStringLiteral("returned"));
  // A translator's copy of tools.lng with one German caption changed.
  QByteArray returned = read(QStringLiteral("tools.lng"));
  // Keeps the original bytes: the insert below detaches the edited array from this copy.
  const QByteArray before = returned;
  const int at = int(returned.indexOf("Lng=\"DEU\" Cnt=\"1\" Cap=\""));
  // A marker that is not found gives -1, and the insert would then damage some other place of the
  // file.
  ASSERT_GT(at, 0);
  // Inserts right behind the opening quote, so that Cap="X" becomes Cap="NEU X" and exactly one
  // caption differs.
  returned.insert(at + int(strlen("Lng=\"DEU\" Cnt=\"1\" Cap=\"")), "NEU ");
  {
    // The block closes the file, which flushes its buffer, before the tool reads it.
    QFile f(path(QStringLiteral("returned/TOOLS.lng")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(returned);
  }
  const TRun r = lng({QStringLiteral("import"), QStringLiteral("--language"), QStringLiteral("DEU"),
                      QStringLiteral("demo.tradux"), QStringLiteral("--from"), QStringLiteral("returned/TOOLS.lng"),
                      QStringLiteral("returned/unknown.lng")});
  EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains(QRegularExpression(QStringLiteral("tools\\.lng: 1 captions imported\\n"))))
      << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains(QRegularExpression(QStringLiteral("main\\.lng: 0 captions imported\\n"))));
  EXPECT_TRUE(r.Err.contains(QStringLiteral("unknown.lng"))) << r.Err.toStdString();
  EXPECT_TRUE(read(QStringLiteral("tools.lng")).contains("Cap=\"NEU "));
  EXPECT_NE(read(QStringLiteral("tools.lng")), before);
  // No copy of main.lng was taken before the run, so the example in the source tree serves as the
  // reference.
  QFile demoMain(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo/main.lng"));
  ASSERT_TRUE(demoMain.open(QIODevice::ReadOnly));
  EXPECT_EQ(read(QStringLiteral("main.lng")), demoMain.readAll()) << "an unchanged target is not written";
}

TEST_F(CliGridTest, ImportNeverWritesATargetReadInPart) {
  // Reading stops at the second ENU of A.B: A.C is never read, and saving the
  // file would lose it.
  const auto lngFile = [](const char* AItems) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Korvex_XML>\r\n"
                      "<DocumentProperties>\r\n<Title>Korvex Language File</Title>\r\n<Version>02.00</Version>\r\n"
                      "</DocumentProperties>\r\n<Content>\r\n<LanguageUnits>\r\n<LanguageUnit>\r\n"
                      "<UnitID>dup</UnitID>\r\n<LanguageItems>\r\n") +
           AItems + "</LanguageItems>\r\n</LanguageUnit>\r\n</LanguageUnits>\r\n</Content>\r\n</Korvex_XML>\r\n";
  };
  // Kept in a variable because the same bytes are the expected content after the run.
  const QByteArray dup = lngFile(
      "<Item Name=\"A.A\"><Values><Val Lng=\"ENU\" Cap=\"One\"/><Val Lng=\"DEU\" Cap=\"Eins\"/></Values></Item>\r\n"
      "<Item Name=\"A.B\"><Values><Val Lng=\"ENU\" Cap=\"1\"/><Val Lng=\"ENU\" Cap=\"2\"/></Values></Item>\r\n"
      "<Item Name=\"A.C\"><Values><Val Lng=\"ENU\" Cap=\"3\"/></Values></Item>\r\n");
  write(QStringLiteral("dup.lng"), dup);
  QDir(Dir.path()).mkdir(QStringLiteral("returned"));
  // Its DEU caption "Eins!" differs from the target's "Eins", so the import has a real change to
  // refuse; with equal texts the target would stay untouched anyway.
  write(QStringLiteral("returned/dup.lng"),
        lngFile("<Item Name=\"A.A\"><Values><Val Lng=\"ENU\" Cap=\"One\"/><Val Lng=\"DEU\" Cnt=\"1\" "
                "Cap=\"Eins!\"/></Values></Item>\r\n"));
  // The other target of the same run still takes its import.
  QByteArray tools = read(QStringLiteral("tools.lng"));
  const QByteArray cap = "Lng=\"DEU\" Cnt=\"1\" Cap=\"";
  ASSERT_GT(tools.indexOf(cap), 0);
  tools.insert(int(tools.indexOf(cap) + cap.size()), "NEU ");
  write(QStringLiteral("returned/tools.lng"), tools);

  // The target that must be refused comes first, so the import into tools.lng also proves that the
  // run goes on after the refusal.
  const TRun r = lng({QStringLiteral("import"), QStringLiteral("--language"), QStringLiteral("DEU"),
                      QStringLiteral("dup.lng"), QStringLiteral("tools.lng"), QStringLiteral("--from"),
                      QStringLiteral("returned/dup.lng"), QStringLiteral("returned/tools.lng")});
  // One refused target is enough for status 2, even though the other import succeeded.
  EXPECT_EQ(r.Status, 2) << r.Err.toStdString();
  EXPECT_EQ(read(QStringLiteral("dup.lng")), dup) << "the file read in part is left as it was";
  EXPECT_TRUE(r.Err.contains(QStringLiteral("dup.lng: not saved: the file was not read completely")))
      << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains(QStringLiteral("returned/dup.lng: the target file \"dup.lng\" was not read completely")))
      << "the source names the target it was refused by: " << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("dup.lng: 0 captions imported\n"))) << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains(QStringLiteral("tools.lng: 1 captions imported\n"))) << r.Out.toStdString();
  EXPECT_TRUE(read(QStringLiteral("tools.lng")).contains("Cap=\"NEU "));
}

// The workbook is read back by a foreign library, so the test does not rely on the tool's own idea
// of the format. Sheets carry the file names without extension, in project order.
TEST_F(CliGridTest, ExportXlsxWritesOneSheetPerFile) {
  const TRun r = lng({QStringLiteral("export-xlsx"), QStringLiteral("-o"), QStringLiteral("out.xlsx"),
                      QStringLiteral("demo.tradux")});
  ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
  // Debian's own interpreter: it has python3-openpyxl.
  const TRun py = run(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import openpyxl,sys\n"
                                      "wb=openpyxl.load_workbook(sys.argv[1])\n"
                                      "print(','.join(wb.sheetnames))\n"
                                      "ws=wb['main']\n"
                                      "print(ws['A1'].value, ws['A1'].font.b, ws.max_column)\n"),
                       path(QStringLiteral("out.xlsx"))});
  // Python ends with a nonzero status on any uncaught exception, such as a workbook that does not
  // load or a missing sheet "main"; its output would then mean nothing.
  ASSERT_EQ(py.Status, 0) << py.Err.toStdString();
  EXPECT_EQ(py.Out, QStringLiteral("main,dialogs,messages,tools\nItem True 8\n"));
  const TRun bad = lng({QStringLiteral("export-xlsx"), QStringLiteral("-o"), QStringLiteral("missing/dir/out.xlsx"),
                        QStringLiteral("main.lng")});
  EXPECT_EQ(bad.Status, 2);
  EXPECT_TRUE(bad.Err.contains(QStringLiteral("out.xlsx"))) << bad.Err.toStdString();
}

// Two kinds of bad input: a project that lists a missing file, and a returned file of another
// format version. Each is reported by name, and neither stops or spoils the rest.
TEST_F(CliGridTest, BadInputNamesTheFileAndChangesNothing) {
  {
    QFile project(path(QStringLiteral("broken.tradux")));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write("[Project]\r\nProjectName=Broken\r\n[Autoload]\r\n1=main.lng\r\n2=gone.lng\r\n");
  }
  const TRun check = lng({QStringLiteral("check"), QStringLiteral("broken.tradux")});
  EXPECT_EQ(check.Status, 2);
  EXPECT_TRUE(check.Err.contains(QStringLiteral("gone.lng: file not found"))) << check.Err.toStdString();
  EXPECT_TRUE(check.Out.contains(QStringLiteral("main.lng:"))) << "the other file is still checked";

  QByteArray newer = read(QStringLiteral("tools.lng"));
  // Only the version number changes, so the refusal can have no other cause than 02.01 against the
  // expected 02.00.
  newer.replace("<Version>02.00</Version>", "<Version>02.01</Version>");
  QDir(Dir.path()).mkdir(QStringLiteral("returned"));
  {
    QFile f(path(QStringLiteral("returned/tools.lng")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(newer);
  }
  const QByteArray before = read(QStringLiteral("tools.lng"));
  const TRun import = lng({QStringLiteral("import"), QStringLiteral("--language"), QStringLiteral("DEU"),
                           QStringLiteral("tools.lng"), QStringLiteral("--from"), QStringLiteral("returned/tools.lng")});
  EXPECT_TRUE(import.Err.contains(QStringLiteral("returned/tools.lng")) &&
              import.Err.contains(QStringLiteral("version mismatch (version expected 02.00, found 02.01)")))
      << import.Err.toStdString();
  EXPECT_TRUE(import.Out.contains(QStringLiteral("tools.lng: 0 captions imported")));
  EXPECT_EQ(read(QStringLiteral("tools.lng")), before);
}

// Without -o the archive is LanguageFiles.zip in the project's folder. The file already there is
// no archive, so the command can succeed only by replacing it, not by adding to it.
TEST_F(CliGridTest, ZipPacksTheFilesWithoutFoldersAndReplacesTheArchive) {
  {
    QFile old(path(QStringLiteral("LanguageFiles.zip")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a zip file");
  }
  const TRun r = lng({QStringLiteral("zip"), QStringLiteral("demo.tradux")});
  ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out, QStringLiteral("Files added to %1\n").arg(path(QStringLiteral("LanguageFiles.zip"))));
  // With -Z1 unzip prints bare entry names, one per line, so a stored folder would show as a
  // prefix and a changed order as a different text.
  const TRun list = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path(QStringLiteral("LanguageFiles.zip"))});
  EXPECT_EQ(list.Out, QStringLiteral("main.lng\ndialogs.lng\nmessages.lng\ntools.lng\n"));
  // With -p unzip writes the entry's content alone to stdout, which allows a comparison with the
  // file on disk.
  const TRun content = run(QStringLiteral("unzip"), {QStringLiteral("-p"), path(QStringLiteral("LanguageFiles.zip")),
                                                     QStringLiteral("tools.lng")});
  EXPECT_EQ(content.Out.toUtf8(), read(QStringLiteral("tools.lng")));

  const TRun bad = lng({QStringLiteral("zip"), QStringLiteral("-o"), QStringLiteral("missing/dir/x.zip"),
                        QStringLiteral("main.lng")});
  EXPECT_EQ(bad.Status, 2);
  EXPECT_TRUE(bad.Err.contains(QStringLiteral("x.zip"))) << bad.Err.toStdString();
  // A failed zip must not create the folders missing from the output path.
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing"))));
}

}  // namespace
