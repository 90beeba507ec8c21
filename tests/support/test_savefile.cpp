// Replacing a file in one step, and the INI saves built on it: under a
// file-size limit every save fails with a reason, keeps the old file byte for
// byte and leaves no temporary file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../common/filesizelimit.h"
#include "../common/testhelpers.h"
#include "support/inifile.h"
#include "support/savefile.h"

namespace {

// A small content fits Qt's 16 KB write buffer, so only the final flush sees
// the limit; a large one fails in the middle of writing.
struct TSizeCase {
  const char* Name;
  int Size;
};
// The success test saves both sizes. The failure tests also need both to lie above kSaveTestLimit,
// or the save would go through.
const TSizeCase kSizes[] = {{"small", 7000}, {"large", 40000}};

class SaveFileTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  QString path(const QString& name) const { return Dir.filePath(name); }
  // Returns the full path for the caller to save over. The QFile is closed by its destructor on
  // return, so the bytes are on disk by then. EXPECT_TRUE stands here because ASSERT_TRUE works
  // only in functions that return void.
  QString writeOld(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  }
  QTemporaryDir Dir;
};

TEST_F(SaveFileTest, ReplacesTheContentAndKeepsThePermissions) {
  const QString file = writeOld(QStringLiteral("a.txt"), "old");
  // 0640 differs from what a newly created file usually gets, so a replacement that forgot to copy
  // the permissions would show. The second size replaces the file saved by the first, so the mode
  // has to survive two saves.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  for (const TSizeCase& c : kSizes) {
    SCOPED_TRACE(c.Name);
    const QByteArray bytes(c.Size, 'n');
    QString reason;
    EXPECT_EQ(SaveFileAtomically(file, bytes, reason), srSaved) << reason.toStdString();
    EXPECT_EQ(FileBytes(file), bytes);
    // QFile::permissions also reports what the current user may do, in flags of their own. Masking
    // with owner, group and other bits leaves just the mode that was set above.
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(file) & (owner | others), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)
        << "not the usual 0644 of a new file";
    EXPECT_EQ(FolderFiles(Dir.path()), QStringList{QStringLiteral("a.txt")});
  }
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFile) {
  const QByteArray old("old content that must survive\r\n");
  const QString file = writeOld(QStringLiteral("a.txt"), old);
  for (const TSizeCase& c : kSizes) {
    SCOPED_TRACE(c.Name);
    QString reason;
    // The reason is captured by reference because UnderFileSizeLimit hands back only the result of
    // the callable.
    const TSaveResult result =
        UnderFileSizeLimit(kSaveTestLimit, [&] { return SaveFileAtomically(file, QByteArray(c.Size, 'n'), reason); });
    EXPECT_EQ(result, srNotWritten);
    // This is the system's English text for EFBIG, so the reason must carry the error of the
    // failed write itself.
    EXPECT_EQ(reason, QStringLiteral("File too large"));
    EXPECT_EQ(FileBytes(file), old);
    EXPECT_EQ(FolderFiles(Dir.path()), QStringList{QStringLiteral("a.txt")});
  }
}

TEST_F(SaveFileTest, AFolderThatCannotTakeTheFileIsReportedAsNotCreated) {
  QString reason;
  // The parent folder does not exist, so the save stops before a byte is written and gives
  // srNotCreated, not the srNotWritten of a write cut short.
  EXPECT_EQ(SaveFileAtomically(path(QStringLiteral("missing/a.txt")), "x", reason), srNotCreated);
  EXPECT_FALSE(reason.isEmpty());
}

// TIniFile::SaveToFile and WriteIniString (which rewrites a project file for one value).
TEST_F(SaveFileTest, IniSavesUnderALimitFailNamingTheFile) {
  for (const TSizeCase& c : kSizes) {
    SCOPED_TRACE(c.Name);
    const QByteArray old = "[Options]\r\nValidLanguagesEdit=ENU,DEU\r\n[Autoload]\r\nA=main\r\n";
    // The old content is written anew for each size, so both passes start from the same file.
    const QString file = writeOld(QStringLiteral("p.tradux"), old);
    const QString value(c.Size, QLatin1Char('v'));

    QString error;
    const bool written = UnderFileSizeLimit(kSaveTestLimit, [&] {
      return WriteIniString(file, QStringLiteral("Options"), QStringLiteral("Long"), value, &error);
    });
    EXPECT_FALSE(written);
    EXPECT_EQ(error, QStringLiteral("Unable to write to %1: File too large").arg(file));
    EXPECT_EQ(FileBytes(file), old);

    // Loading and changing the value happen outside the limit, so UpdateFile is the only step that
    // runs under it.
    TIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(file));
    ini.WriteString(QStringLiteral("Options"), QStringLiteral("Long"), value);
    // Clearing the text keeps the message of the first failed save from passing for the one of
    // UpdateFile.
    error.clear();
    EXPECT_FALSE(UnderFileSizeLimit(kSaveTestLimit, [&] { return ini.UpdateFile(&error); }));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to write to %1: ").arg(file))) << error.toStdString();
    EXPECT_EQ(FileBytes(file), old);
    EXPECT_EQ(FolderFiles(Dir.path()), QStringList{QStringLiteral("p.tradux")});
  }
}

}  // namespace
