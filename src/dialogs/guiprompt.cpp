#include "dialogs/guiprompt.h"

#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "dialogs/stddialogs.h"
#include "dialogs/waitdialog.h"

namespace {

// Runs ADialog modally and frees it; false when it was rejected or freed
// meanwhile (its parent closed). AOnAccept reads the result before the dialog goes.
template <typename TDialog, typename TRead>
bool runDialog(TDialog* ADialog, TRead AOnAccept) {
  QPointer<TDialog> dialog(ADialog);
  const int result = dialog->exec();
  if (!dialog) return false;
  const bool accepted = result == QDialog::Accepted;
  if (accepted) AOnAccept(dialog.data());
  delete dialog.data();
  return accepted;
}

}  // namespace

TGuiPrompt::TGuiPrompt(QWidget* AParent) : FParent(AParent) {}

void TGuiPrompt::placeBesideWaitDialog(QWidget* ABox) const {
  // A message during a long operation (a file that failed to load) goes below
  // the wait dialog instead of covering its progress.
  if (!FParent) return;
  for (const TfmWait* wait : FParent->findChildren<TfmWait*>()) {
    if (!wait->isVisible()) continue;
    ABox->adjustSize();
    const QPoint at(wait->frameGeometry().center().x() - ABox->width() / 2, wait->frameGeometry().bottom() + 12);
    // Where that leaves the screen, the box keeps its usual place.
    if (wait->screen() && at.y() + ABox->height() > wait->screen()->availableGeometry().bottom()) return;
    ABox->move(at);
    return;
  }
}

TModalResult TGuiPrompt::MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                       TMsgDlgBtn DefaultButton) {
  QPointer<QMessageBox> box = CreateMessageDialog(Msg, DlgType, Buttons, FParent);
  placeBesideWaitDialog(box);
  // No button is marked as the default, but the keys start on the question's
  // default answer: Enter on "Reload and lose your changes?" must not say Yes.
  if (QAbstractButton* button = MessageDialogButton(box, DefaultButton))
    QTimer::singleShot(0, button, [button]() { button->setFocus(Qt::OtherFocusReason); });
  box->exec();
  if (!box) return mrCancel;
  const TModalResult result = ModalResultOfBox(box);
  delete box.data();
  return result;
}

bool TGuiPrompt::SelectRadio(const QString& Caption, const QString& Prompt, const QStringList& Items, int& Index,
                             const QString& HelpTopic) {
  auto* dialog = new TSelectRadioDlg(Caption, Prompt, Items, HelpTopic, FParent);
  dialog->SetCheckedIndex(Index);
  if (OnHelp) QObject::connect(dialog, &TStdDialog::helpRequested, dialog, OnHelp);
  return runDialog(dialog, [&Index](TSelectRadioDlg* d) { Index = d->CheckedIndex(); });
}

bool TGuiPrompt::SelectCheck(const QString& Caption, const QString& Prompt, const QStringList& Items,
                             const QString& AllCaption, QList<bool>& Checked, const QString& HelpTopic) {
  auto* dialog = new TSelectCheckDlg(Caption, Prompt, Items, AllCaption, Checked, HelpTopic, FParent);
  if (OnHelp) QObject::connect(dialog, &TStdDialog::helpRequested, dialog, OnHelp);
  return runDialog(dialog, [&Checked](TSelectCheckDlg* d) { Checked = d->Checked(); });
}

bool TGuiPrompt::InputText(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength) {
  auto* dialog = new TInputTextDlg(Caption, Prompt, Value, MaxLength, FParent);
  return runDialog(dialog, [&Value](TInputTextDlg* d) { Value = d->Value(); });
}

QStringList TGuiPrompt::OpenFiles(const QString& Title, const QString& Folder, const QString& Filter, bool Multi) {
  if (Multi) return QFileDialog::getOpenFileNames(FParent, Title, Folder, Filter);
  const QString file = QFileDialog::getOpenFileName(FParent, Title, Folder, Filter);
  return file.isEmpty() ? QStringList() : QStringList{file};
}

QString TGuiPrompt::SaveFile(const QString& Title, const QString& InitialPath, const QString& Filter,
                             const QString& DefaultSuffix) {
  auto* dialog = new QFileDialog(FParent, Title, InitialPath, Filter);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  if (!DefaultSuffix.isEmpty()) dialog->setDefaultSuffix(DefaultSuffix);
  QString file;
  runDialog(dialog, [&file](QFileDialog* d) { file = d->selectedFiles().value(0); });
  return file;
}

QString TGuiPrompt::SelectFolder(const QString& Title, const QString& Folder) {
  return QFileDialog::getExistingDirectory(FParent, Title, Folder);
}
