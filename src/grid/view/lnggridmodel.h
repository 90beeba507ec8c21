#pragma once
// The table model of one language grid: a thin adapter that reads every cell
// from the grid's TStringGridLng when asked and keeps no copy of the captions.
//
// Model row r is grid row r + 1 (grid row 0, the titles, is the horizontal
// header); model column c is grid column c (0 the item names, then the shown
// languages). Writing a cell goes through the grid's edit hook (SetEditText).

#include <QAbstractTableModel>
#include <QColor>

#include "grid/stringgridlng.h"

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

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  // DisplayRole: the painted text (GetCellText); EditRole: the held text;
  // BackgroundRole / ForegroundRole: the cell colour and a text colour that
  // contrasts with it; FontRole: bold for comment rows; and the roles above.
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  // EditRole: the grid's edit hook for the cell (trimming, change check,
  // writing the caption); the whole row is reported changed.
  bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

  // Notifications for changes made to the grid behind the model's back.
  void beginReset() { beginResetModel(); }
  void endReset() { endResetModel(); }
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

  TStringGridLng& FGrid;
  bool FReadOnly = false;
};

// A black or white text colour, whichever reads better on ABackground.
QColor ContrastTextColor(const QColor& ABackground);
// The QColor of a grid colour; the grid's window colour (clWindow) becomes
// AWindow, the background colour of the widget's palette.
QColor GridColor(TColor AColor, const QColor& AWindow);
