/*
 * Checks how command-line arguments are split into switches, files and folders, and how paths are
 * searched and cleaned. The switch tests work on argument lists in memory, apart from one that
 * replaces the program's global arguments and has to reset them. The file tests share a fixture
 * that builds a small temporary folder, because the functions tell a file, a folder and a missing
 * path apart by looking at the disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../common/testhelpers.h"
#include "support/cmdline.h"

namespace {

QStringList args(std::initializer_list<const char*> list) {
  QStringList result;
  for (const char* a : list) result.append(QString::fromUtf8(a));
  return result;
}

// Creates an empty file. A failed assertion here leaves just this function, not the SetUp that
// called it.
void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(CmdLineTest, SwitchesMatchByPrefixWithoutRegardToCase) {
  const struct {
    std::initializer_list<const char*> Args;
    const char* Switch;
    bool Found;
    const char* Value;
  } cases[] = {
      {{"-m:M"}, "m:", true, "M"},
      {{"/M:m"}, "m:", true, "m"},
      {{"/m:i"}, "m:", true, "i"},
      {{"-print"}, "p", true, "rint"},
      {{"print", "x"}, "p", false, ""},           // no "-" or "/": not a switch
      {{"-x", "-m:a", "-m:b"}, "m:", true, "a"},  // the first match wins
      {{"-f1:a.tradux"}, "f1:", true, "a.tradux"},
      {{"-f12:b.tradux"}, "f1", true, "2:b.tradux"},  // prefix, as the walk over f%d relies on
      {{"-"}, "m:", false, ""},
      {{}, "p", false, ""},
      {{"/projects/demo.tradux"}, "p", false, ""},  // an absolute path is no switch
      {{"/tmp"}, "t", false, ""},                   // nor an existing folder
  };
  for (const auto& c : cases) {
    const QStringList a = args(c.Args);
    SCOPED_TRACE(a.join(QLatin1Char(' ')).toStdString() + " / " + c.Switch);
    // The rows without a match expect an empty value, so a failed lookup has to clear what the
    // caller passed in.
    QString value = QStringLiteral("stale");
    EXPECT_EQ(GetCmdSwitchValue(a, QString::fromUtf8(c.Switch), value), c.Found);
    EXPECT_EQ(value, QString::fromUtf8(c.Value));
    EXPECT_EQ(FindCmdSwitch(a, QString::fromUtf8(c.Switch)), c.Found);
  }
}

TEST(CmdLineTest, GlobalArgumentsCanBeSetAndReset) {
  // Replaces the arguments for the whole process. The checks that follow are EXPECT, so a failure
  // does not skip the reset below and later tests do not see "/m:i".
  SetCmdLineArguments({QStringLiteral("/m:i")});
  QString value;
  EXPECT_TRUE(GetCmdSwitchValue(QStringLiteral("M:"), value));
  EXPECT_EQ(value, QStringLiteral("i"));
  ResetCmdLineArguments();
  EXPECT_FALSE(FindCmdSwitch(QStringLiteral("m:")));  // the test program has no such argument
}

class CmdLineFilesTest : public ::testing::Test {
protected:
  // Each test gets a fresh folder, which is deleted together with the fixture, so files do not
  // carry over between tests.
  QTemporaryDir Dir;
  QString path(const QString& name) const { return QDir(Dir.path()).filePath(name); }
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    touch(path(QStringLiteral("a.tradux")));
    touch(path(QStringLiteral("b.TRADUX")));
    touch(path(QStringLiteral("notes.txt")));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("sub")));
    touch(path(QStringLiteral("sub/c.tradux")));
  }
};

TEST_F(CmdLineFilesTest, FirstUsableArgumentDecidesFileOrFolder) {
  const QString a = path(QStringLiteral("a.tradux"));
  const QString notes = path(QStringLiteral("notes.txt"));
  const QString sub = path(QStringLiteral("sub"));
  const QString missing = path(QStringLiteral("missing.lng"));
  // The first argument that is no switch and exists decides for both functions. With {missing,
  // sub, a} that is the folder sub, so no file is reported although a exists.
  const struct {
    QStringList Args;
    QString File, Folder;
  } cases[] = {
      {{a, notes}, a, QString()},                               // two files: only the first
      {{QStringLiteral("-") + a, notes}, notes, QString()},     // a switch is never a file
      {{missing, sub, a}, QString(), sub},                      // missing passed over; the folder is used
      {{sub + QStringLiteral("/../sub/"), a}, QString(), sub},  // long, cleaned path form
      {{missing}, QString(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
    QString file, folder;
    // The return value must agree with the output string: true exactly when a path is expected.
    EXPECT_EQ(CmdLineFileName(c.Args, file), !c.File.isEmpty());
    EXPECT_EQ(file, c.File);
    EXPECT_EQ(CmdLineFolder(c.Args, folder), !c.Folder.isEmpty());
    EXPECT_EQ(folder, c.Folder);
  }
}

TEST_F(CmdLineFilesTest, DecodeAcceptsNewFilesOnlyWhenAsked) {
  const QString missing = path(QStringLiteral("new.lng"));
  TCommandLine line;
  line.DecodeCmdLine({missing}, false);
  EXPECT_TRUE(line.Commands().empty());
  line.DecodeCmdLine({missing}, true);
  // Decoding adds to the commands already present, so the file from the call before is still there
  // and the count becomes 2. The folder exists and is accepted with false.
  line.DecodeCmdLine({path(QStringLiteral("sub"))}, false);
  ASSERT_EQ(line.Commands().size(), 2u);
  EXPECT_EQ(line.Commands().front().Cmd, cmd_FolderOpen);  // the newest goes in front
  ASSERT_NE(line.FirstCommand(cmd_FileOpen), nullptr);
  EXPECT_EQ(line.FirstCommand(cmd_FileOpen)->Info, missing);
}

TEST_F(CmdLineFilesTest, FindFilesSearchesOneFolderWithoutRegardToCase) {
  // The entry put in beforehand shows that results are appended and the list is not cleared. The
  // list is sorted before comparing, so the test does not depend on the order of the search.
  // sub/c.tradux is missing from the result because subfolders are not entered.
  QStringList found{QStringLiteral("kept")};
  FindFiles(path(QStringLiteral("*.tradux")), found);
  found.sort();
  EXPECT_EQ(found,
            (QStringList{path(QStringLiteral("a.tradux")), path(QStringLiteral("b.TRADUX")), QStringLiteral("kept")}));
  QStringList none;
  FindFiles(path(QStringLiteral("nowhere/*.tradux")), none);
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(CmdLineFilesTest, LongPathNameOfExistingPathsOnly) {
  // The "." and ".." parts are resolved: "sub/./../a.tradux" becomes "a.tradux" in the folder
  // itself. For a path that does not exist the result is empty, not the cleaned path.
  EXPECT_EQ(LongPathName(path(QStringLiteral("sub/./../a.tradux"))), path(QStringLiteral("a.tradux")));
  EXPECT_EQ(LongPathName(path(QStringLiteral("gone"))), QString());
  EXPECT_EQ(LongPathName(QString()), QString());
}

}  // namespace
