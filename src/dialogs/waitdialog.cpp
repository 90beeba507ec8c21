/*
 * Shows the progress of a long operation and blocks the other windows without a modal loop. Show
 * resets and displays the dialog, and the show and hide events disable and re-enable the other
 * windows. The Cancel button, Escape and the window's close button all lead to askAbort, which
 * only sets a flag; the operation must query Cancelled and stop by itself. Because events are
 * handled during the work, the dialog can be released while its own question is open, and Release
 * and askAbort settle that case between them.
 */
#include "dialogs/waitdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/generaltexts.h"
#include "support/userprompt.h"

using namespace GeneralTexts;

namespace {

QLabel* plainLabel(const QString& AText, QWidget* AParent) {
  auto* label = new QLabel(AText, AParent);
  // A "&" in a file name is shown as it is.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

TfmWait::TfmWait(QWidget* AOwner) : QDialog(AOwner), FTimer(0) {
  setWindowTitle(QStringLiteral("Copying..."));
  setModal(false);
  setSizeGripEnabled(false);

  // A light busy indicator in place of a file-copy animation.
  FAnimate = new QProgressBar(this);
  // An empty range makes the bar a busy indicator that runs without a value.
  FAnimate->setRange(0, 0);
  FAnimate->setTextVisible(false);
  FAnimate->setFixedSize(160, 10);
  FLbHeader = plainLabel(QString(), this);
  FLbStatus = plainLabel(QString(), this);
  // A long file name or a zip status breaks onto a second line rather than
  // running past the dialog's edge.
  FLbStatus->setWordWrap(true);
  FLbStatus->setMinimumHeight(2 * FLbStatus->fontMetrics().lineSpacing());
  FLbStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FLbTimeLeft = plainLabel(QStringLiteral("Time left:"), this);
  FPbProgress = new QProgressBar(this);
  FPbProgress->setRange(0, 100);
  FPbProgress->setTextVisible(false);
  FPbProgress->setFixedSize(384, 16);
  FBtnCancel = new QPushButton(slngDefCancelCap, this);
  FBtnCancel->setDefault(true);
  FBtnCancel->setFixedSize(100, 28);
  connect(FBtnCancel, &QPushButton::clicked, this, &TfmWait::askAbort);

  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(FPbProgress);
  progressRow->addStretch(1);
  progressRow->addWidget(FBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 8);
  layout->addWidget(FAnimate);
  layout->addSpacing(16);
  layout->addWidget(FLbHeader);
  layout->addWidget(FLbStatus);
  layout->addStretch(1);
  layout->addLayout(progressRow);
  layout->addWidget(FLbTimeLeft);
  setFixedSize(qMax(512, sizeHint().width()), qMax(166, sizeHint().height()));
}

TfmWait::~TfmWait() {
  // Hiding must happen here, while hideEvent still reaches this class; otherwise the other windows
  // would stay disabled.
  if (isVisible()) Close();
}

void TfmWait::Show(const QString& ACaption, const QString& AHeader) {
  FUserClose = false;
  FCancelled = false;
  setWindowTitle(ACaption);
  FLbHeader->setText(AHeader);
  ProgressStatus(0, QString(), QString());
  // Must follow ProgressStatus, which makes the bar visible for a progress of 0.
  FPbProgress->hide();
  FBtnCancel->setText(slngDefCancelCap);
  FBtnCancel->setEnabled(true);
  // Remembered only when the dialog was hidden: on a repeated Show the active window may be this
  // dialog itself.
  if (!isVisible()) FActiveWindow = QApplication::activeWindow();
  show();
  raise();
  activateWindow();
}

void TfmWait::ProgressStatus(int Progress, const QString& Status, const QString& TimeLeft) {
  // 250 shows as 100; -1 sets the bar to 0 and hides it.
  FPbProgress->setValue(qBound(0, Progress, 100));
  FPbProgress->setVisible(Progress >= 0);
  FLbStatus->setText(Status);
  FLbTimeLeft->setText(TimeLeft);
  // The caller may be busy for long between two reports: paint now, but take no input.
  if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmWait::Close() {
  FUserClose = true;
  hide();
}

void TfmWait::DisableCancel() { FBtnCancel->setEnabled(false); }

// Unlike ProgressStatus this lets user input through, so a click on Cancel can open the question,
// and Cancelled can change, during this call.
bool TfmWait::TimeOut() {
  if (FTimer.TimeOut()) return true;
  QCoreApplication::processEvents();
  return false;
}

void TfmWait::Release() {
  if (!FInDialog) {
    deleteLater();
    return;
  }
  // The question is on the stack: answer it with Cancel and free the dialog once it returns.
  FReleasePending = true;
  auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (question && question != this) question->reject();
}

// Does not call QDialog::reject, so the dialog stays open. After DisableCancel, Escape and the
// close button do nothing.
void TfmWait::reject() {
  if (FBtnCancel->isEnabled()) askAbort();
}

void TfmWait::askAbort() {
  // One question at a time, and none once the operation is cancelled.
  if (FCancelled || FInDialog) return;
  QPointer<TfmWait> self(this);
  FInDialog = true;
  const TModalResult answer = MessageDialog(slngDefConfirmCancel, mtConfirmation, mbYesNo, mbNo);
  // The dialog may have been freed while the question was open.
  if (!self) return;
  FInDialog = false;
  if (FReleasePending) {
    deleteLater();
    return;
  }
  if (answer == mrYes) FCancelled = true;
}

void TfmWait::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  // Spontaneous events come from the window system, for example on minimizing and restoring; they
  // must not touch the list of disabled windows.
  if (!AEvent->spontaneous()) disableOtherWindows();
}

void TfmWait::hideEvent(QHideEvent* AEvent) {
  QDialog::hideEvent(AEvent);
  if (!AEvent->spontaneous()) enableOtherWindows();
}

void TfmWait::closeEvent(QCloseEvent* AEvent) {
  // Only after Close does a close request go through; otherwise it is turned into the abort
  // question.
  if (FUserClose) {
    AEvent->accept();
    return;
  }
  AEvent->ignore();
  reject();
}

void TfmWait::disableOtherWindows() {
  if (FWindowsDisabled) return;
  FWindowsDisabled = true;
  FWindowList.clear();
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* w : windows) {
    // Windows that are already disabled are left out of the list, so enableOtherWindows does not
    // enable them by mistake.
    if (w == this || !w->isVisible() || !w->isEnabled()) continue;
    FWindowList.append(w);
    w->setEnabled(false);
  }
  // Disabling the owner disables this dialog with it.
  setEnabled(true);
}

void TfmWait::enableOtherWindows() {
  if (!FWindowsDisabled) return;
  FWindowsDisabled = false;
  // The pointers become null when a window is destroyed during the operation.
  for (const QPointer<QWidget>& w : std::as_const(FWindowList))
    if (w) w->setEnabled(true);
  FWindowList.clear();
  // Activates the earlier window only while this application is in front, so that finishing does
  // not take the focus from another program.
  if (FActiveWindow && FActiveWindow->isVisible() && QGuiApplication::applicationState() == Qt::ApplicationActive)
    FActiveWindow->activateWindow();
}
