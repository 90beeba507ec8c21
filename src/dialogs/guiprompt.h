#pragma once
// The user prompt of the editor: every question of the program as a real
// dialog, modal over the parent window. The main window installs one with
// SetUserPrompt and keeps it for its lifetime.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "support/userprompt.h"

class TGuiPrompt : public IUserPrompt {
public:
  // AParent (may be nullptr) owns the dialogs while they show; it is not owned.
  explicit TGuiPrompt(QWidget* AParent = nullptr);

  void SetParent(QWidget* AParent) { FParent = AParent; }
  QWidget* Parent() const { return FParent; }
  // Called with the help topic when the user presses Help or F1 in a choice dialog.
  std::function<void(const QString& HelpTopic)> OnHelp;

  TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                             TMsgDlgBtn DefaultButton) override;
  bool SelectRadio(const QString& Caption, const QString& Prompt, const QStringList& Items, int& Index,
                   const QString& HelpTopic) override;
  bool SelectCheck(const QString& Caption, const QString& Prompt, const QStringList& Items, const QString& AllCaption,
                   QList<bool>& Checked, const QString& HelpTopic) override;
  bool InputText(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength) override;
  QStringList OpenFiles(const QString& Title, const QString& Folder, const QString& Filter, bool Multi) override;
  QString SaveFile(const QString& Title, const QString& InitialPath, const QString& Filter,
                   const QString& DefaultSuffix) override;
  QString SelectFolder(const QString& Title, const QString& Folder) override;

private:
  void placeBesideWaitDialog(QWidget* ABox) const;
  QPointer<QWidget> FParent;
};
