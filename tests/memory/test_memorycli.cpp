// korvex-lng memory and pretranslate, run as a process on a copy of the demo
// project, and the TMX files checked by translate-toolkit.

#include "../cli/clitest.h"
#include "../common/testhelpers.h"
#include "language/language.h"
#include "language/languagefiles.h"
#include "memory/memorystore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

// Runs the command line tool as a child process in a temporary copy of the demo project and checks
// exit status, printed text and the files left behind. Most tests first fill a memory file with
// the add command, then look up, pre-translate, export or import against that same file. The
// fixture prefixes the memory options, and it opens the store directly when a test needs the pairs
// themselves rather than what the tool prints. External Python and PO tools read and write the TMX
// files, so the format is not judged by the tool alone.
const QChar kSep(0x1f);

class MemoryCliTest : public DemoFolderTest {
protected:
  QString memory() const { return path(QStringLiteral("memory.sqlite")); }
  // Puts the memory option before the subcommand's own arguments, so successive calls in one test
  // work on the same file in the test's folder. Commands other than memory go through lng() and
  // have to name that file themselves.
  TRun mem(const QStringList& AArgs) {
    return lng(QStringList{QStringLiteral("memory"), QStringLiteral("--memory"), memory()} + AArgs);
  }
  // The pairs of the memory as source, language and translation joined by U+001F.
  QStringList pairs() {
    // Opens the store anew on each call and closes it on return, so the result shows what the
    // finished processes left on disk and the test holds no connection while further ones run.
    QString error;
    auto store = OpenMemoryStore(memory(), error);
    EXPECT_TRUE(store) << error.toStdString();
    QStringList list;
    // EXPECT_TRUE does not stop the function, so the pointer is tested again; a store that fails
    // to open gives an empty list and a recorded failure.
    if (store) store->ForEachPair({}, [&](const TMemoryPair& p) { list.append(p.Source + kSep + p.Language + kSep + p.Translation); });
    return list;
  }
  // Takes the items as one literal with each line ended by CR LF. The split drops the empty part
  // after the last line end, so LngText gets just the item lines.
  static QByteArray lngFile(const char* AItems) {
    return LngText(QString::fromUtf8(AItems).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), QStringLiteral("extra"));
  }
};

}  // namespace

TEST_F(MemoryCliTest, AddFillsTheMemoryAndLookupPrintsTheSuggestionsBestFirst) {
  const TRun add = mem({QStringLiteral("add"), QStringLiteral("demo.tradux")});
  ASSERT_EQ(add.Status, 0) << add.Err.toStdString();
  // The pattern asks for a first digit from 1 to 9, so a run that adds 0 pairs fails here.
  EXPECT_TRUE(add.Out.contains(QRegularExpression(QStringLiteral("main.lng: [1-9][0-9]* pairs added\n"))))
      << add.Out.toStdString();
  // A reference tag is in the memory as evaluated.
  const TRun exact = mem({QStringLiteral("lookup"), QStringLiteral("--language"), QStringLiteral("DEU"),
                          QStringLiteral("&Save")});
  EXPECT_EQ(exact.Status, 0) << exact.Err.toStdString();
  EXPECT_TRUE(exact.Out.startsWith(QStringLiteral("100\t&Save\t&Speichern\t"))) << exact.Out.toStdString();
  const TRun fuzzy = mem({QStringLiteral("lookup"), QStringLiteral("--language"), QStringLiteral("DEU"),
                          QStringLiteral("--min-score"), QStringLiteral("50"), QStringLiteral("--format"),
                          QStringLiteral("json"), QStringLiteral("Save the")});
  EXPECT_EQ(fuzzy.Status, 0);
  // Output that is not a JSON object gives an undefined value and so an empty array, which the
  // next assertion catches before the loop could pass without checking anything.
  const QJsonArray list = QJsonDocument::fromJson(fuzzy.Out.toUtf8())[QStringLiteral("suggestions")].toArray();
  ASSERT_FALSE(list.isEmpty()) << fuzzy.Out.toStdString();
  // Starting at 100 also bounds the first score. Equal neighbours are accepted, since the order
  // only has to be non-increasing: 100, 75, 75 passes, 75, 80 does not.
  int previous = 100;
  for (const QJsonValue& v : list) {
    EXPECT_GE(v[QStringLiteral("score")].toInt(), 50);
    EXPECT_LE(v[QStringLiteral("score")].toInt(), previous);
    previous = v[QStringLiteral("score")].toInt();
    EXPECT_FALSE(v[QStringLiteral("unit")].toString().isEmpty());
    EXPECT_FALSE(v[QStringLiteral("item")].toString().isEmpty());
  }
  const TRun none = mem({QStringLiteral("lookup"), QStringLiteral("--language"), QStringLiteral("DEU"),
                         QStringLiteral("Quantum flux capacitor")});
  // Finding nothing is status 1 with no output, kept apart from status 2, which the calls below
  // expect for a missing language and for a minimum score of 0.
  EXPECT_EQ(none.Status, 1);
  EXPECT_TRUE(none.Out.isEmpty());
  EXPECT_EQ(mem({QStringLiteral("lookup"), QStringLiteral("Save")}).Status, 2) << "no --language";
  EXPECT_EQ(mem({QStringLiteral("lookup"), QStringLiteral("--language"), QStringLiteral("DEU"),
                 QStringLiteral("--min-score"), QStringLiteral("0"), QStringLiteral("Save")})
                .Status,
            2);
}

TEST_F(MemoryCliTest, WithoutMemoryOptionTheUsersDataFolderHoldsIt) {
  QProcess p;
  // setProcessEnvironment replaces the child's whole environment, so the copy starts from the
  // system's and changes one variable. Without that change the test would write into the data
  // folder of whoever runs it.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
  p.setProcessEnvironment(env);
  // The file argument is a relative name, so the child must start in the demo folder to find it.
  p.setWorkingDirectory(Dir.path());
  p.start(QStringLiteral(KORVEX_LNG_BINARY), {QStringLiteral("memory"), QStringLiteral("add"), QStringLiteral("tools.lng")});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("data/Korvex-Labs/Korvex Language Editor/memory.sqlite"))));
}

TEST_F(MemoryCliTest, ADamagedMemoryIsReportedAndKept) {
  // 8192 bytes of one letter have no SQLite header, so the file exists with a plausible size but
  // cannot be opened as a database.
  write(QStringLiteral("memory.sqlite"), QByteArray(8192, 'x'));
  const TRun r = mem({QStringLiteral("add"), QStringLiteral("tools.lng")});
  EXPECT_EQ(r.Status, 2);
  EXPECT_TRUE(r.Err.contains(memory() + QStringLiteral(": not a usable memory"))) << r.Err.toStdString();
  // Comparing the bytes shows that the failed command did not replace the user's file with a new,
  // empty memory.
  EXPECT_EQ(read(QStringLiteral("memory.sqlite")), QByteArray(8192, 'x'));
}

// Six processes write to one memory, three for each of two files. The result must equal the union
// of what the files give alone, so both a lost pair and a pair stored twice fail the test.
TEST_F(MemoryCliTest, TwoProcessesAddingAtOnceLoseNothing) {
  // Each file alone first, to know what it gives.
  QStringList expected;
  for (const char* f : {"main.lng", "dialogs.lng"}) {
    ASSERT_EQ(mem({QStringLiteral("add"), QString::fromUtf8(f)}).Status, 0);
    expected += pairs();
    // The second file must start from an empty memory. SQLite can keep data in the -wal and -shm
    // files beside the database, so they go too; removing one that does not exist does no harm.
    QFile::remove(memory());
    QFile::remove(memory() + QStringLiteral("-wal"));
    QFile::remove(memory() + QStringLiteral("-shm"));
  }
  // A pair that occurs in both files was collected twice here, but the shared memory is expected
  // to hold it once.
  expected.removeDuplicates();
  expected.sort();
  // QProcess can be neither copied nor moved, hence the pointers. start() does not wait for the
  // child to finish, so the runs can overlap; waiting inside this loop would serialise them.
  std::vector<std::unique_ptr<QProcess>> runs;
  for (int i = 0; i < 6; ++i) {
    auto p = std::make_unique<QProcess>();
    p->setWorkingDirectory(Dir.path());
    p->start(QStringLiteral(KORVEX_LNG_BINARY), {QStringLiteral("memory"), QStringLiteral("--memory"), memory(),
                                                 QStringLiteral("add"), i % 2 ? QStringLiteral("main.lng") : QStringLiteral("dialogs.lng")});
    runs.push_back(std::move(p));
  }
  for (auto& p : runs) {
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  // The order of insertion depends on which process gets to write first, so only sorted lists can
  // be compared. Duplicates are left in on purpose of the comparison: they would show a pair
  // stored twice.
  QStringList all = pairs();
  all.sort();
  EXPECT_EQ(all, expected);
}

// The four items cover the choices. A has the empty marker and a reference as its English, and is
// filled. B equals its English but has equal counters (2 and 2), so it counts as confirmed and
// stays. C has the same texts with counters 3 and 1, so it is unconfirmed and filled. D has no
// match in the memory.
TEST_F(MemoryCliTest, PretranslateFillsFromTheMemoryAndLeavesTheCaptionsUnconfirmed) {
  ASSERT_EQ(mem({QStringLiteral("add"), QStringLiteral("demo.tradux")}).Status, 0);
  write(QStringLiteral("extra.lng"),
        lngFile("<Item Name=\"A\"><Values><Val Lng=\"ENU\" Cnt=\"2\" Cap=\"!$!Ref!*slngDefSaveCap\"/>"
                "<Val Lng=\"DEU\" Cnt=\"1\" Cap=\"_empty_\"/></Values></Item>\r\n"
                "<Item Name=\"B\"><Values><Val Lng=\"ENU\" Cnt=\"2\" Cap=\"&amp;Save\"/>"
                "<Val Lng=\"DEU\" Cnt=\"2\" Cap=\"&amp;Save\"/></Values></Item>\r\n"
                "<Item Name=\"C\"><Values><Val Lng=\"ENU\" Cnt=\"3\" Cap=\"&amp;Save\"/>"
                "<Val Lng=\"DEU\" Cnt=\"1\" Cap=\"&amp;Save\"/></Values></Item>\r\n"
                "<Item Name=\"D\"><Values><Val Lng=\"ENU\" Cnt=\"1\" Cap=\"Something new\"/></Values></Item>\r\n"));
  write(QStringLiteral("general.lng"), read(QStringLiteral("general.lng")));
  const TRun r = lng({QStringLiteral("pretranslate"), QStringLiteral("--memory"), memory(), QStringLiteral("--language"),
                      QStringLiteral("DEU"), QStringLiteral("extra.lng")});
  ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out, QStringLiteral("extra.lng: 2 captions pre-translated\n"));
  // Loads the file again from disk, so the checks below see what was saved, including the
  // unconfirmed state, which has to survive the saving.
  TLanguage l;
  QString reason;
  ASSERT_TRUE(LoadLanguageQuietly(l, path(QStringLiteral("extra.lng")), reason)) << reason.toStdString();
  const QString deu = QStringLiteral("DEU");
  EXPECT_EQ(l.FindItem(QStringLiteral("A"))->PeekCaption(deu, false), QStringLiteral("&Speichern"));
  EXPECT_FALSE(l.FindItem(QStringLiteral("A"))->PeekCaptionConfirmed(deu));
  EXPECT_EQ(l.FindItem(QStringLiteral("B"))->PeekCaption(deu, false), QStringLiteral("&Save")) << "confirmed";
  EXPECT_EQ(l.FindItem(QStringLiteral("C"))->PeekCaption(deu, false), QStringLiteral("&Speichern"));
  EXPECT_FALSE(l.FindItem(QStringLiteral("C"))->PeekCaptionConfirmed(deu));
  EXPECT_TRUE(l.FindItem(QStringLiteral("D"))->PeekCaption(deu, false).isEmpty());
}

TEST_F(MemoryCliTest, PretranslateNeverWritesAFileReadOnlyInPart) {
  ASSERT_EQ(mem({QStringLiteral("add"), QStringLiteral("demo.tradux")}).Status, 0);
  // Item A could be filled from the memory, so there is something to save. Item B names ENU twice,
  // which keeps the file from being read completely; writing it back could then lose content such
  // as what follows B.
  const QByteArray dup =
      lngFile("<Item Name=\"A\"><Values><Val Lng=\"ENU\" Cnt=\"2\" Cap=\"&amp;Save\"/><Val Lng=\"DEU\" Cnt=\"1\" "
              "Cap=\"\"/></Values></Item>\r\n"
              "<Item Name=\"B\"><Values><Val Lng=\"ENU\" Cap=\"1\"/><Val Lng=\"ENU\" Cap=\"2\"/></Values></Item>\r\n"
              "<Item Name=\"C\"><Values><Val Lng=\"ENU\" Cap=\"3\"/></Values></Item>\r\n");
  write(QStringLiteral("dup.lng"), dup);
  const TRun r = lng({QStringLiteral("pretranslate"), QStringLiteral("--memory"), memory(), QStringLiteral("--language"),
                      QStringLiteral("DEU"), QStringLiteral("dup.lng")});
  EXPECT_EQ(r.Status, 2);
  EXPECT_TRUE(r.Err.contains(QStringLiteral("dup.lng: not saved: the file was not read completely"))) << r.Err.toStdString();
  // The whole file is compared, since the error message alone would not prove that nothing was
  // written.
  EXPECT_EQ(read(QStringLiteral("dup.lng")), dup);
}

TEST_F(MemoryCliTest, TranslateToolkitReadsEveryPairOfTheExport) {
  ASSERT_EQ(mem({QStringLiteral("add"), QStringLiteral("demo.tradux")}).Status, 0);
  const TRun e = mem({QStringLiteral("export"), QStringLiteral("out.tmx"), QStringLiteral("--languages"),
                      QStringLiteral("DEU,JPN")});
  ASSERT_EQ(e.Status, 0) << e.Err.toStdString();
  QStringList expected;
  for (const QString& p : pairs()) {
    // The parts are source, language and translation. XML 1.0 does not allow U+001F, so a text
    // from a language file can hold tabs or line breaks and still split into three.
    const QStringList f = p.split(kSep);
    if (f[1] != QLatin1String("DEU") && f[1] != QLatin1String("JPN")) continue;
    QString line = f[0] + QStringLiteral("\t") + (f[1] == QLatin1String("DEU") ? QStringLiteral("de-DE") : QStringLiteral("ja-JP")) +
                   QStringLiteral("\t") + f[2];
    // Writes a line break inside a text as a backslash and an n, so each pair stays on one line.
    // The script folds its line breaks to the same two characters, whether the XML reader hands it
    // CR LF or LF.
    expected.append(line.replace(QLatin1String("\r\n"), QLatin1String("\\n")));
  }
  // Makes sure the comparison below covers a real amount of text and cannot pass on two empty
  // lists.
  ASSERT_GT(expected.size(), 100) << expected.size();
  EXPECT_TRUE(e.Out.contains(QStringLiteral("out.tmx: %1 pairs exported").arg(expected.size()))) << e.Out.toStdString();
  // The script takes the language from the second language node of each unit, the translation's,
  // and prints one tab-separated line per unit in the form of the expected lines.
  const TRun py = run(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import sys\n"
                                      "from translate.storage import tmx\n"
                                      "f = tmx.tmxfile.parsefile(sys.argv[1])\n"
                                      "for u in f.units:\n"
                                      "    lang = u.getlanguageNodes()[1].get('{http://www.w3.org/XML/1998/namespace}lang')\n"
                                      "    src, tgt = (t.replace('\\r\\n', '\\n').replace('\\n', '\\\\n') for t in (u.source, u.target))\n"
                                      "    sys.stdout.write(src + '\\t' + lang + '\\t' + tgt + '\\n')\n"),
                       path(QStringLiteral("out.tmx"))});
  ASSERT_EQ(py.Status, 0) << py.Err.toStdString();
  QStringList read = py.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Both lists are sorted because the order of units in the export is not part of what is checked.
  read.sort();
  expected.sort();
  EXPECT_EQ(read, expected);
}

TEST_F(MemoryCliTest, ATmxWrittenByPo2tmxIsImportedAndFound) {
  write(QStringLiteral("de.po"),
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgid \"Export the selected rows\"\nmsgstr \"Die gewählten Zeilen exportieren\"\n\n"
        "msgid \"Two\\nlines\"\nmsgstr \"Zwei\\nZeilen\"\n");
  const TRun conv = run(QStringLiteral("/usr/bin/po2tmx"),
                        {QStringLiteral("-l"), QStringLiteral("de"), path(QStringLiteral("de.po")), path(QStringLiteral("de.tmx"))});
  ASSERT_EQ(conv.Status, 0) << conv.Err.toStdString();
  const TRun imp = mem({QStringLiteral("import"), QStringLiteral("de.tmx")});
  ASSERT_EQ(imp.Status, 0) << imp.Err.toStdString();
  // The PO header, the entry with an empty msgid, is not counted. The lookup for DEU below then
  // shows that the language de of the TMX file was taken as DEU.
  EXPECT_EQ(imp.Out, QStringLiteral("de.tmx: 2 pairs imported\n"));
  const TRun found = mem({QStringLiteral("lookup"), QStringLiteral("--language"), QStringLiteral("DEU"),
                          QStringLiteral("Export the selected rows")});
  EXPECT_EQ(found.Status, 0);
  EXPECT_TRUE(found.Out.startsWith(QStringLiteral("100\tExport the selected rows\tDie gewählten Zeilen exportieren\t")))
      << found.Out.toStdString();
  // The argument holds a backslash and an n, not a line break. The lookup has to read that as the
  // line break stored from the PO file, and it prints texts in the same escaped form so a
  // suggestion stays on one line.
  const TRun lines = mem({QStringLiteral("lookup"), QStringLiteral("--language"), QStringLiteral("DEU"),
                          QStringLiteral("Two\\nlines")});
  EXPECT_TRUE(lines.Out.startsWith(QStringLiteral("100\tTwo\\nlines\tZwei\\nZeilen\t"))) << lines.Out.toStdString();
  // The elements are never closed, so the XML ends too early and the import must fail with status
  // 2.
  write(QStringLiteral("bad.tmx"), "<tmx><body><tu>");
  const TRun bad = mem({QStringLiteral("import"), QStringLiteral("bad.tmx")});
  EXPECT_EQ(bad.Status, 2);
  EXPECT_TRUE(bad.Err.contains(QStringLiteral("bad.tmx: not a TMX file"))) << bad.Err.toStdString();
}
