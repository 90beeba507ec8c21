#pragma once
// The libzip side of packing: builds one archive from entries the zipper has
// prepared and reports progress to a sink, on whatever thread calls it.

#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

#include "zipmail/zipper.h"

struct TZipJobEntry {
  QString SourceName;  // the file as listed
  QString StoredName;  // its name in the zip file
  std::int64_t Size = 0;
  std::int64_t MTime = 0;  // seconds since the epoch
  std::uint32_t Mode = 0;  // st_mode, kept as the entry's Unix attributes
};

struct TZipJob {
  QString ZipFileName;
  QString Password;
  int CompressionLevel = 9;
  int CompressionMethod = xcmDeflate64;
  TxcdEncryptionMethod EncryptionMethod = xemCompatible;
  std::vector<TZipJobEntry> Entries;
  int FilesSkipped = 0;  // left out while preparing
  std::int64_t BytesSkipped = 0;
};

// Receives the progress of RunZipJob, on the thread that runs it.
class IZipJobSink {
public:
  virtual ~IZipJobSink() = default;
  virtual void FileStatus(const xcdFileStatusParams& Params) = 0;
  virtual void GlobalStatus(const xcdGlobalStatusParams& Params) = 0;
  virtual void SkippingFile(const xcdSkippingFileParams& Params) = 0;
  virtual void Warning(const xcdWarningParams& Params) = 0;
};

// Packs Job.Entries into Job.ZipFileName and returns the result code: 0, 526 or
// 527 with the archive written; otherwise nothing was written and any temporary
// file is gone. A source file that fails while it is read fails the whole archive
// (libzip cannot leave one entry out at that point): it is reported as skipped
// and the result is xerNothingToDo. Completed receives the final counts.
int RunZipJob(const TZipJob& Job, IZipJobSink& Sink, const std::atomic<bool>& Abort,
              xcdProcessCompletedParams& Completed);
