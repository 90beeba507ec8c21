/*
 * Packs a list of files on the zipper's worker thread while the calling thread loops, runs the
 * queued events and feeds a replaceable progress display. TQuickZip::Run starts the packing and
 * leaves its loop once onCompleted has cleared FZipping. The handlers run on the thread that
 * created the zipper, so they share plain members with Run without a lock. ZipFilesReplacing packs
 * under a temporary name before touching the target, and ZipOpenFiles turns its result code into a
 * message.
 */
#include "zipmail/quickzip.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "support/apppath.h"
#include "support/savefile.h"
#include "support/userprompt.h"
#include "support/version.h"
#include "zipmail/zipper.h"

namespace {

class TSilentProgress final : public IZipProgress {
public:
  void Show(const QString&, const QString&) override {}
  void ProgressStatus(int, const QString&, const QString&) override {}
  bool Cancelled() const override { return false; }
  void Close() override {}
};

TSilentProgress gSilentProgress;
// Never null, so callers need no check; an installed display must stay alive until another one is
// set.
IZipProgress* gProgress = &gSilentProgress;

// The dialog shows at most this long without looking at the queue again.
constexpr int kWaitSliceMS = 20;

}  // namespace

IZipProgress& ZipProgress() { return *gProgress; }

IZipProgress* SetZipProgress(IZipProgress* AProgress) {
  IZipProgress* old = gProgress;
  gProgress = AProgress ? AProgress : &gSilentProgress;
  // The default is reported as nullptr, so handing the returned value back later restores
  // whichever display was there.
  return old == &gSilentProgress ? nullptr : old;
}

TQuickZip::TQuickZip() : FZipper(std::make_unique<TxcZipper>()) {}

// Defined here because unique_ptr needs the complete TxcZipper, which the header only declares.
TQuickZip::~TQuickZip() = default;

int TQuickZip::Run(const QString& ZipFileName, const QStringList& Files, const QString& Password, TIdleProc IdleProc,
                   void* IdleData, bool KeepPaths, const QString& ShownName) {
  FZipper->SetOnGlobalStatus([this](const xcdGlobalStatusParams& p) { onGlobalStatus(p); });
  FZipper->SetOnFileStatus([this](const xcdFileStatusParams& p) { onFileStatus(p); });
  FZipper->SetOnCompleted([this](const xcdProcessCompletedParams& p) { onCompleted(p); });
  if (!KeepPaths) FZipper->SetOnPreProcFile([this](xcdZipPreprocessingFileParams& p) { onPreprocFile(p); });

  FZipFileName = ZipFileName;
  // Held until Close, while onGlobalStatus asks for the display again: it must not be exchanged
  // during a run.
  IZipProgress& progress = ZipProgress();
  progress.Show(ApplicationTitle(), QStringLiteral("Please wait while packing %1 files into %2")
                                        .arg(QString::number(Files.size()),
                                             QFileInfo(ShownName.isEmpty() ? ZipFileName : ShownName).fileName()));
  FZipping = true;
  FTimerLeft.Reset();
  int result = FZipper->PackZipFile(ZipFileName, Files, Password, false, true);
  // Any other code is a refusal before packing; no completion event follows it, so waiting would
  // never end.
  if (result == xerProcessStarted) {
    while (FZipping) {
      if (IdleProc)
        IdleProc(IdleData, 0);
      else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
      // Needed even after processEvents: with an IdleProc or without an application, nothing else
      // runs the queued handlers.
      FZipper->ProcessEvents();
      // Also between status events: a cancel during a long stretch without one stops the work.
      if (FZipping && progress.Cancelled()) FZipper->Abort();
      // The completion may just have been delivered; waiting then would only lose a time slice. An
      // abort does not leave the loop either, its completion event does.
      if (FZipping) FZipper->WaitForEvents(kWaitSliceMS);
    }
    result = FZipResult;
  }
  progress.Close();
  return result;
}

void TQuickZip::onCompleted(const xcdProcessCompletedParams& Params) {
  FZipResult = Params.xResult;
  FZipping = false;
}

// Only remembered here; the next global status shows it.
void TQuickZip::onFileStatus(const xcdFileStatusParams& Params) {
  FLastFileProcessed = Params.szFilename.left(260);
  FLastFileProgress = Params.nBytesPercent;
}

void TQuickZip::onGlobalStatus(const xcdGlobalStatusParams& Params) {
  const QString timeLeft =
      Params.nBytesPercent > 0 ? FTimerLeft.EstimateTimeLeft(float(Params.nBytesPercent)) : QString();
  IZipProgress& progress = ZipProgress();
  // The four texts are filled in by one arg call, so a file name containing "%2" is not expanded.
  progress.ProgressStatus(Params.nBytesPercent,
                          QStringLiteral("Adding file %1 (%2% complete), overall progress: %3%, Comp. ratio: %4%")
                              .arg(QFileInfo(FLastFileProcessed).fileName(), QString::number(FLastFileProgress),
                                   QString::number(Params.nBytesPercent), QString::number(Params.nCompressionRatio)),
                          timeLeft);
  if (progress.Cancelled()) FZipper->Abort();
}

// "de/a.txt" becomes "a.txt"; a later "fr/a.txt" in the same list is then skipped as a duplicate.
void TQuickZip::onPreprocFile(xcdZipPreprocessingFileParams& Params) {
  Params.szFilename = QFileInfo(Params.szFilename).fileName().left(260);
}

int QuickZipFiles(const QString& ZipFileName, const QStringList& Files, const QString& Password, TIdleProc IdleProc,
                  void* IdleData, bool KeepPaths) {
  TQuickZip quickZip;
  return quickZip.Run(ZipFileName, Files, Password, IdleProc, IdleData, KeepPaths);
}

QString LanguageFilesZipName() { return AppPath() + QStringLiteral("LanguageFiles.zip"); }

int ZipFilesReplacing(const QString& Target, const QStringList& Files) {
  QString partial, reason;
  // Created empty first, so that no other writer can take the name; libzip
  // treats an empty file as an empty archive.
  if (!CreateTempFileBeside(QFileInfo(Target).absoluteFilePath(), partial, reason)) return xerOpenZipFile;
  TQuickZip quickZip;
  int result = quickZip.Run(partial, Files, QString(), nullptr, nullptr, false, Target);
  // The user may have answered the abort question only after the packing was
  // done: the abort still holds, as long as the archive is not in place yet.
  if (result == xerSuccess && ZipProgress().Cancelled()) result = xerUserAbort;
  // Strict on purpose of the target: 526 and 527 also come with a written archive, yet it is
  // discarded here.
  if (result != xerSuccess) {
    QFile::remove(partial);
    return result;
  }
  return ReplaceFileWith(partial, Target, reason) ? xerSuccess : xerMoveTempFile;
}

QString ZipOpenFiles(const QStringList& Files, const QString& Target) {
  const int result = ZipFilesReplacing(Target, Files);
  if (result != xerSuccess) {
    MessageDialog(GetErrorDescription(result), mtError, btn(mbOK));
    return QString();
  }
  return Target;
}
