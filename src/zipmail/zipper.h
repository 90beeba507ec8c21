#pragma once
// The zipper: packs a list of files into a zip file with libzip, in the
// background or synchronously, and reports through events that always run on
// the thread that owns the zipper.

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "zipmail/zipresult.h"

class QObject;
struct TZipJob;
struct TZipJobEntry;

// Password encryption. libzip before 1.10 cannot write the classic (ZipCrypto)
// method: xemCompatible then falls back to WinZip AES-256, so a password always protects.
enum TxcdEncryptionMethod : std::uint8_t { xemCompatible, xemWinZipAES };

// Compression methods, numbered as in the zip format. libzip cannot write
// Deflate64 (the default, 9): it and any other unknown method pack with Deflate.
enum TxcdCompressionMethod : std::uint8_t { xcmStored = 0, xcmDeflated = 8, xcmDeflate64 = 9, xcmBZip2 = 12 };

// Why a listed file was left out.
enum TxcdSkippingReason : int {
  xsrFileNotFound,       // it does not exist
  xsrReadError,          // it cannot be opened or read
  xsrInvalidFilename,    // the preprocessing handler left it without a name
  xsrDuplicateFilenames  // an earlier file of the same list is stored under the same name
};

// A recoverable problem; the archive is written anyway.
enum TxcdWarning : int {
  xwnFileChangedSize  // the file's size changed while it was packed; what was read is stored
};

struct xcdSkippingFileParams {
  QString szFilename;  // the file as listed
  TxcdSkippingReason xReason = xsrFileNotFound;
};

struct xcdFileStatusParams {
  QString szFilename;  // the file as listed
  std::int64_t lSize = 0;
  std::int64_t lCompressedSize = 0;  // bytes written for it so far
  std::int64_t lBytesProcessed = 0;
  int nBytesPercent = 0;
  int nCompressionRatio = 0;  // percent saved: 100 - compressed * 100 / processed
  bool bFileCompleted = false;
};

struct xcdGlobalStatusParams {
  int nFilesTotal = 0;
  int nFilesProcessed = 0;
  int nFilesSkipped = 0;
  int nFilesPercent = 0;
  std::int64_t lBytesTotal = 0;
  std::int64_t lBytesProcessed = 0;
  std::int64_t lBytesSkipped = 0;
  int nBytesPercent = 0;  // overall progress by bytes read
  std::int64_t lBytesOutput = 0;
  int nCompressionRatio = 0;
};

struct xcdWarningParams {
  QString szFilename;
  TxcdWarning xWarning = xwnFileChangedSize;
};

// Before a file is listed for packing; a handler may rename or exclude it.
struct xcdZipPreprocessingFileParams {
  QString szSourceFilename;  // the file on disk, as listed
  QString szFilename;        // the name it gets in the zip file
  std::int64_t lSize = 0;
  bool bExcluded = false;  // set to leave the file out silently
};

struct xcdProcessCompletedParams {
  int nFilesTotal = 0;
  int nFilesProcessed = 0;
  int nFilesSkipped = 0;
  std::int64_t lBytesTotal = 0;
  std::int64_t lBytesProcessed = 0;
  std::int64_t lBytesSkipped = 0;
  std::int64_t lBytesOutput = 0;
  int nCompressionRatio = 0;
  int xResult = xerSuccess;
};

using TOnSkippingFile = std::function<void(const xcdSkippingFileParams&)>;
using TOnFileStatus = std::function<void(const xcdFileStatusParams&)>;
using TOnGlobalStatus = std::function<void(const xcdGlobalStatusParams&)>;
using TOnWarning = std::function<void(const xcdWarningParams&)>;
using TOnPreprocFile = std::function<void(xcdZipPreprocessingFileParams&)>;
using TOnCompleted = std::function<void(const xcdProcessCompletedParams&)>;

// Packs files into a zip file; an existing zip file is updated (entries of the
// same name replaced, the others kept). The archive is built in a temporary file
// next to the target and renamed over it only when complete, so a failed or
// aborted operation leaves the target as it was. Events run on the thread that
// created the zipper: at once in synchronous mode, and in background mode when
// that thread runs its Qt event loop or calls ProcessEvents. An exception from a
// handler is swallowed.
class TxcZipper {
public:
  // Throws Exception("The following DLL cannot be found: libzip") when the zip
  // library is not bound (LoadZipDll).
  TxcZipper();
  // Aborts a background operation and waits for its end.
  ~TxcZipper();
  TxcZipper(const TxcZipper&) = delete;
  TxcZipper& operator=(const TxcZipper&) = delete;

  // PackZipFileEx with SplitSize 0.
  int PackZipFile(const QString& ZipFileName, const QStringList& FilesToPack, const QString& Password, bool SpanDisk,
                  bool Threaded);
  // Packs the listed files (folders are not descended into). Threaded: returns
  // xerProcessStarted at once and OnCompleted brings the result; otherwise the
  // result. Refusals that happen before packing starts (busy, no file to pack,
  // target folder missing, spanning or splitting asked for, which libzip cannot
  // do) are returned at once without OnCompleted. An empty Password packs
  // without encryption.
  int PackZipFileEx(const QString& ZipFileName, const QStringList& FilesToPack, const QString& Password, bool SpanDisk,
                    bool Threaded, std::int64_t SplitSize);
  // Asks a running operation to stop; it ends with xerUserAbort and writes nothing.
  void Abort() { FAbort = true; }

  // Runs the handlers of the events a background operation has queued so far.
  void ProcessEvents();
  // Waits up to TimeoutMS for a queued event; true when one is waiting.
  bool WaitForEvents(int TimeoutMS);
  // True from the start of an operation until its result is known.
  bool Busy() const { return FBusy; }

  // Stored names are relative to this folder for files below it (with PreservePaths).
  const QString& BasePath() const { return FBasePath; }
  void SetBasePath(const QString& Value) { FBasePath = Value; }
  // Store folder names (default); otherwise bare file names.
  bool PreservePaths() const { return FPreservePaths; }
  void SetPreservePaths(bool Value) { FPreservePaths = Value; }
  // Kept for the callers' sake: libzip always builds the archive in a temporary file.
  bool UseTempFile() const { return FUseTempFile; }
  void SetUseTempFile(bool Value) { FUseTempFile = Value; }
  // 0 stores, 1 ... 9 compress faster ... smaller (default 9).
  std::uint8_t CompressionLevel() const { return FCompressionLevel; }
  void SetCompressionLevel(std::uint8_t Value) { FCompressionLevel = Value; }
  std::uint8_t CompressionMethod() const { return FCompressionMethod; }
  void SetCompressionMethod(std::uint8_t Value) { FCompressionMethod = Value; }
  TxcdEncryptionMethod EncryptionMethod() const { return FEncryptionMethod; }
  void SetEncryptionMethod(TxcdEncryptionMethod Value) { FEncryptionMethod = Value; }

  const TOnSkippingFile& OnSkippingFile() const { return FOnSkippingFile; }
  void SetOnSkippingFile(TOnSkippingFile Value) { FOnSkippingFile = std::move(Value); }
  const TOnFileStatus& OnFileStatus() const { return FOnFileStatus; }
  void SetOnFileStatus(TOnFileStatus Value) { FOnFileStatus = std::move(Value); }
  const TOnGlobalStatus& OnGlobalStatus() const { return FOnGlobalStatus; }
  void SetOnGlobalStatus(TOnGlobalStatus Value) { FOnGlobalStatus = std::move(Value); }
  const TOnWarning& OnWarning() const { return FOnWarning; }
  void SetOnWarning(TOnWarning Value) { FOnWarning = std::move(Value); }
  const TOnPreprocFile& OnPreProcFile() const { return FOnPreProcFile; }
  void SetOnPreProcFile(TOnPreprocFile Value) { FOnPreProcFile = std::move(Value); }
  const TOnCompleted& OnCompleted() const { return FOnCompleted; }
  void SetOnCompleted(TOnCompleted Value) { FOnCompleted = std::move(Value); }

private:
  class TSink;
  friend class TSink;

  void prepareJob(TZipJob& Job, const QStringList& FilesToPack);
  std::optional<TxcdSkippingReason> listFile(TZipJobEntry Entry, TZipJob& Job, std::set<QString>& Stored);
  QString storedNameOf(const QString& FileName) const;
  int runJob(const TZipJob& Job, bool Queued);
  // Runs AEvent now, or queues it for the owner's thread.
  void deliver(std::function<void()> AEvent, bool Queued);

  std::unique_ptr<QObject> FWindowHandle;  // lives in the owner's thread; queued events are posted to it
  std::thread FWorker;
  std::atomic<bool> FAbort{false};
  std::atomic<bool> FBusy{false};
  std::mutex FQueueLock;
  std::condition_variable FQueueSignal;
  std::deque<std::function<void()>> FQueue;
  bool FPostPending = false;
  bool FDispatching = false;

  QString FBasePath;
  bool FPreservePaths = true;
  bool FUseTempFile = true;
  std::uint8_t FCompressionLevel = 9;
  std::uint8_t FCompressionMethod = xcmDeflate64;
  TxcdEncryptionMethod FEncryptionMethod = xemCompatible;

  TOnSkippingFile FOnSkippingFile;
  TOnFileStatus FOnFileStatus;
  TOnGlobalStatus FOnGlobalStatus;
  TOnWarning FOnWarning;
  TOnPreprocFile FOnPreProcFile;
  TOnCompleted FOnCompleted;
};
