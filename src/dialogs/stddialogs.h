#pragma once
// The standard dialogs behind the user prompt: message box, single choice,
// multiple choice and text input. Each is built in code for one use; the
// caller runs it (exec) and reads the result. Button texts are the general
// unit's ("&OK", "&Cancel", "Yes", ...).

#include <QDialog>
#include <QList>
#include <QStringList>

#include "support/userprompt.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QScrollArea;

// The caption of a message box of kind DlgType: "Warning", "Error",
// "Information", "Confirm"; the application title for mtCustom.
QString MessageDialogCaption(TMsgDlgType DlgType);
// The general unit's text of the button ("&OK", "No to All", "&Help", ...).
QString MessageButtonText(TMsgDlgBtn Button);

// A message box with Msg, the kind's icon and caption and one button per
// member of Buttons, none of them the default. Escape answers Cancel, else
// No, else OK (else the box's own choice). Each button carries its
// modal result; ModalResultOfBox reads the one of the clicked button.
QMessageBox* CreateMessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                 QWidget* Parent = nullptr);
TModalResult ModalResultOfBox(const QMessageBox* Box);
// The button of Box that answers AButton, or nullptr.
QAbstractButton* MessageDialogButton(const QMessageBox* Box, TMsgDlgBtn AButton);

// Base of the choice and input dialogs: OK (default, Enter) and Cancel
// (Escape) at the bottom right, Help at the left only with a help topic.
class TStdDialog : public QDialog {
  Q_OBJECT
public:
  TStdDialog(const QString& Caption, const QString& HelpTopic, QWidget* Parent);
  QPushButton* OkButton() const { return FBtnOk; }
  QPushButton* CancelButton() const { return FBtnCancel; }
  QPushButton* HelpButton() const { return FBtnHelp; }

signals:
  // Help pressed (button or F1) with the dialog's help topic.
  void helpRequested(const QString& HelpTopic);

protected:
  // Puts AContent above the buttons.
  void setContent(QLayout* AContent);
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  QString FHelpTopic;
  QPushButton* FBtnOk = nullptr;
  QPushButton* FBtnCancel = nullptr;
  QPushButton* FBtnHelp = nullptr;
};

// Single choice: a word-wrapped prompt and one radio button per item.
class TSelectRadioDlg : public TStdDialog {
  Q_OBJECT
public:
  TSelectRadioDlg(const QString& Caption, const QString& Prompt, const QStringList& Items,
                  const QString& HelpTopic = QString(), QWidget* Parent = nullptr);
  // The first checked button's index; 0 when none is checked.
  int CheckedIndex() const;
  // Checks that button; an index beyond the last checks the last, a negative one the first.
  void SetCheckedIndex(int Index);
  QAbstractButton* RadioButton(int Index) const;
  int Count() const;

private:
  QButtonGroup* FGroup = nullptr;
};

// Multiple choice: a word-wrapped prompt and one check box per entry, named
// "Chk0", "Chk1", ... With an all-caption, "Chk0" is a three-state box before
// the items: clicking it gives every item its new state (grey becomes
// checked); clicking an item makes it unchecked (no item checked), grey (some)
// or checked (all). Many entries scroll.
class TSelectCheckDlg : public TStdDialog {
  Q_OBJECT
public:
  TSelectCheckDlg(const QString& Caption, const QString& Prompt, const QStringList& Items, const QString& AllCaption,
                  const QList<bool>& Checked, const QString& HelpTopic = QString(), QWidget* Parent = nullptr);
  // One flag per item (the all-box does not count).
  QList<bool> Checked() const;
  // The all-box, or nullptr without an all-caption.
  QCheckBox* AllBox() const { return FAllBox; }
  // The box of item Index.
  QCheckBox* ItemBox(int Index) const { return FItemBoxes.value(Index); }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void updateAllBox();
  void allBoxClicked();
  void setupKeyboard();
  QCheckBox* FAllBox = nullptr;
  QList<QCheckBox*> FItemBoxes;
  QList<QCheckBox*> FBoxes;  // the all-box first, then the items: the keyboard's order
  QScrollArea* FScroll = nullptr;
};

// One line of text with an optional maximum length; the value starts fully selected.
class TInputTextDlg : public TStdDialog {
  Q_OBJECT
public:
  // An empty Caption shows the application title.
  TInputTextDlg(const QString& Caption, const QString& Prompt, const QString& Value, int MaxLength,
                QWidget* Parent = nullptr);
  QString Value() const;
  QLineEdit* Edit() const { return FEdit; }

private:
  QLineEdit* FEdit = nullptr;
};
