#pragma once
// Replacing a file in one step: the new content is written under a temporary
// name beside it, checked, and renamed over it only when complete, so a failed
// save leaves the old file as it was and no temporary file behind.

#include <QByteArrayView>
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

// For writers that open the file by name themselves (libxlsxwriter, libzip):
// creates a new empty file beside ATarget under a name nobody else holds.
bool CreateTempFileBeside(const QString& ATarget, QString& ATempName, QString& AReason);
// Renames ATempName over ATarget in one step (readers see the old or the new
// file), giving it ATarget's permissions when ATarget exists. ATempName is
// removed when this fails.
bool ReplaceFileWith(const QString& ATempName, const QString& ATarget, QString& AReason);
