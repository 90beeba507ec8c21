/*
 * Keeps track of recovery copies by deriving a data file name from the original's path and placing
 * a small text record beside it. RecoveryDataFile is the shared link: recording, finding and
 * removing all recompute the name from the original, so no index is needed. RecordRecovery writes
 * the record, readRecord parses it for FindRecovery and ListRecoveries, and OriginalChangedSince
 * compares the parsed base with the disk. The folder override is the one piece of changeable state
 * in memory; changing it redirects later calls but moves no files.
 */
#include "support/recoverystore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

#include "support/savefile.h"

namespace {

// Returns a reference so that SetRecoveryFolder can assign through it. Access is not synchronised.
QString& folderOverride() {
  static QString folder;
  return folder;
}

const QString kInfoSuffix = QStringLiteral(".info");
const QString kOriginalKey = QStringLiteral("Original=");
const QString kTimeKey = QStringLiteral("Time=");
const QString kBaseSizeKey = QStringLiteral("BaseSize=");
const QString kBaseTimeKey = QStringLiteral("BaseTime=");
const QString kBaseHashKey = QStringLiteral("BaseHash=");

// The original's full name as the key: the canonical path where the file
// exists (links and "." resolved), else its clean absolute path.
QString keyOf(const QString& AOriginal) {
  const QFileInfo info(AOriginal);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString infoFileOf(const QString& ADataFile) { return ADataFile + kInfoSuffix; }

// Reads the record AInfoFile into AEntry (original and time); false when it
// cannot be read or lacks either line.
bool readRecord(const QString& AInfoFile, TRecoveryEntry& AEntry) {
  // Unknown lines are ignored. AEntry may be partly filled even when the result is false, and
  // FindRecovery makes use of a time found that way.
  QFile file(AInfoFile);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    if (line.startsWith(kOriginalKey)) AEntry.Original = line.mid(kOriginalKey.size());
    if (line.startsWith(kTimeKey)) AEntry.Time = QDateTime::fromString(line.mid(kTimeKey.size()), Qt::ISODateWithMs);
    if (line.startsWith(kBaseSizeKey)) {
      bool ok = false;
      AEntry.Base.Size = line.mid(kBaseSizeKey.size()).toLongLong(&ok);
      AEntry.HasBase = ok;
      // A failed toLongLong yields 0, which would pass for an empty file, so the unknown mark is
      // put back. A recorded "-1" parses well and keeps HasBase true.
      if (!ok) AEntry.Base.Size = -1;
    }
    if (line.startsWith(kBaseTimeKey))
      AEntry.Base.Modified = QDateTime::fromString(line.mid(kBaseTimeKey.size()), Qt::ISODateWithMs);
    if (line.startsWith(kBaseHashKey)) AEntry.Base.Hash = line.mid(kBaseHashKey.size()).toLatin1();
  }
  return !AEntry.Original.isEmpty() && AEntry.Time.isValid();
}

}  // namespace

QString RecoveryFolder() {
  if (!folderOverride().isEmpty()) return folderOverride();
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

void SetRecoveryFolder(const QString& AFolder) { folderOverride() = AFolder; }

bool PrepareRecoveryFolder(QString& AReason) {
  const QString folder = RecoveryFolder();
  if (QFileInfo(folder).isDir()) return true;
  if (QDir().mkpath(folder)) return true;
  AReason = QStringLiteral("the folder \"%1\" cannot be created").arg(folder);
  return false;
}

QString RecoveryDataFile(const QString& AOriginal) {
  // Sixteen hex digits of the hash tell folders apart, and the appended file name keeps the result
  // recognisable, as in 16 digits followed by "-main.lng".
  const QByteArray hash = QCryptographicHash::hash(keyOf(AOriginal).toUtf8(), QCryptographicHash::Sha1).toHex();
  return QDir(RecoveryFolder())
      .filePath(QString::fromLatin1(hash.left(16)) + QLatin1Char('-') + QFileInfo(AOriginal).fileName());
}

bool RecordRecovery(const QString& AOriginal, const QDateTime& ATime, const TRecoveryBase& ABase, QString& AReason) {
  // Times are stored in UTC so that a change of time zone does not shift them, and with
  // milliseconds because OriginalChangedSince tests the base time for equality.
  QString text = kOriginalKey + keyOf(AOriginal) + QLatin1Char('\n') + kTimeKey +
                 ATime.toUTC().toString(Qt::ISODateWithMs) + QLatin1Char('\n');
  // Written even when the size is unknown: the line itself tells a reader that a base was
  // recorded. Time and hash follow only for a known size.
  text += kBaseSizeKey + QString::number(ABase.Size < 0 ? -1 : ABase.Size) + QLatin1Char('\n');
  if (ABase.Size >= 0 && ABase.Modified.isValid())
    text += kBaseTimeKey + ABase.Modified.toUTC().toString(Qt::ISODateWithMs) + QLatin1Char('\n');
  if (ABase.Size >= 0 && !ABase.Hash.isEmpty())
    text += kBaseHashKey + QString::fromLatin1(ABase.Hash) + QLatin1Char('\n');
  const QByteArray bytes = text.toUtf8();
  return SaveFileAtomically(infoFileOf(RecoveryDataFile(AOriginal)), bytes, AReason) == srSaved;
}

TRecoveryBase RecoveryBaseOf(const QString& AFileName) {
  TRecoveryBase base;
  const QFileInfo info(AFileName);
  QFile file(AFileName);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return base;
  QCryptographicHash hash(QCryptographicHash::Sha1);
  // The fields are set only after the whole file was hashed, so a read error returns the untouched
  // default with Size -1 rather than a half-filled base.
  if (!hash.addData(&file)) return base;
  base.Size = info.size();
  base.Modified = info.lastModified();
  base.Hash = hash.result().toHex();
  return base;
}

bool OriginalChangedSince(const TRecoveryEntry& AEntry) {
  const QFileInfo info(AEntry.Original);
  if (!info.isFile()) return true;
  // Without a base the clock decides: changes kept at 10:00 and an original written at 10:05 count
  // as changed, one written at exactly 10:00 does not.
  if (!AEntry.HasBase) return info.lastModified() > AEntry.Time;
  const TRecoveryBase& base = AEntry.Base;
  // Comparing sizes first spares reading the file: 120 bytes against a base of 121 is already a
  // change.
  if (base.Size < 0 || info.size() != base.Size) return true;
  // Bytes of the same length: their hash decides (a touched file is the same
  // version, one written with its old time kept is not); without it the time.
  if (!base.Hash.isEmpty()) return RecoveryBaseOf(AEntry.Original).Hash != base.Hash;
  // Reached only without a recorded hash; a missing time counts as changed.
  return !base.Modified.isValid() || info.lastModified() != base.Modified;
}

bool FindRecovery(const QString& AOriginal, TRecoveryEntry& AEntry) {
  const QString data = RecoveryDataFile(AOriginal);
  const QFileInfo info(data);
  // The data file alone decides whether there is a recovery; its record may be absent. AEntry is
  // written only on success.
  if (!info.exists()) return false;
  TRecoveryEntry found;
  // A record that names another file would be a clash of hashes: not this file's.
  if (readRecord(infoFileOf(data), found) && found.Original != keyOf(AOriginal)) return false;
  if (!found.Time.isValid()) found.Time = info.lastModified();
  found.Original = keyOf(AOriginal);
  found.DataFile = data;
  AEntry = found;
  return true;
}

QList<TRecoveryEntry> ListRecoveries() {
  QList<TRecoveryEntry> list;
  const QDir folder(RecoveryFolder());
  for (const QString& name : folder.entryList({QLatin1Char('*') + kInfoSuffix}, QDir::Files, QDir::Name)) {
    TRecoveryEntry entry;
    entry.DataFile = folder.filePath(name.chopped(kInfoSuffix.size()));
    // A data file without a usable record is not listed, though FindRecovery can still find it by
    // its original.
    if (QFileInfo::exists(entry.DataFile) && readRecord(folder.filePath(name), entry)) list.append(entry);
  }
  // Stable, so entries with equal times stay in the name order of the folder listing.
  std::stable_sort(list.begin(), list.end(),
                   [](const TRecoveryEntry& A, const TRecoveryEntry& B) { return A.Time < B.Time; });
  return list;
}

bool RemoveRecovery(const QString& AOriginal) {
  const QString data = RecoveryDataFile(AOriginal);
  // The results of both removals are ignored because removing an absent file also reports false;
  // the existence test below gives the answer, and having nothing to remove counts as success.
  QFile::remove(infoFileOf(data));
  QFile::remove(data);
  return !QFileInfo::exists(data) && !QFileInfo::exists(infoFileOf(data));
}
