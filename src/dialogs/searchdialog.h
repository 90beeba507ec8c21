#pragma once
// The dialog of "Find ...": the search string with the history of earlier
// ones, and where to search (file, language, origin). It only collects the
// settings; the main window searches.

#include <QDialog>
#include <QGroupBox>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

// A framed group of radio buttons, one of them checked (as a radio group is).
class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  TRadioGroup(const QString& ACaption, const QStringList& AItems, QWidget* AParent = nullptr);
  // The checked button's index (0 when none is).
  int ItemIndex() const;
  void SetItemIndex(int AIndex);
  QAbstractButton* Button(int AIndex) const;

private:
  QButtonGroup* FGroup;
};

// The search strings of this run, most recent first, each once (compared
// without regard to case); not stored.
QStringList& SearchHistory();

class TFmSearch : public QDialog {
  Q_OBJECT
public:
  explicit TFmSearch(QWidget* AParent = nullptr);

  // Puts the search field's text at the top of the history (removing an entry
  // equal to it without regard to case), lists the history in the field and
  // shows the dialog modally. True when it was closed with OK.
  bool Execute();

  QString SearchText() const;
  void SetSearchText(const QString& AText);

  QComboBox* CobFind() const { return FCobFind; }
  TRadioGroup* RgScope() const { return FRgScope; }        // "Current file only", "All files"
  TRadioGroup* RGLngScope() const { return FRGLngScope; }  // "Current language only", "All languages"
  TRadioGroup* RgOrigin() const { return FRgOrigin; }      // "Current position", "Start from beginning"
  QPushButton* BtnOK() const { return FBtnOK; }
  QPushButton* BtnCancel() const { return FBtnCancel; }

private:
  QLabel* FLabel1;
  QComboBox* FCobFind;
  TRadioGroup* FRgScope;
  TRadioGroup* FRGLngScope;
  TRadioGroup* FRgOrigin;
  QPushButton* FBtnOK;
  QPushButton* FBtnCancel;
};
