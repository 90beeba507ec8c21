#pragma once
// Replacing a file in one step: the new content is written under a temporary
// name beside it, checked, and renamed over it only when complete, so a failed
// save leaves the old file as it was and no temporary file behind.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <cstdint>

enum TSaveResult : std::uint8_t {
  srSaved,       // the file holds exactly the new content
  srNotCreated,  // the temporary file could not be created; nothing was written
  srNotWritten   // writing, flushing or the rename failed; the old file is untouched
};

// Replaces AFileName with ABytes. Every write, the flush to disk and the rename
// are checked (QSaveFile alone renames a copy whose last flush was cut short).
// AReason receives the system's reason on failure (without the file name).
TSaveResult SaveFileAtomically(const QString& AFileName, QByteArrayView ABytes, QString& AReason);

// The same for content written in pieces: Open creates the temporary file
// beside the target, Write adds to it, Commit flushes it to disk and renames
// it over the target. Destroyed without a successful Commit, it removes the
// temporary file and leaves the target as it was.
class TAtomicFile {
public:
  explicit TAtomicFile(const QString& AFileName) : FFile(AFileName) {}
  // False (srNotCreated) when the temporary file cannot be created.
  bool Open(QString& AReason);
  // False once a write failed; Reason() tells why. Later writes do nothing.
  bool Write(const char* AData, qint64 ASize);
  // Drops everything written so far.
  bool Rewind();
  // srSaved, or srNotWritten when a write, the flush or the rename failed.
  TSaveResult Commit(QString& AReason);
  const QString& Reason() const { return FReason; }

private:
  QSaveFile FFile;
  QString FReason;
  bool FFailed = false;
};

// For writers that open the file by name themselves (libxlsxwriter, libzip):
// creates a new empty file beside ATarget under a name nobody else holds.
bool CreateTempFileBeside(const QString& ATarget, QString& ATempName, QString& AReason);
// Renames ATempName over ATarget in one step (readers see the old or the new
// file), giving it ATarget's permissions when ATarget exists. ATempName is
// removed when this fails.
bool ReplaceFileWith(const QString& ATempName, const QString& ATarget, QString& AReason);
