// korvex-lng writing files: a save cut short by the disk is reported and
// leaves the file intact, and zip packs only language files.

#include <gtest/gtest.h>

#include <QProcess>

#include "../common/filesizelimit.h"
#include "../common/testhelpers.h"
#include "clitest.h"

namespace {

using CliSaveTest = DemoFolderTest;

// About 7 KB: under Qt's 16 KB write buffer, so only the final flush of the save sees the limit.
QByteArray smallLanguageFile() {
  QStringList items;
  for (int i = 0; i < 60; ++i)
    items << QStringLiteral(
                 "<Item Name=\"Form1.Label%1.Caption\"><Values><Val Lng=\"ENU\" Cap=\"Label number %1\"/>"
                 "<Val Lng=\"DEU\" Cap=\"Beschriftung %1\"/></Values></Item>")
                 .arg(i);
  return LngText(items, QStringLiteral("small"));
}

TEST_F(CliSaveTest, ResaveCutShortByTheDiskFailsAndKeepsTheFile) {
  write(QStringLiteral("small.lng"), smallLanguageFile());
  const QByteArray before = read(QStringLiteral("small.lng"));
  ASSERT_GT(before.size(), 4096);
  ASSERT_LT(before.size(), 16384);
  const QStringList filesBefore = FolderFiles(Dir.path());

  QProcess p;
  p.setWorkingDirectory(Dir.path());
  LimitChildFileSize(p, kSaveTestLimit);
  p.start(QStringLiteral(KORVEX_LNG_BINARY), {QStringLiteral("resave"), QStringLiteral("small.lng")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_EQ(err, QStringLiteral("small.lng: could not be saved: File too large\n"));
  EXPECT_EQ(read(QStringLiteral("small.lng")), before);
  EXPECT_EQ(FolderFiles(Dir.path()), filesBefore);

  // Without the limit the same command saves.
  EXPECT_EQ(lng({QStringLiteral("resave"), QStringLiteral("small.lng")}).Status, 0);
  EXPECT_NE(read(QStringLiteral("small.lng")), before);
}

// A project may list any file; only language files go into the archive that
// is mailed to the maker, the others are reported by name.
TEST_F(CliSaveTest, ZipPacksOnlyLanguageFilesOfAProject) {
  write(QStringLiteral("notes.txt"), "user=secret\n");
  write(QStringLiteral("empty.lng"), LngText({}, QStringLiteral("empty")));
  const QString project = QStringLiteral("[Autoload]\nA=%1\nB=%2\nC=%3\nD=%4\n")
                              .arg(path(QStringLiteral("tools.lng")), path(QStringLiteral("notes.txt")),
                                   path(QStringLiteral("empty.lng")), path(QStringLiteral("missing.lng")));
  write(QStringLiteral("full.tradux"), project.toUtf8());

  const TRun r = lng({QStringLiteral("zip"), QStringLiteral("--full-path"), QStringLiteral("-o"),
                      QStringLiteral("out.zip"), QStringLiteral("full.tradux")});
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out, QStringLiteral("Files added to %1\n").arg(path(QStringLiteral("out.zip"))));
  EXPECT_EQ(r.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QStringList({path(QStringLiteral("notes.txt")) + QStringLiteral(": invalid format"),
                         path(QStringLiteral("empty.lng")) + QStringLiteral(": the file has no language"),
                         path(QStringLiteral("missing.lng")) + QStringLiteral(": file not found")}));

  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path(QStringLiteral("out.zip"))});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QStringList{QStringLiteral("tools.lng")});
}

// The archive replaces OUT only when complete.
TEST_F(CliSaveTest, ZipCutShortByTheDiskKeepsThePreviousArchive) {
  const QStringList zipArgs = {QStringLiteral("zip"), QStringLiteral("-o"), QStringLiteral("out.zip"),
                               QStringLiteral("main.lng")};
  ASSERT_EQ(
      lng({QStringLiteral("zip"), QStringLiteral("-o"), QStringLiteral("out.zip"), QStringLiteral("tools.lng")}).Status,
      0);
  const QByteArray before = read(QStringLiteral("out.zip"));
  const QStringList filesBefore = FolderFiles(Dir.path());
  QProcess p;
  p.setWorkingDirectory(Dir.path());
  LimitChildFileSize(p, kSaveTestLimit);
  p.start(QStringLiteral(KORVEX_LNG_BINARY), zipArgs);
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).startsWith(path(QStringLiteral("out.zip")) + ": "));
  EXPECT_EQ(read(QStringLiteral("out.zip")), before);
  EXPECT_EQ(FolderFiles(Dir.path()), filesBefore);
}

}  // namespace
