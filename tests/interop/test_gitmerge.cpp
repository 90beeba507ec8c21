// The merge driver and the diff filter: the merge rules on small files, then
// korvex-lng as git's merge driver and textconv filter in a real repository.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "../cli/clitest.h"
#include "../common/testhelpers.h"
#include "interop/langmerge.h"

namespace {

// Checks the three-way merge of language files twice over: first by calling MergeLanguages and
// TextConvLines on small files built in memory, then by letting git call the korvex-lng program in
// a throwaway repository. Short LNG:CNT:CAPTION strings become item elements, which LngText wraps
// into a file that TLanguage loads. Results are compared as textconv lines, where a record shows
// as item, language, counter and caption. The repository tests share a fixture that registers the
// driver before the first commit, and they need git on the path.
QString item(const QString& AName, const QStringList& AVals) {
  QString text = QStringLiteral("<Item Name=\"%1\"><Values>").arg(AName);
  for (const QString& v : AVals) {
    const QStringList p = v.split(QLatin1Char(':'));  // LNG:CNT:CAPTION
    // The three values go in with one arg call, which replaces all places in a single pass; a
    // caption such as "%3 of %2" would be garbled by chained calls. Fields after the second are
    // joined again, so "ENU:1:a:b" gives the caption a:b. Nothing is escaped here: callers write
    // XML entities themselves.
    text += QStringLiteral("<Val Lng=\"%1\" Cnt=\"%2\" Cap=\"%3\"/>").arg(p[0], p[1], p.mid(2).join(QLatin1Char(':')));
  }
  return text + QStringLiteral("</Values></Item>");
}

std::unique_ptr<TLanguage> lng(const QStringList& AItems) {
  auto language = std::make_unique<TLanguage>();
  QByteArray bytes = LngText(AItems);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  EXPECT_TRUE(language->LoadFromStream(&buffer));
  return language;
}

const QString A = item(QStringLiteral("F.A"), {QStringLiteral("DEU:1:Auf"), QStringLiteral("ENU:1:Open")});
const QString B = item(QStringLiteral("F.B"), {QStringLiteral("DEU:1:Zu"), QStringLiteral("ENU:1:Close")});
const QString C = item(QStringLiteral("F.C"), {QStringLiteral("DEU:1:Neu"), QStringLiteral("ENU:1:New")});

struct TMergeCase {
  const char* Name;
  QStringList Ours, Theirs;
  QStringList Expected;   // textconv lines of the result
  QStringList Conflicts;  // "ITEM [LNG]"
};

}  // namespace

TEST(LangMerge, MergesByItemAndLanguage) {
  const QStringList base = {QStringLiteral("<Item Name=\"Buttons\"/>"), A, B};
  const QString aOurs = item(QStringLiteral("F.A"), {QStringLiteral("DEU:1:Öffnen"), QStringLiteral("ENU:1:Open")});
  const QString aTheirs =
      item(QStringLiteral("F.A"), {QStringLiteral("DEU:1:Aufmachen"), QStringLiteral("ENU:1:Open")});
  const QString aEnuTheirs =
      item(QStringLiteral("F.A"), {QStringLiteral("DEU:1:Auf"), QStringLiteral("ENU:2:Open it")});
  const QString bTheirs =
      item(QStringLiteral("F.B"), {QStringLiteral("DEU:1:Schließen"), QStringLiteral("ENU:1:Close")});
  const QString aRaised = item(QStringLiteral("F.A"), {QStringLiteral("DEU:1:Auf"), QStringLiteral("ENU:2:Open")});
  const QString aFra = item(QStringLiteral("F.A"), {QStringLiteral("DEU:1:Auf"), QStringLiteral("ENU:1:Open"),
                                                    QStringLiteral("FRA:1:Ouvrir")});
  const QStringList restB = {QStringLiteral("F.B [DEU] (1) Zu"), QStringLiteral("F.B [ENU] (1) Close")};
  // Changes are weighed per caption record. With DEU Auf in the base, Öffnen in ours and Aufmachen
  // in theirs, the result keeps Öffnen and reports F.A [DEU], while ENU, equal on both sides,
  // stays out of the conflicts. A deletion against an unchanged item wins, so F.A disappears when
  // theirs drops it; against a changed one our side stands, be it the deletion or the change, and
  // the conflict names just the changed language. F.New takes the place it has in theirs, between
  // Buttons and F.B.
  const TMergeCase cases[] = {
      {"different items",
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aOurs, B},
       {QStringLiteral("<Item Name=\"Buttons\"/>"), A, bTheirs},
       {QStringLiteral("# Buttons"), QStringLiteral("F.A [DEU] (1) Öffnen"), QStringLiteral("F.A [ENU] (1) Open"),
        QStringLiteral("F.B [DEU] (1) Schließen"), QStringLiteral("F.B [ENU] (1) Close")},
       {}},
      {"different languages of one item",
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aOurs, B},
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aEnuTheirs, B},
       QStringList{QStringLiteral("# Buttons"), QStringLiteral("F.A [DEU] (1) Öffnen"),
                   QStringLiteral("F.A [ENU] (2) Open it")} +
           restB,
       {}},
      {"a language added on one side",
       base,
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aFra, B},
       QStringList{QStringLiteral("# Buttons"), QStringLiteral("F.A [DEU] (1) Auf"),
                   QStringLiteral("F.A [ENU] (1) Open"), QStringLiteral("F.A [FRA] (1) Ouvrir")} +
           restB,
       {}},
      {"the same caption changed differently",
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aOurs, B},
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aTheirs, B},
       QStringList{QStringLiteral("# Buttons"), QStringLiteral("F.A [DEU] (1) Öffnen"),
                   QStringLiteral("F.A [ENU] (1) Open")} +
           restB,
       {QStringLiteral("F.A [DEU]")}},
      {"the same change on both sides",
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aOurs, B},
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aOurs, B},
       QStringList{QStringLiteral("# Buttons"), QStringLiteral("F.A [DEU] (1) Öffnen"),
                   QStringLiteral("F.A [ENU] (1) Open")} +
           restB,
       {}},
      {"a counter raised on one side",
       base,
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aRaised, B},
       QStringList{QStringLiteral("# Buttons"), QStringLiteral("F.A [DEU] (1) Auf"),
                   QStringLiteral("F.A [ENU] (2) Open")} +
           restB,
       {}},
      {"items added on both sides, one deleted",
       {QStringLiteral("<Item Name=\"Buttons\"/>"), A, B, C},
       {QStringLiteral("<Item Name=\"Buttons\"/>"), item(QStringLiteral("F.New"), {QStringLiteral("ENU:1:Fresh")}), B},
       {QStringLiteral("# Buttons"), QStringLiteral("F.New [ENU] (1) Fresh"), QStringLiteral("F.B [DEU] (1) Zu"),
        QStringLiteral("F.B [ENU] (1) Close"), QStringLiteral("F.C [DEU] (1) Neu"),
        QStringLiteral("F.C [ENU] (1) New")},
       {}},
      {"deleted on our side, changed on theirs",
       {QStringLiteral("<Item Name=\"Buttons\"/>"), B},
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aTheirs, B},
       QStringList{QStringLiteral("# Buttons")} + restB,
       {QStringLiteral("F.A [DEU]")}},
      {"changed on our side, deleted on theirs",
       {QStringLiteral("<Item Name=\"Buttons\"/>"), aOurs, B},
       {QStringLiteral("<Item Name=\"Buttons\"/>"), B},
       QStringList{QStringLiteral("# Buttons"), QStringLiteral("F.A [DEU] (1) Öffnen"),
                   QStringLiteral("F.A [ENU] (1) Open")} +
           restB,
       {QStringLiteral("F.A [DEU]")}},
  };
  for (const TMergeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto b = lng(base), o = lng(c.Ours), t = lng(c.Theirs);
    const TMergeResult result = MergeLanguages(*b, *o, *t);
    EXPECT_EQ(TextConvLines(*result.Merged), c.Expected);
    QStringList conflicts;
    for (const TMergeConflict& k : result.Conflicts) conflicts.append(k.Text());
    EXPECT_EQ(conflicts, c.Conflicts);
  }
}

// The names differ in case, F.N and f.n, yet count as one item. With no base record to compare
// against, equal ENU captions merge silently and the differing DEU ones conflict; ours, Ja, stays,
// and the conflict uses our spelling of the name.
TEST(LangMerge, AnItemAbsentFromTheBaseAddedOnBothSides) {
  const auto b = lng({A});
  const auto o = lng({A, item(QStringLiteral("F.N"), {QStringLiteral("DEU:1:Ja"), QStringLiteral("ENU:1:Yes")})});
  const auto t = lng({A, item(QStringLiteral("f.n"), {QStringLiteral("DEU:1:Jawohl"), QStringLiteral("ENU:1:Yes")})});
  const TMergeResult r = MergeLanguages(*b, *o, *t);
  ASSERT_EQ(r.Conflicts.size(), 1u);
  EXPECT_EQ(r.Conflicts[0].Text(), QStringLiteral("F.N [DEU]"));
  EXPECT_EQ(r.Merged->FindItem(QStringLiteral("F.N"))->DoGetCaption(QStringLiteral("DEU")), QStringLiteral("Ja"));
}

TEST(LangMerge, TextConvShowsLineBreaksInOneLine) {
  // The XML parser turns the two character references into CR and LF, and the pair comes out as a
  // backslash followed by n. The second item has percent signs with digits in name and caption,
  // which would be replaced if the line were built by chained arg calls.
  const auto l = lng({item(QStringLiteral("F.T"), {QStringLiteral("ENU:3:One&#13;&#10;Two")}),
                      item(QStringLiteral("%2A%1"), {QStringLiteral("ENU:4:%3 of %2")})});
  EXPECT_EQ(TextConvLines(*l),
            (QStringList{QStringLiteral("F.T [ENU] (3) One\\nTwo"), QStringLiteral("%2A%1 [ENU] (4) %3 of %2")}));
}

namespace {

class GitRepoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("t@example.org")});
    git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Tester")});
    // The set-up lines of the README, with the program's full path.
    const QString k = QStringLiteral(KORVEX_LNG_BINARY);
    git({QStringLiteral("config"), QStringLiteral("merge.korvex.name"), QStringLiteral("Korvex language files")});
    // Git replaces %O, %A and %B with temporary files holding the base, our and their version. It
    // takes the result from the %A file, hence the output onto that same path, and reads an exit
    // status other than zero as a conflict.
    git({QStringLiteral("config"), QStringLiteral("merge.korvex.driver"), k + QStringLiteral(" merge %O %A %B -o %A")});
    git({QStringLiteral("config"), QStringLiteral("diff.korvex.textconv"), k + QStringLiteral(" textconv")});
    // Ties the pattern to the two entries named korvex above; without it git would merge and diff
    // these files by its own line rules. The first commit() picks this file up through add.
    write(QStringLiteral(".gitattributes"), "*.lng merge=korvex diff=korvex\n");
  }
  // Runs git to its end and returns the exit code and both outputs. A failing command is not
  // reported here: callers that depend on success have to look at Status.
  TRun git(const QStringList& AArgs) {
    QProcess p;
    p.setWorkingDirectory(Dir.path());
    // The repository of the test alone: no configuration of the user or the
    // machine, and no repository the test runner may stand in.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With GIT_DIR or its like set, as inside a git hook, git would use that repository rather
    // than the working directory's.
    for (const char* name : {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_OBJECT_DIRECTORY", "GIT_CONFIG"})
      env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), Dir.path());
    env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("git"), AArgs);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
  }
  // Replaces the whole file. The file object closes on return, so the bytes are flushed before git
  // reads them. The ASSERT leaves just this function, and the caller goes on.
  void write(const QString& AName, const QByteArray& ABytes) {
    QFile f(Dir.filePath(AName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
  }
  // Takes the full item list of the new state, not a difference, and commits on the branch checked
  // out at the moment. Git refuses a commit without changes, so passing the same items twice in a
  // row would fail the check.
  void commit(const QStringList& AItems, const QString& AMessage) {
    write(QStringLiteral("test.lng"), LngText(AItems));
    git({QStringLiteral("add"), QStringLiteral(".")});
    EXPECT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), AMessage}).Status, 0);
  }
  QStringList lines() {
    auto l = std::make_unique<TLanguage>();
    QFile f(Dir.filePath(QStringLiteral("test.lng")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(l->LoadFromStream(&f));
    return TextConvLines(*l);
  }
  QTemporaryDir Dir;
};

}  // namespace

TEST_F(GitRepoTest, BranchesChangingDifferentItemsMergeCleanly) {
  commit({A, B}, QStringLiteral("base"));
  git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("side")});
  commit({A, item(QStringLiteral("F.B"), {QStringLiteral("DEU:1:Schließen"), QStringLiteral("ENU:1:Close")}), C},
         QStringLiteral("side"));
  git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
  // Main needs a commit of its own: without it git would fast-forward to side and the driver would
  // never run.
  commit({item(QStringLiteral("F.A"), {QStringLiteral("DEU:1:Öffnen"), QStringLiteral("ENU:1:Open")}), B},
         QStringLiteral("main"));
  const TRun merge = git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("side"), QStringLiteral("-m"),
                          QStringLiteral("merge")});
  EXPECT_EQ(merge.Status, 0) << merge.Err.toStdString();
  EXPECT_EQ(lines(), (QStringList{QStringLiteral("F.A [DEU] (1) Öffnen"), QStringLiteral("F.A [ENU] (1) Open"),
                                  QStringLiteral("F.B [DEU] (1) Schließen"), QStringLiteral("F.B [ENU] (1) Close"),
                                  QStringLiteral("F.C [DEU] (1) Neu"), QStringLiteral("F.C [ENU] (1) New")}));
  // Written in the editor's own layout: one element per line, CR LF.
  QFile f(Dir.filePath(QStringLiteral("test.lng")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains("<Title>Korvex Language File</Title>"));
  EXPECT_TRUE(bytes.contains("<Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Öffnen\"/>\r\n"));

  // git log -p shows the captions through textconv.
  const TRun log = git({QStringLiteral("log"), QStringLiteral("-p"), QStringLiteral("-1"), QStringLiteral("side")});
  // The merge moved main, so side still points at its own commit and -1 compares that with base:
  // F.B changes one line, and F.C is new.
  EXPECT_TRUE(log.Out.contains(QStringLiteral("-F.B [DEU] (1) Zu\n+F.B [DEU] (1) Schließen\n")))
      << log.Out.toStdString();
  EXPECT_TRUE(log.Out.contains(QStringLiteral("+F.C [ENU] (1) New\n")));
}

TEST_F(GitRepoTest, TheSameItemChangedOnBothBranchesIsAConflict) {
  commit({A, B}, QStringLiteral("base"));
  git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("side")});
  commit({item(QStringLiteral("F.A"), {QStringLiteral("DEU:1:Aufmachen"), QStringLiteral("ENU:1:Open")}), B},
         QStringLiteral("side"));
  git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
  // Changes F.A [DEU] against side's Aufmachen and also F.B [ENU], caption and counter, which side
  // left alone; the second change must come through despite the conflict.
  commit({item(QStringLiteral("F.A"), {QStringLiteral("DEU:1:Öffnen"), QStringLiteral("ENU:1:Open")}),
          item(QStringLiteral("F.B"), {QStringLiteral("DEU:1:Zu"), QStringLiteral("ENU:2:Close all")})},
         QStringLiteral("main"));
  const TRun merge =
      git({QStringLiteral("merge"), QStringLiteral("side"), QStringLiteral("-m"), QStringLiteral("merge")});
  EXPECT_NE(merge.Status, 0);
  EXPECT_TRUE(merge.Err.contains(QStringLiteral("F.A [DEU]")) || merge.Out.contains(QStringLiteral("F.A [DEU]")))
      << merge.Out.toStdString() << merge.Err.toStdString();
  // Ours kept, the other changes merged, the file still a language file.
  EXPECT_EQ(lines(), (QStringList{QStringLiteral("F.A [DEU] (1) Öffnen"), QStringLiteral("F.A [ENU] (1) Open"),
                                  QStringLiteral("F.B [DEU] (1) Zu"), QStringLiteral("F.B [ENU] (2) Close all")}));
  // UU is git's mark for a path changed on both sides and not resolved; it stays so because the
  // driver ended with a status other than zero.
  EXPECT_TRUE(git({QStringLiteral("status"), QStringLiteral("--short")}).Out.contains(QStringLiteral("UU test.lng")));
}

TEST_F(GitRepoTest, MergeExitStatuses) {
  write(QStringLiteral("base.lng"), LngText({A}));
  write(QStringLiteral("ours.lng"), LngText({A, B}));
  write(QStringLiteral("broken.lng"), "<Korvex_XML><unclosed");
  write(QStringLiteral("empty.lng"), "");
  QProcess p;
  // One process object serves all runs, which works because each run is waited for before the next
  // start. The environment is inherited as it is, unlike in git().
  const auto lngRun = [&](const QStringList& AArgs) {
    p.setWorkingDirectory(Dir.path());
    p.start(QStringLiteral(KORVEX_LNG_BINARY), AArgs);
    EXPECT_TRUE(p.waitForFinished(60000));
    return TRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
  };
  const TRun broken = lngRun({QStringLiteral("merge"), QStringLiteral("base.lng"), QStringLiteral("ours.lng"),
                              QStringLiteral("broken.lng"), QStringLiteral("-o"), QStringLiteral("ours.lng")});
  EXPECT_EQ(broken.Status, 2);
  EXPECT_TRUE(broken.Err.contains(QStringLiteral("broken.lng"))) << broken.Err.toStdString();
  // Two items with DEU and ENU make four lines, so ours.lng still has its old content after the
  // failed merge onto it.
  EXPECT_EQ(lngRun({QStringLiteral("textconv"), QStringLiteral("ours.lng")}).Out.count(QLatin1Char('\n')), 4);
  // An empty base (a file added on both branches): both sides' items, to stdout.
  const TRun added = lngRun(
      {QStringLiteral("merge"), QStringLiteral("empty.lng"), QStringLiteral("ours.lng"), QStringLiteral("base.lng")});
  // F.A is the same on both sides and F.B exists in ours alone, so nothing conflicts even without
  // a base.
  EXPECT_EQ(added.Status, 0) << added.Err.toStdString();
  EXPECT_TRUE(added.Out.contains(QStringLiteral("Cap=\"Close\"")));
  EXPECT_EQ(lngRun({QStringLiteral("merge"), QStringLiteral("base.lng")}).Status, 2);
}
