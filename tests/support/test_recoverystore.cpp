// The recovery files of unsaved work: one per original file, named so that
// files of the same name in different folders (or one file reached by two
// paths) never mix, recorded with the original's name and the time, found,
// listed and removed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/recoverystore.h"

namespace {

class RecoveryStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    SetRecoveryFolder(Dir.filePath(QStringLiteral("state/recovery")));
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("a"))));
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("b"))));
  }
  void TearDown() override { SetRecoveryFolder(QString()); }

  // Writes ABytes as the recovery content of AOriginal and records it at ATime.
  void keep(const QString& AOriginal, const QByteArray& ABytes, const QDateTime& ATime) {
    QString reason;
    ASSERT_TRUE(PrepareRecoveryFolder(reason)) << reason.toStdString();
    QFile data(RecoveryDataFile(AOriginal));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(ABytes);
    data.close();
    ASSERT_TRUE(RecordRecovery(AOriginal, ATime, reason)) << reason.toStdString();
  }
  QString file(const QString& AName) const {
    QFile f(Dir.filePath(AName));
    f.open(QIODevice::WriteOnly);
    return QFileInfo(f).absoluteFilePath();
  }
  QTemporaryDir Dir;
};

TEST_F(RecoveryStoreTest, FilesOfOneNameInTwoFoldersKeepTheirOwnRecovery) {
  const QString first = file(QStringLiteral("a/demo.lng")), second = file(QStringLiteral("b/demo.lng"));
  ASSERT_NE(RecoveryDataFile(first), RecoveryDataFile(second));
  EXPECT_TRUE(QFileInfo(RecoveryDataFile(first)).fileName().endsWith(QStringLiteral("-demo.lng")));
  const QDateTime t1 = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00.250Z"), Qt::ISODateWithMs);
  const QDateTime t2 = t1.addSecs(60);
  keep(second, "second", t2);
  keep(first, "first", t1);

  TRecoveryEntry entry;
  ASSERT_TRUE(FindRecovery(first, entry));
  EXPECT_EQ(entry.Original, first);
  EXPECT_EQ(entry.Time, t1);
  QFile data(entry.DataFile);
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  EXPECT_EQ(data.readAll(), "first");

  const QList<TRecoveryEntry> all = ListRecoveries();  // oldest first
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[0].Original, first);
  EXPECT_EQ(all[1].Original, second);
  EXPECT_EQ(all[1].Time, t2);

  EXPECT_TRUE(RemoveRecovery(first));
  EXPECT_FALSE(FindRecovery(first, entry));
  EXPECT_TRUE(FindRecovery(second, entry)) << "removing one file's recovery left the other's";
  EXPECT_EQ(ListRecoveries().size(), 1);
}

TEST_F(RecoveryStoreTest, OneFileReachedByTwoPathsHasOneRecovery) {
  const QString real = file(QStringLiteral("a/demo.lng"));
  ASSERT_TRUE(QFile::link(Dir.filePath(QStringLiteral("a")), Dir.filePath(QStringLiteral("link"))));
  const QString viaLink = Dir.filePath(QStringLiteral("link/demo.lng"));
  const QString dotted = Dir.filePath(QStringLiteral("b/../a/demo.lng"));
  EXPECT_EQ(RecoveryDataFile(viaLink), RecoveryDataFile(real));
  EXPECT_EQ(RecoveryDataFile(dotted), RecoveryDataFile(real));
  keep(viaLink, "x", QDateTime::currentDateTimeUtc());
  TRecoveryEntry entry;
  ASSERT_TRUE(FindRecovery(real, entry));
  EXPECT_EQ(entry.Original, real);
}

TEST_F(RecoveryStoreTest, ARecoveryFileWithoutItsRecordIsStillFound) {
  const QString original = file(QStringLiteral("a/demo.lng"));
  keep(original, "content", QDateTime::currentDateTimeUtc().addDays(-3));
  ASSERT_TRUE(QFile::remove(RecoveryDataFile(original) + QStringLiteral(".info")));
  TRecoveryEntry entry;
  ASSERT_TRUE(FindRecovery(original, entry));
  EXPECT_EQ(entry.DataFile, RecoveryDataFile(original));
  // The time is the recovery file's own.
  EXPECT_LE(qAbs(entry.Time.secsTo(QDateTime::currentDateTime())), 60);
  EXPECT_TRUE(RemoveRecovery(original));
  EXPECT_FALSE(QFileInfo::exists(RecoveryDataFile(original)));
}

TEST_F(RecoveryStoreTest, AFolderThatCannotBeMadeGivesAReason) {
  const QString blocker = file(QStringLiteral("blocker"));
  SetRecoveryFolder(blocker + QStringLiteral("/recovery"));
  QString reason;
  EXPECT_FALSE(PrepareRecoveryFolder(reason));
  EXPECT_TRUE(reason.contains(blocker)) << reason.toStdString();
  EXPECT_FALSE(RecordRecovery(Dir.filePath(QStringLiteral("a/x.lng")), QDateTime::currentDateTimeUtc(), reason));
  EXPECT_FALSE(reason.isEmpty());
}

}  // namespace
