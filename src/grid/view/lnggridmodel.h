#pragma once
// The table model of one language grid: a thin adapter that reads every cell
// from the grid's TStringGridLng when asked and keeps no copy of the captions.
//
// Without a row filter model row r is grid row r + 1 (grid row 0, the titles,
// is the horizontal header); with one the model holds only the grid rows the
// filter keeps, in grid order (GridRow / ModelRow translate). Model column c is
// grid column c (0 the item names, then the shown languages). Writing a cell
// goes through the grid's edit hook (SetEditText).

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <vector>

#include "grid/stringgridlng.h"

// Whether a filtered model shows grid row AGridRow.
using TRowTest = std::function<bool(int AGridRow)>;
// Makes the test of one evaluation of a row filter: called again after every
// reset, so that the test can prepare what it reads (shown languages, findings).
using TRowFilter = std::function<TRowTest()>;

class TLngGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // Extra roles the delegate paints from.
  enum TRole {
    OneLineRole = Qt::UserRole + 1,  // bool: a comment row, painted as one band
    HotKeyRole,                      // bool: "&" marks a hot key in this row
    CellColorRole                    // uint: the grid's TColor of the cell (0xRRGGBB)
  };

  // AGrid must outlive the model.
  explicit TLngGridModel(TStringGridLng& AGrid, QObject* AParent = nullptr);

  TStringGridLng& Grid() const { return FGrid; }
  // A read-only model offers no cell for editing, whatever the grid allows.
  void SetReadOnly(bool AValue) { FReadOnly = AValue; }
  bool ReadOnly() const { return FReadOnly; }

  // ---- the row filter
  // Shows only the rows AFilter keeps (all rows when AFilter is empty), in a
  // model reset. With AKeepRow >= 1 that grid row is shown whatever the test says.
  void SetRowFilter(TRowFilter AFilter, int AKeepRow = 0);
  bool Filtered() const { return bool(FFilter); }
  // The grid row of model row AModelRow (no range check beyond the filter's).
  int GridRow(int AModelRow) const { return FFilter ? FRows[std::size_t(AModelRow)] : AModelRow + 1; }
  // The model row of grid row AGridRow; -1 for the title row, a row outside
  // the grid or a row the filter hides.
  int ModelRow(int AGridRow) const;
  // The first shown model row at or below grid row AGridRow (rowCount() when none).
  int ModelRowFrom(int AGridRow) const;
  // Shows grid row AGridRow although the filter hides it (rows inserted); its model row.
  int ShowGridRow(int AGridRow);

  // ---- unconfirmed captions per column (the title's tooltip)
  // The count of column ACol, counted when first asked after a change (one
  // column at a time: the tooltip and the status bar ask for one); -1 for the
  // names, the main language and a column outside the grid.
  int UnconfirmedCount(int ACol) const;
  // The file or the shown languages changed: every column counts again when asked.
  void ForgetUnconfirmed() { FUnconfirmed.clear(); }

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  // DisplayRole: the painted text (GetCellText); EditRole: the held text;
  // BackgroundRole / ForegroundRole: the cell colour and a text colour that
  // contrasts with it; FontRole: bold for comment rows; and the roles above.
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  // Titles; the tooltip of a language column counts its unconfirmed captions.
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  // EditRole: the grid's edit hook for the cell (trimming, change check,
  // writing the caption); the whole row is reported changed.
  bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

  // Notifications for changes made to the grid behind the model's back. A
  // row filter is evaluated again at the end; the current item stays shown
  // when it was shown before and is still current.
  void beginReset();
  void endReset();
  // Items of model rows [AFirst, ALast] moved to before model row ADest
  // (the grid has moved them already; texts are read on demand).
  void announceRowsMoved(int AFirst, int ALast, int ADest);
  // Every cell of model row ARow (all columns) may show another text or colour.
  void rowChanged(int ARow);
  // Every cell and the titles.
  void allChanged();

signals:
  // A cell was written through setData (the view refits its row).
  void cellEdited(const QModelIndex& AIndex);

private:
  bool isCell(const QModelIndex& AIndex) const;
  void evaluateFilter(int AKeepRow);

  TStringGridLng& FGrid;
  bool FReadOnly = false;
  TRowFilter FFilter;
  std::vector<int> FRows;                 // with a filter: the grid rows shown, ascending
  const void* FKeepItem = nullptr;        // the current item shown before a reset (compared only)
  mutable std::vector<int> FUnconfirmed;  // per column; kNotCounted until asked
};

// A black or white text colour, whichever reads better on ABackground.
QColor ContrastTextColor(const QColor& ABackground);
// The QColor of a grid colour; the grid's window colour (clWindow) becomes
// AWindow, the background colour of the widget's palette.
QColor GridColor(TColor AColor, const QColor& AWindow);
