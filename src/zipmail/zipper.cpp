#include "zipmail/zipper.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <cstdio>
#include <optional>
#include <set>

#include "support/exceptions.h"
#include "zipmail/zipdll.h"
#include "zipmail/zipjob.h"

namespace {

template <class THandler, class TParams>
void fire(const THandler& Handler, TParams& Params) {
  if (!Handler) return;
  try {
    Handler(Params);
  } catch (...) {
    // A handler's error must not end the operation.
  }
}

// Cleans a stored name: forward slashes, no root, inner ".." resolved and
// leading ones dropped, so that unpacking cannot write outside the target folder.
QString cleanStoredName(const QString& AName) {
  QStringList kept;
  const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(AName));
  for (const QString& part : cleaned.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part != QLatin1String(".") && part != QLatin1String("..")) kept << part;
  return kept.join(QLatin1Char('/'));
}

bool readable(const QString& AFileName) {
  std::FILE* f = std::fopen(QFile::encodeName(AFileName).constData(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

// Passes the job's progress on: directly in synchronous mode, through the
// queue in background mode.
class TxcZipper::TSink final : public IZipJobSink {
public:
  TSink(TxcZipper& AZipper, bool AQueued) : FZipper(AZipper), FQueued(AQueued) {}
  void FileStatus(const xcdFileStatusParams& Params) override {
    TxcZipper* z = &FZipper;
    FZipper.deliver([z, Params] { fire(z->FOnFileStatus, Params); }, FQueued);
  }
  void GlobalStatus(const xcdGlobalStatusParams& Params) override {
    TxcZipper* z = &FZipper;
    FZipper.deliver([z, Params] { fire(z->FOnGlobalStatus, Params); }, FQueued);
  }
  void SkippingFile(const xcdSkippingFileParams& Params) override {
    TxcZipper* z = &FZipper;
    FZipper.deliver([z, Params] { fire(z->FOnSkippingFile, Params); }, FQueued);
  }
  void Warning(const xcdWarningParams& Params) override {
    TxcZipper* z = &FZipper;
    FZipper.deliver([z, Params] { fire(z->FOnWarning, Params); }, FQueued);
  }

private:
  TxcZipper& FZipper;
  bool FQueued;
};

TxcZipper::TxcZipper() {
  if (!ZipDllAvailable(false))
    throw Exception(QStringLiteral("The following DLL cannot be found: %1").arg(ZipLibraryName()));
  FWindowHandle = std::make_unique<QObject>();
}

TxcZipper::~TxcZipper() {
  Abort();
  if (FWorker.joinable()) FWorker.join();
}

int TxcZipper::PackZipFile(const QString& ZipFileName, const QStringList& FilesToPack, const QString& Password,
                           bool SpanDisk, bool Threaded) {
  return PackZipFileEx(ZipFileName, FilesToPack, Password, SpanDisk, Threaded, 0);
}

int TxcZipper::PackZipFileEx(const QString& ZipFileName, const QStringList& FilesToPack, const QString& Password,
                             bool SpanDisk, bool Threaded, std::int64_t SplitSize) {
  if (FBusy) return xerBusy;
  if (FWorker.joinable()) FWorker.join();  // the previous operation has ended; only its thread is left
  if (SpanDisk || SplitSize > 0) return xerInternalError;
  const QFileInfo target(ZipFileName);
  if (ZipFileName.isEmpty() || target.isDir() || !target.absoluteDir().exists()) return xerOpenZipFile;

  FAbort = false;
  TZipJob job;
  job.ZipFileName = target.absoluteFilePath();
  job.Password = Password;
  job.CompressionLevel = FCompressionLevel;
  job.CompressionMethod = FCompressionMethod;
  job.EncryptionMethod = FEncryptionMethod;
  prepareJob(job, FilesToPack);
  if (FAbort) return xerUserAbort;
  if (job.Entries.empty()) return xerNothingToDo;

  FBusy = true;
  if (!Threaded) return runJob(job, false);
  FWorker = std::thread([this, job = std::move(job)] { runJob(job, true); });
  return xerProcessStarted;
}

QString TxcZipper::storedNameOf(const QString& FileName) const {
  const QFileInfo info(FileName);
  if (!FPreservePaths) return info.fileName();
  if (!FBasePath.isEmpty()) {
    QString base = QDir::cleanPath(QDir(FBasePath).absolutePath());
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    const QString full = info.absoluteFilePath();
    if (full.startsWith(base)) return cleanStoredName(full.mid(base.size()));
  }
  // Without a base path the name keeps its folders, without the root.
  return cleanStoredName(FileName);
}

// Lists an existing file for packing, or tells why it must be skipped; a file
// the preprocessing handler excludes is neither.
std::optional<TxcdSkippingReason> TxcZipper::listFile(TZipJobEntry Entry, TZipJob& Job, std::set<QString>& Stored) {
  if (!S_ISREG(Entry.Mode) || !readable(Entry.SourceName)) return xsrReadError;
  xcdZipPreprocessingFileParams pre{Entry.SourceName, storedNameOf(Entry.SourceName), Entry.Size, false};
  fire(FOnPreProcFile, pre);
  if (pre.bExcluded) return std::nullopt;
  Entry.StoredName = cleanStoredName(pre.szFilename);
  if (Entry.StoredName.isEmpty()) return xsrInvalidFilename;
  if (!Stored.insert(Entry.StoredName).second) return xsrDuplicateFilenames;
  Job.Entries.push_back(std::move(Entry));
  return std::nullopt;
}

// Checks every listed file and names its entry, on the caller's thread, so that
// the skipping and preprocessing handlers run there before any packing starts.
void TxcZipper::prepareJob(TZipJob& Job, const QStringList& FilesToPack) {
  std::set<QString> stored;
  for (const QString& name : FilesToPack) {
    if (name.trimmed().isEmpty()) continue;
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(name).constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) continue;  // folders are excluded, not skipped
    const std::optional<TxcdSkippingReason> reason =
        exists
            ? listFile({name, QString(), std::int64_t(st.st_size), std::int64_t(st.st_mtime), st.st_mode}, Job, stored)
            : xsrFileNotFound;
    if (!reason) continue;
    ++Job.FilesSkipped;
    if (exists) Job.BytesSkipped += std::int64_t(st.st_size);
    xcdSkippingFileParams skip{name, *reason};
    fire(FOnSkippingFile, skip);
    if (FAbort) return;
  }
}

int TxcZipper::runJob(const TZipJob& Job, bool Queued) {
  TSink sink(*this, Queued);
  xcdProcessCompletedParams completed;
  const int result = RunZipJob(Job, sink, FAbort, completed);
  FBusy = false;
  deliver([this, completed] { fire(FOnCompleted, completed); }, Queued);
  return result;
}

void TxcZipper::deliver(std::function<void()> AEvent, bool Queued) {
  if (!Queued) {
    AEvent();
    return;
  }
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(FQueueLock);
    FQueue.push_back(std::move(AEvent));
    post = !FPostPending && QCoreApplication::instance();
    if (post) FPostPending = true;
  }
  FQueueSignal.notify_all();
  // With an event loop in the owner's thread the handlers run without anyone
  // polling; the posted call dies with FWindowHandle if the zipper goes first.
  if (post)
    QMetaObject::invokeMethod(
        FWindowHandle.get(), [this] { ProcessEvents(); }, Qt::QueuedConnection);
}

void TxcZipper::ProcessEvents() {
  // A handler that pumps messages must not let the next event overtake it.
  if (FDispatching) return;
  FDispatching = true;
  for (;;) {
    std::function<void()> event;
    {
      std::lock_guard<std::mutex> lock(FQueueLock);
      FPostPending = false;
      if (FQueue.empty()) break;
      event = std::move(FQueue.front());
      FQueue.pop_front();
    }
    event();
  }
  FDispatching = false;
}

bool TxcZipper::WaitForEvents(int TimeoutMS) {
  std::unique_lock<std::mutex> lock(FQueueLock);
  return FQueueSignal.wait_for(lock, std::chrono::milliseconds(TimeoutMS), [this] { return !FQueue.empty(); });
}
