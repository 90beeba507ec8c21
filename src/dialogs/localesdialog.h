#pragma once
// The locales list: every locale the editor knows with its names and codes,
// in a report list to pick one from (adding or renaming a language) or only
// to look at. Keyboard: typing finds a row by its first column, Enter is OK,
// Escape is Cancel.

#include <QDialog>
#include <QString>
#include <QtGlobal>

class QPushButton;
class QTreeWidget;

class TLocalesDlg : public QDialog {
  Q_OBJECT
public:
  // With ASelectable the list has OK and Cancel, else only OK.
  TLocalesDlg(const QString& ACaption, bool ASelectable, QWidget* AParent = nullptr);

  QTreeWidget* List() const { return FList; }
  QPushButton* OkButton() const { return FBtnOk; }
  // nullptr when the list is only for viewing.
  QPushButton* CancelButton() const { return FBtnCancel; }
  // The locale identifier of the selected row, 0 when none is selected.
  quint32 SelectedLocale() const;

protected:
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void fillList();
  void fitNameColumns();
  void placeControls();

  QTreeWidget* FList = nullptr;
  QPushButton* FBtnOk = nullptr;
  QPushButton* FBtnCancel = nullptr;
};

// Shows the locales list modally with ACaption. After OK with a selected row:
// that row's locale identifier, and its three-letter language code in ACode
// when given; otherwise 0 and ACode unchanged.
quint32 SelectLocale(const QString& ACaption, bool ASelectable, QString* ACode = nullptr);
