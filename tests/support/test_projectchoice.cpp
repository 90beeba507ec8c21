/*
 * Checks how a command line and a folder are turned into the list of projects to open, and what
 * follows from it: the choice list, the pack folder, the files to load, the test program and the
 * release check. The fixture writes small project files into a temporary folder, and the tests
 * compare the names or paths that come back. Folders that do not exist are often passed as the
 * fallback, so that a result can only come from the arguments under test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "../common/testhelpers.h"
#include "support/projectchoice.h"
#include "support/version.h"

namespace {

// Google Test builds a new object for each test, so every test starts with an empty folder and
// none sees the files of another.
class ProjectChoiceTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  // A fatal failure here keeps the test body from running without a usable folder.
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  // Only builds the text of a path and creates nothing, so it can also name files that must be
  // missing.
  QString path(const QString& name) const { return QDir(Dir.path()).filePath(name); }
  QString write(const QString& name, const QByteArray& text) {
    const QString file = path(name);
    // Has to come before the open, since QFile does not create missing folders.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return file;
  }
  // A null projectName leaves the key out altogether, while an empty one would write
  // "ProjectName=" with no value. The text in more is appended after [Project], so it can bring
  // sections of its own.
  QString project(const QString& name, const QString& projectName, const QByteArray& more = {}) {
    QByteArray text = "[Project]\r\n";
    if (!projectName.isNull()) text += "ProjectName=" + projectName.toUtf8() + "\r\n";
    return write(name, text + more);
  }
  static QStringList names(const QList<TProjectFile>& list) {
    QStringList result;
    for (const TProjectFile& p : list) result.append(p.ProjectName);
    return result;
  }
};

TEST_F(ProjectChoiceTest, FolderOffersItsProjectsWithNamesOnly) {
  project(QStringLiteral("one.tradux"), QStringLiteral("One"));
  project(QStringLiteral("two.tradux"), QStringLiteral("Two"));
  project(QStringLiteral("none.tradux"), QString());  // no ProjectName: not a project
  // Lies one folder deeper and must not be offered: the search does not go into subfolders.
  project(QStringLiteral("sub/three.tradux"), QStringLiteral("Three"));
  // The first command line names the folder. The second holds only a switch that names no file, so
  // the folder passed as second argument is used.
  for (const QStringList& args : {QStringList{Dir.path()}, QStringList{QStringLiteral("-m:i")}}) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    const QList<TProjectFile> candidates = ProjectCandidates(args, Dir.path() + QLatin1Char('/'));
    QStringList found = names(candidates);
    // Sorted because the order in which the folder is listed is not part of what is checked.
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    const QStringList entries = ProjectChoiceEntries(candidates);
    // Guards the at(2) below. Entry 0 is "All" and each candidate follows, so choice 2 stands for
    // the second candidate.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.first(), QStringLiteral("All"));
    EXPECT_EQ(names(ApplyProjectChoice(candidates, 0)), names(candidates));
    EXPECT_EQ(names(ApplyProjectChoice(candidates, 2)), QStringList{entries.at(2)});
    // A choice of -1 opens nothing, unlike 0, which opens all.
    EXPECT_TRUE(ApplyProjectChoice(candidates, -1).isEmpty());
  }
}

TEST_F(ProjectChoiceTest, LanguageFileOpensTheProjectsOfItsFolder) {
  project(QStringLiteral("demo/demo.tradux"), QStringLiteral("Demo"));
  // The extension is in capitals, so it must be recognised without regard to case.
  const QString lng = write(QStringLiteral("demo/main.LNG"), "<xml/>");
  const QString other = write(QStringLiteral("demo/notes.txt"), "text");
  EXPECT_EQ(names(ProjectCandidates({lng}, path(QStringLiteral("none/")))), QStringList{QStringLiteral("Demo")});
  // Any other file is no project and stands for nothing.
  EXPECT_TRUE(ProjectCandidates({other}, path(QStringLiteral("none/"))).isEmpty());
}

TEST_F(ProjectChoiceTest, NumberedSwitchesStopAtTheFirstGap) {
  const QString a = project(QStringLiteral("a.tradux"), QStringLiteral("A"));
  const QString b = project(QStringLiteral("b.tradux"), QStringLiteral("B"));
  const QString c = project(QStringLiteral("c.tradux"), QStringLiteral("C"));
  // Holds no projects, so an empty result is not filled up from the fallback folder.
  const QString elsewhere = QStringLiteral("/nonexistent/");
  // With -f1 and -f3 the count stops at the missing 2, and B is never reached. In the second row
  // the numbers and not the positions set the order, and "/F1:" counts the same as "-f1:".
  const struct {
    QStringList Args;
    QStringList Names;
  } cases[] = {
      {{QStringLiteral("-f1:") + a, QStringLiteral("-f3:") + b}, {QStringLiteral("A")}},
      {{QStringLiteral("-f2:") + b, QStringLiteral("/F1:") + a}, {QStringLiteral("A"), QStringLiteral("B")}},
      {{c, QStringLiteral("-f1:") + a}, {QStringLiteral("C"), QStringLiteral("A")}},  // the named file first
      {{QStringLiteral("-f1"), QStringLiteral("-f2:") + b}, {QStringLiteral("B")}},   // "f1" without ":": empty entry
      {{QStringLiteral("-f1:") + path(QStringLiteral("gone.tradux"))}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(names(ProjectCandidates(c.Args, elsewhere)), c.Names);
  }
}

TEST_F(ProjectChoiceTest, PackFolderFollowsTheCommandLineThenTheWorkingFolder) {
  const QString a = project(QStringLiteral("p/a.tradux"), QStringLiteral("A"));
  const QString exeDir = QStringLiteral("/opt/korvex/bin");
  const QString empty = path(QStringLiteral("empty"));
  // The folder must exist but hold no project, so that passing it over is due to its content.
  QDir().mkpath(empty);
  EXPECT_EQ(PackFolder({a}, empty, exeDir), path(QStringLiteral("p")));
  EXPECT_EQ(PackFolder({QStringLiteral("-f1:") + a}, empty, exeDir), path(QStringLiteral("p")));
  // The folder on the command line wins although it is empty and the working folder has a project.
  EXPECT_EQ(PackFolder({QStringLiteral("-p"), empty}, path(QStringLiteral("p")), exeDir), empty);
  EXPECT_EQ(PackFolder({}, path(QStringLiteral("p")), exeDir), path(QStringLiteral("p")));
  // With no argument and no project in the working folder, the program's own folder is the last
  // resort.
  EXPECT_EQ(PackFolder({}, empty, exeDir), exeDir);
}

TEST_F(ProjectChoiceTest, AutoloadPathsAndTheDuplicateRules) {
  const QString prj = project(QStringLiteral("pack/demo.tradux"), QStringLiteral("Demo"),
                              "[Autoload]\r\n1=C:\\data\\x.lng\r\n2=sub/y.lng\r\n");
  write(QStringLiteral("pack/x.lng"), "x");
  write(QStringLiteral("pack/sub/y.lng"), "y");
  TProjectFile file;
  ASSERT_TRUE(ReadProjectFile(prj, file));
  // Without the flag only the file name counts: "C:\data\x.lng" and "sub/y.lng" both move into the
  // project's folder. pack/y.lng is listed although no such file was written.
  EXPECT_EQ(ProjectLoadFiles(file, false),
            (QStringList{path(QStringLiteral("pack/x.lng")), path(QStringLiteral("pack/y.lng"))}));
  EXPECT_EQ(ProjectLoadFiles(file, true).at(1), path(QStringLiteral("pack/sub/y.lng")));

  // The same path in other letter case is skipped. Another path with the same short name is a
  // duplicate, and anything else is loaded.
  const QStringList open{QStringLiteral("/p/Main.lng"), QStringLiteral("/p/tools.lng")};
  EXPECT_EQ(AutoloadAction(open, QStringLiteral("/p/dialogs.lng")), alLoad);
  EXPECT_EQ(AutoloadAction(open, QStringLiteral("/P/main.LNG")), alSkip);
  EXPECT_EQ(AutoloadAction(open, QStringLiteral("/q/main.lng")), alDuplicate);
  EXPECT_EQ(AutoloadAction(open, QStringLiteral("/p/tools.xml")), alDuplicate);  // same short name
  EXPECT_EQ(DuplicateFileWarning(QStringLiteral("/q/main.lng")),
            QStringLiteral("File \"/q/main.lng\" is duplicated and will be ignored!"));
  EXPECT_EQ(LoadErrorText(QStringLiteral("/q/x.lng")),
            QStringLiteral("Error loading file /q/x.lng\r\rThis file will be ignored."));
  // Both the folder, here with backslashes, and the last extension go; an earlier dot stays in the
  // name.
  EXPECT_EQ(FileShortName(QStringLiteral("C:\\a\\b.c.lng")), QStringLiteral("b.c"));
}

TEST_F(ProjectChoiceTest, TestProgramPrefersThePackFolder) {
  const QString prj =
      project(QStringLiteral("pack/demo.tradux"), QStringLiteral("Demo"), "[Test]\r\nEXE=C:\\bin\\app.exe\r\n");
  TProjectFile file;
  ASSERT_TRUE(ReadProjectFile(prj, file));
  // Must run before the file is written below, as it needs the program to be missing.
  EXPECT_EQ(ResolveTestExe(file, path(QStringLiteral("pack/"))), QString());  // exists nowhere
  write(QStringLiteral("pack/app.exe"), "MZ");
  EXPECT_EQ(ResolveTestExe(file, path(QStringLiteral("pack/"))), path(QStringLiteral("pack/app.exe")));
}

TEST(ProjectVersionTest, OutdatedWhenTheRequiredReleaseIsLater) {
  // An equal release is not outdated, and one day later is. An empty or shortened requirement
  // gives no warning.
  const struct {
    const char* Required;
    bool Outdated;
  } cases[] = {{"2099.0101", true}, {"2014.0924", false}, {"2014.0925", true}, {"", false}, {"2014.09", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Required);
    EXPECT_EQ(IsReleaseOutdated(QString::fromUtf8(c.Required), QStringLiteral("2014.0924")), c.Outdated);
  }
  EXPECT_TRUE(IsReleaseOutdated(QStringLiteral("2099.0101"), ReleaseText()));
  EXPECT_FALSE(IsReleaseOutdated(ReleaseText(), ReleaseText()));
  const QString text = OutdatedWarningText(QStringLiteral("2099.0101"));
  // The text is checked in pieces, leaving out the web address between the first two.
  EXPECT_TRUE(text.startsWith(
      QStringLiteral("The current version of Korvex Language Editor is outdated.\rPlease check the web at ")));
  EXPECT_TRUE(text.contains(QStringLiteral(" for updated version R2099.0101 or later.\r\rIf you downloaded")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("prior to saving any changes.")));
}

}  // namespace
