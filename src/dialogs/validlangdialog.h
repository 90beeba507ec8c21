#pragma once
// The valid-languages editor: a matrix of the open files against every
// language code found in them, with the two valid-language lists of the
// language configuration ("Edit list", "Run list") below the files. The user
// toggles list membership, reorders the languages by moving their columns (the
// main language, ENU, stays before every other) and adds or deletes a language
// in one file. Adding and deleting act on the open
// file at once (through the caller); the lists reach the configuration only on OK.
//
// Grid coordinates as the matrix reads: row 0 is the title row, column 0 the
// row titles (file names, "Edit list", "Run list"); column c >= 1 is the
// language shown at that place (after moves, in the order the user sees).

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QTableWidget;
class TStringGridLng;

// One open file as the editor shows it.
struct TValLangFile {
  QString ShortName;                     // its row title
  const TStringGridLng* Grid = nullptr;  // the languages it has; its full file name
  // Add or delete a language in the open file; false when the file cannot take
  // the change (the caller has said why). The caller keeps its views up to date.
  std::function<bool(const QString&)> AddLanguage;
  std::function<bool(const QString&)> DeleteLanguage;
};

class TFmEditValLang : public QDialog {
  Q_OBJECT
public:
  // ALanguageList: the codes of the columns, in order; it follows column moves.
  TFmEditValLang(const QList<TValLangFile>& AFileList, QStringList& ALanguageList, QWidget* AParent = nullptr);

  // Shows the editor modally. On OK: the rebuilt edit list becomes the
  // manager's valid languages and both lists are written to the language
  // configuration (a file that cannot be written gives a message naming it
  // and the reason); true. Cancel gives false and the lists stay as they were.
  static bool cExecute(const QList<TValLangFile>& AFileList, QStringList& ALanguageList);

  QTableWidget* StringGrid() const { return FGrid; }
  QMenu* PopupMenu() const { return FPopupMenu; }
  QAction* MitToggleUse() const { return FMitToggleUse; }
  QAction* MitAddLang() const { return FMitAddLang; }
  QAction* MitDelLang() const { return FMitDelLang; }
  const QStringList& EditList() const { return FEditList; }
  const QStringList& RunList() const { return FRunList; }

  // The text of grid cell (ACol, ARow), titles included.
  QString Cells(int ACol, int ARow) const;
  int ColCount() const;
  int RowCount() const;
  // Makes grid cell (ACol, ARow) current (ACol, ARow >= 1).
  void SetCurrentCell(int ACol, int ARow);
  // Where the cell (ACol, ARow) is on the grid's viewport (its centre).
  QPoint CellCenter(int ACol, int ARow) const;

  // Handlers: toggle list membership of the current cell, a column moved
  // (FromIndex/ToIndex in grid columns; a move of the main language other than
  // to the front, or of another language before it, is moved back with a
  // message), the context menu at a viewport position, add and delete the
  // current column's language in the current file.
  void StringGridDblClick();
  void StringGridColumnMoved(int FromIndex, int ToIndex);
  void StringGridContextPopup(const QPoint& AMousePos);
  void MitAddLangClick();
  void MitDelLangClick();
  // Clears both lists and fills them from the list rows in column order.
  void RebuildLists();
  // What OK does after the dialog closed (see cExecute).
  void ApplyLists();

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void fillMatrix();
  void sizeColumns();
  void updateMenuItems();
  // Table coordinates of grid cell (ACol, ARow): row ARow - 1, the logical
  // column shown at place ACol; -1 when outside.
  int logicalColumn(int ACol) const;
  int currentFileRow() const;  // 0-based file index of the current row, -1 on the list rows
  int currentListRow() const;  // 0 edit, 1 run, -1 elsewhere
  QString currentCode() const;
  void setCellText(int ATableRow, int ALogical, const QString& AText);

  QList<TValLangFile> FFileList;
  QStringList& FLanguageList;
  QStringList FCodes;  // by logical column; FLanguageList follows the visual order
  QStringList FEditList, FRunList;
  QTableWidget* FGrid = nullptr;
  QMenu* FPopupMenu = nullptr;
  QAction* FMitToggleUse = nullptr;
  QAction* FMitAddLang = nullptr;
  QAction* FMitDelLang = nullptr;
  bool FMovingBack = false;  // a refused move is being undone
};
