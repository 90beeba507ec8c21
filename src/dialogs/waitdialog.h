#pragma once
// The wait dialog of long operations (loading the project files, zipping):
// caption, header, status line, progress bar, remaining time and a Cancel
// button. It shows without a modal loop of its own but acts modally: while it
// is visible every other window of the application is disabled. The
// operation feeds it with ProgressStatus and looks at Cancelled between steps.

#include <QDialog>
#include <QList>
#include <QPointer>

#include "support/timeleft.h"
#include "zipmail/quickzip.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TfmWait : public QDialog, public IZipProgress {
  Q_OBJECT
public:
  explicit TfmWait(QWidget* AOwner = nullptr);
  ~TfmWait() override;

  // Caption and header; clears the status, hides the progress bar, enables
  // Cancel again and shows the dialog (without waiting).
  void Show(const QString& ACaption, const QString& AHeader) override;
  // Progress in percent (the bar hides for a negative value), status line and
  // remaining-time text; repaints at once.
  void ProgressStatus(int Progress, const QString& Status, const QString& TimeLeft) override;
  bool Cancelled() const override { return FCancelled; }
  // Hides the dialog; the other windows work again.
  void Close() override;

  void DisableCancel();
  // Sets Cancelled without asking.
  void Cancel() { FCancelled = true; }
  void SetTime(std::uint32_t InitMS) { FTimer.SetTime(InitMS); }
  // True once the time set with SetTime has run out; until then the
  // application handles its pending events first.
  bool TimeOut();
  // Frees the dialog later; while the abort question is open the release
  // waits until the question is answered (and the question counts as Cancel).
  void Release();

  TBdTimer& Timer() { return FTimer; }
  QLabel* HeaderLabel() const { return FLbHeader; }
  QLabel* StatusLabel() const { return FLbStatus; }
  QLabel* TimeLeftLabel() const { return FLbTimeLeft; }
  QProgressBar* ProgressBar() const { return FPbProgress; }
  QPushButton* CancelButton() const { return FBtnCancel; }
  // The abort question is open.
  bool InQuestion() const { return FInDialog; }

public slots:
  // Escape and the window's close button come here: the abort question.
  void reject() override;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void askAbort();
  void disableOtherWindows();
  void enableOtherWindows();

  QProgressBar* FAnimate = nullptr;
  QLabel* FLbHeader = nullptr;
  QLabel* FLbStatus = nullptr;
  QLabel* FLbTimeLeft = nullptr;
  QProgressBar* FPbProgress = nullptr;
  QPushButton* FBtnCancel = nullptr;
  bool FCancelled = false;
  bool FUserClose = false;
  bool FInDialog = false;
  bool FReleasePending = false;
  bool FWindowsDisabled = false;
  QList<QPointer<QWidget>> FWindowList;
  QPointer<QWidget> FActiveWindow;
  TBdTimer FTimer;
};
