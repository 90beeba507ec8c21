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
    ASSERT_TRUE(RecordRecovery(AOriginal, ATime, RecoveryBaseOf(AOriginal), reason)) << reason.toStdString();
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

// The record keeps the version of the original the changes were made on; at
// restore the original on disk is compared with it: untouched and merely
// touched is the same version, other bytes (even of the same length and
// time) or a base of unknown bytes are another.
TEST_F(RecoveryStoreTest, TheOriginalIsComparedWithTheVersionTheChangesWereMadeOn) {
  const QString original = Dir.filePath(QStringLiteral("a/demo.lng"));
  const QDateTime base = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00.250Z"), Qt::ISODateWithMs);
  const auto writeOriginal = [&](const QByteArray& ABytes, const QDateTime& ATime) {
    QFile f(original);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(ATime, QFileDevice::FileModificationTime));
  };
  const struct {
    const char* What;
    QByteArray Bytes;
    int LaterSecs;  // the original's time after the changes were kept, from the base's
    bool UnknownBase;
    bool Changed;
  } cases[] = {
      {"untouched", "version 1", 0, false, false},  {"touched", "version 1", 90, false, false},
      {"rewritten", "version 22", 90, false, true}, {"same length and time", "version 2", 0, false, true},
      {"unknown base", "version 1", 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    writeOriginal("version 1", base);
    const TRecoveryBase made = c.UnknownBase ? TRecoveryBase() : RecoveryBaseOf(original);
    if (!c.UnknownBase) {
      EXPECT_EQ(made.Size, 9);
      EXPECT_EQ(made.Modified, base);
      EXPECT_EQ(made.Hash.size(), 40);
    }
    QString reason;
    ASSERT_TRUE(PrepareRecoveryFolder(reason));
    QFile data(RecoveryDataFile(original));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.close();
    ASSERT_TRUE(RecordRecovery(original, base.addSecs(30), made, reason)) << reason.toStdString();
    writeOriginal(c.Bytes, base.addSecs(c.LaterSecs));
    TRecoveryEntry entry;
    ASSERT_TRUE(FindRecovery(original, entry));
    EXPECT_TRUE(entry.HasBase);
    EXPECT_EQ(entry.Base.Size, made.Size);
    EXPECT_EQ(entry.Base.Hash, made.Hash);
    EXPECT_EQ(OriginalChangedSince(entry), c.Changed);
  }
}

// A record of an older version names no base: the original counts as changed
// when it was written after the changes were kept.
TEST_F(RecoveryStoreTest, WithoutABaseTheOriginalsTimeDecides) {
  const QString original = file(QStringLiteral("a/demo.lng"));
  const QDateTime kept = QDateTime::currentDateTimeUtc().addSecs(-60);
  keep(original, "content", kept);
  const QString info = RecoveryDataFile(original) + QStringLiteral(".info");
  QFile record(info);
  ASSERT_TRUE(record.open(QIODevice::WriteOnly));
  record.write(
      ("Original=" + QFileInfo(original).canonicalFilePath() + "\nTime=" + kept.toString(Qt::ISODateWithMs) + "\n")
          .toUtf8());
  record.close();
  TRecoveryEntry entry;
  ASSERT_TRUE(FindRecovery(original, entry));
  EXPECT_FALSE(entry.HasBase);
  EXPECT_TRUE(OriginalChangedSince(entry)) << "written now, after the changes were kept";
  QFile f(original);
  ASSERT_TRUE(f.open(QIODevice::Append));
  ASSERT_TRUE(f.setFileTime(kept.addSecs(-60), QFileDevice::FileModificationTime));
  f.close();
  EXPECT_FALSE(OriginalChangedSince(entry));
}

TEST_F(RecoveryStoreTest, AFolderThatCannotBeMadeGivesAReason) {
  const QString blocker = file(QStringLiteral("blocker"));
  SetRecoveryFolder(blocker + QStringLiteral("/recovery"));
  QString reason;
  EXPECT_FALSE(PrepareRecoveryFolder(reason));
  EXPECT_TRUE(reason.contains(blocker)) << reason.toStdString();
  EXPECT_FALSE(RecordRecovery(Dir.filePath(QStringLiteral("a/x.lng")), QDateTime::currentDateTimeUtc(), {}, reason));
  EXPECT_FALSE(reason.isEmpty());
}

}  // namespace
