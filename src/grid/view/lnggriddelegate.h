#pragma once
// Painting of the language grid's cells and its title row, and the factory of
// its in-place editor. Everything painted comes from the grid (TStringGridLng):
// the text (GetCellText), the colour (CellColor), whether "&" marks a hot key.

#include <QColor>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include "grid/stringgridlng.h"
#include "spelling/wordsplit.h"

class TLngGridView;

// The colours of one cell as painted.
struct TCellColors {
  QColor Back;
  QColor Text;
};

class TLngGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TLngGridDelegate(TLngGridView* AView);

  // Cells draw their own grid lines (right and bottom edge), so that a comment
  // row can leave out the lines between its cells and read as one band.
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                        const QModelIndex& AIndex) const override;
  void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
  void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
  void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                            const QModelIndex& AIndex) const override;

  // The colours of grid cell (ACol, ARow): the grid's selection colours, or
  // its cell colour with a text colour chosen for contrast against it.
  TCellColors CellColors(int ACol, int ARow, bool ASelected) const;
  // Text flags of a cell: word wrap, and "&" shown as a hot-key underline
  // ("&&" as "&") only when AHotKey is set; otherwise "&" is painted as it is.
  static int TextFlags(bool AHotKey);
  // Where a cell's text is drawn inside the cell's rectangle.
  static QRect TextRect(const QRect& ACell);

protected:
  // Keys pressed in the editor go to the editor itself (TMLInplaceEdit decides).
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
  // Paints the lines of the cell's text that are in view into ATextRect, and
  // tells the view the height the row needs.
  void paintText(QPainter* APainter, const QRect& ATextRect, const QModelIndex& AIndex, int AFlags) const;
  void drawText(QPainter* APainter, const QRect& ARect, int AFlags, const QString& AText,
                const QVector<TWordSpan>& AWrong, QRect* ABounds) const;
  void paintBand(QPainter* APainter, const QRect& ACell, int ARow, const TCellColors& AColors,
                 const QFont& AFont) const;

  TLngGridView* FView;
};

// The title row: the style's header background, the titles painted with
// "&" as hot-key underlines as in the grid's own header row.
class TLngGridHeader : public QHeaderView {
public:
  explicit TLngGridHeader(QWidget* AParent = nullptr) : QHeaderView(Qt::Horizontal, AParent) {}
  // ATitle as a column of AWidth pixels shows it: each line whole, or cut
  // with an ellipsis.
  static QString ElidedTitle(const QString& ATitle, const QFontMetrics& AMetrics, int AWidth);

protected:
  void paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const override;
};
