#pragma once
// Packing a list of files while a wait dialog shows progress, and zipping the
// open language files for sending them back.

#include <QString>
#include <QStringList>
#include <memory>

#include "support/timeleft.h"

class TxcZipper;
struct xcdFileStatusParams;
struct xcdGlobalStatusParams;
struct xcdProcessCompletedParams;
struct xcdZipPreprocessingFileParams;

// What QuickZipFiles shows while it packs: stands in for the wait dialog. The
// GUI installs its dialog here; the default shows nothing and is never cancelled.
class IZipProgress {
public:
  virtual ~IZipProgress() = default;
  // Before packing: the window caption and the header line.
  virtual void Show(const QString& Caption, const QString& Header) = 0;
  // Progress in percent, the status line and the remaining-time text.
  virtual void ProgressStatus(int Progress, const QString& Status, const QString& TimeLeft) = 0;
  // True once the user asked to stop; packing is then aborted.
  virtual bool Cancelled() const = 0;
  // After packing, whatever its result.
  virtual void Close() = 0;
};

// The installed progress display.
IZipProgress& ZipProgress();
// Installs AProgress (not owned); nullptr restores the silent default. Returns
// the previous one (nullptr for the default).
IZipProgress* SetZipProgress(IZipProgress* AProgress);

// Called while QuickZipFiles waits, with IdleData and 0.
using TIdleProc = void (*)(void* IdleData, int Reserved);

// One packing run with progress: owns the zipper and follows its events.
class TQuickZip {
public:
  TQuickZip();
  ~TQuickZip();
  // ShownName: the zip file name the progress shows, when it is not ZipFileName's
  // (packing into a temporary file).
  int Run(const QString& ZipFileName, const QStringList& Files, const QString& Password, TIdleProc IdleProc,
          void* IdleData, bool KeepPaths, const QString& ShownName = QString());

private:
  void onCompleted(const xcdProcessCompletedParams& Params);
  void onFileStatus(const xcdFileStatusParams& Params);
  void onGlobalStatus(const xcdGlobalStatusParams& Params);
  void onPreprocFile(xcdZipPreprocessingFileParams& Params);

  std::unique_ptr<TxcZipper> FZipper;
  bool FZipping = false;
  int FZipResult = 0;
  QString FZipFileName;
  bool FWipeDisk = false;
  bool FFirstDisk = true;
  QString FLastFileProcessed;
  int FLastFileProgress = 0;
  TTimeLeft FTimerLeft;
};

// Packs Files into ZipFileName in the background while the installed progress
// display shows how far it got; returns the result code (0 = success). Without
// KeepPaths the entries get bare file names. IdleProc, when given, is called
// while waiting instead of processing the thread's pending Qt events. Requires a
// bound zip library (throws as TxcZipper does otherwise).
int QuickZipFiles(const QString& ZipFileName, const QStringList& Files, const QString& Password,
                  TIdleProc IdleProc = nullptr, void* IdleData = nullptr, bool KeepPaths = false);

// Packs Files, stored without folders, into a new archive (never an update of
// an existing Target) that replaces Target only when complete: it is built under
// a temporary name beside Target and renamed over it on success, so a failed or
// cancelled run leaves an existing Target as it was and no temporary file behind
// (also when the progress display was cancelled after the packing was done).
// Returns the result code: xerSuccess only when Target is replaced; xerOpenZipFile
// when nothing can be created beside Target; xerMoveTempFile when the finished
// archive cannot replace it.
int ZipFilesReplacing(const QString& Target, const QStringList& Files);

// "LanguageFiles.zip" in the program's folder.
QString LanguageFilesZipName();
// Packs Files, stored without folders, into a new Target (ZipFilesReplacing).
// Returns Target, or empty after showing the error's description. Requires a
// bound zip library, as the zip commands check first.
QString ZipOpenFiles(const QStringList& Files, const QString& Target = LanguageFilesZipName());
