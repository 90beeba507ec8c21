#pragma once
// The recovery files of unsaved work: while a language file has changes not
// yet saved, the editor keeps a copy of its content in the user's state folder
// (AppLocalDataLocation + "/recovery"), one file per original file. The name of
// a recovery file comes from the original's canonical path (a hash and the short
// name), so two files of the same name in different folders never share one; a
// small ".info" file beside it records the original's full name, when the
// content was written and which version of the original it was made on. This
// part only names, records, finds and removes them; the editor writes the
// content itself (the language's own atomic save).

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The original file as the kept changes were made on it (as the editor had
// loaded or last saved it), to tell at restore time whether someone changed
// it since.
struct TRecoveryBase {
  qint64 Size = -1;    // -1: a version whose size and bytes are not known
  QDateTime Modified;  // its time of last write
  QByteArray Hash;     // SHA-1 of its bytes in hex; empty when not known
};

struct TRecoveryEntry {
  QString Original;  // the file whose unsaved changes are kept
  QString DataFile;  // the recovery file holding them
  QDateTime Time;    // when they were written
  bool HasBase = false;  // the record names the base (records of older versions do not)
  TRecoveryBase Base;
};

// The folder of the recovery files (it may not exist yet).
QString RecoveryFolder();
// Puts the recovery files into AFolder instead (tests); empty restores the default.
void SetRecoveryFolder(const QString& AFolder);
// Creates the folder when missing; false with the reason when it cannot be made.
bool PrepareRecoveryFolder(QString& AReason);

// The recovery file of AOriginal, whether it exists or not.
QString RecoveryDataFile(const QString& AOriginal);
// Records (atomically) that RecoveryDataFile(AOriginal) holds its unsaved
// content as of ATime, made on ABase; false with the reason when the record
// cannot be written.
bool RecordRecovery(const QString& AOriginal, const QDateTime& ATime, const TRecoveryBase& ABase, QString& AReason);
// AFileName now as a base: its size, time and the hash of its bytes (Size -1
// when it cannot be read).
TRecoveryBase RecoveryBaseOf(const QString& AFileName);
// The original on disk is not the version AEntry's changes were made on: its
// size or bytes (its time where the bytes' hash is not known) differ from the
// base, or the base is a version of unknown size. Without a recorded base: the
// original was written after the changes were kept.
bool OriginalChangedSince(const TRecoveryEntry& AEntry);
// The recovery of AOriginal, when its recovery file exists. Without a readable
// record the time is that of the recovery file itself.
bool FindRecovery(const QString& AOriginal, TRecoveryEntry& AEntry);
// Every recovery file with a readable record, oldest first.
QList<TRecoveryEntry> ListRecoveries();
// Removes the recovery file of AOriginal and its record; true when none is left.
bool RemoveRecovery(const QString& AOriginal);
