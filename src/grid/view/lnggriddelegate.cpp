#include "grid/view/lnggriddelegate.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include "grid/view/lnggridmodel.h"
#include "grid/view/lnggridview.h"
#include "grid/view/mlinplaceedit.h"

namespace {

constexpr int kMargin = 2;  // text inset from each edge of a cell

// The painter draws line breaks from "\n" only; a "\r" would become a blank.
QString paintable(QString AText) {
  AText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return AText;
}

QColor qColor(TColor AColor) { return GridColor(AColor, QColor()); }

}  // namespace

TLngGridDelegate::TLngGridDelegate(TLngGridView* AView) : QStyledItemDelegate(AView), FView(AView) {}

int TLngGridDelegate::TextFlags(bool AHotKey) {
  return Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | (AHotKey ? Qt::TextShowMnemonic : 0);
}

TCellColors TLngGridDelegate::CellColors(int ACol, int ARow, bool ASelected) const {
  const TStringGridLng& grid = FView->Grid();
  if (ASelected) return {qColor(grid.FColSelected), qColor(grid.FColSelectedText)};
  // The state colours are backgrounds; the text follows the background so that
  // every cell stays readable under a dark desktop theme too.
  const QColor back = GridColor(grid.CellColor(ACol, ARow), FView->palette().color(QPalette::Base));
  return {back, ContrastTextColor(back)};
}

void TLngGridDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const {
  const TStringGridLng& grid = FView->Grid();
  const int row = FView->GridRowOf(AIndex), col = AIndex.column();
  const QRect cell = AOption.rect;
  const bool oneLine = grid.IsOneLine(row);
  bool selected = AOption.state & QStyle::State_Selected;
  if (oneLine) {
    // A band is selected as a whole: when its row is current or in the selection.
    const TGridRect& sel = grid.Selection();
    selected = row == grid.Row() || (row >= sel.Top && row <= sel.Bottom);
  }
  const TCellColors colors = CellColors(col, row, selected);

  APainter->save();
  APainter->fillRect(cell, colors.Back);
  APainter->setPen(QColor(FView->style()->styleHint(QStyle::SH_Table_GridLineColor, &AOption, FView)));
  APainter->drawLine(cell.bottomLeft(), cell.bottomRight());
  if (oneLine) {
    paintBand(APainter, cell, row, colors, AOption.font);
    FView->noteCellHeight(AIndex.row(), 0);
  } else {
    APainter->drawLine(cell.topRight(), cell.bottomRight());
    const TLangItem* item = grid.RowItem(row);
    const bool hotKey = item && item->Options().Contains(ioHotKey);
    const QRect textRect = cell.adjusted(kMargin, kMargin, -kMargin - 1, -kMargin - 1);
    QRect needed;
    APainter->setFont(AOption.font);
    APainter->setPen(colors.Text);
    APainter->drawText(textRect, TextFlags(hotKey), paintable(grid.GetCellText(row, col)), &needed);
    FView->noteCellHeight(AIndex.row(), needed.height() + 2 * kMargin + 1);
  }
  APainter->restore();
}

// Every cell of a comment row paints its part of one band that starts at the
// left edge of the viewport: the text (bold, without the leading ";") or, for
// "-", a separator line through the middle. The right grid line is left out.
void TLngGridDelegate::paintBand(QPainter* APainter, const QRect& ACell, int ARow, const TCellColors& AColors,
                                 const QFont& AFont) const {
  QString text = FView->Grid().GetCellText(ARow, 0);
  if (text.startsWith(QLatin1Char(';'))) text.remove(0, 1);
  const QRect band(ACell.left(), ACell.top(), ACell.width(), ACell.height() - 1);
  if (text == QLatin1String("-")) {
    const int middle = band.top() + band.height() / 2;
    APainter->fillRect(QRect(band.left(), middle - 1, band.width(), 2), AColors.Text);
  } else {
    QFont bold = AFont;
    bold.setBold(true);
    APainter->setFont(bold);
    APainter->setPen(AColors.Text);
    APainter->setClipRect(band, Qt::IntersectClip);
    const QRect textRect(kMargin, band.top() + kMargin, 1 << 20, band.height() - kMargin);
    APainter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, paintable(text));
  }
}

QWidget* TLngGridDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                                        const QModelIndex& AIndex) const {
  auto* editor = new TMLInplaceEdit(AParent);
  editor->setFont(AOption.font);
  FView->editorCreated(editor, AIndex);
  return editor;
}

void TLngGridDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const {
  // Only once: a later refresh of the row must not overwrite what is being typed.
  auto* editor = qobject_cast<TMLInplaceEdit*>(AEditor);
  if (editor && !editor->IsLoaded()) editor->SetText(AIndex.data(Qt::EditRole).toString());
}

void TLngGridDelegate::setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const {
  if (auto* editor = qobject_cast<TMLInplaceEdit*>(AEditor)) AModel->setData(AIndex, editor->Text(), Qt::EditRole);
}

void TLngGridDelegate::updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                                            const QModelIndex&) const {
  AEditor->setGeometry(AOption.rect.adjusted(0, 0, -1, -1));
}

bool TLngGridDelegate::eventFilter(QObject* AObject, QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress && qobject_cast<TMLInplaceEdit*>(AObject)) return false;
  return QStyledItemDelegate::eventFilter(AObject, AEvent);
}

void TLngGridHeader::paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const {
  if (!ARect.isValid() || !model()) return;
  QStyleOptionHeader opt;
  initStyleOption(&opt);
  opt.rect = ARect;
  opt.section = ALogicalIndex;
  opt.text.clear();
  APainter->save();
  style()->drawControl(QStyle::CE_HeaderSection, &opt, APainter, this);
  APainter->setPen(palette().color(QPalette::ButtonText));
  const QString title = model()->headerData(ALogicalIndex, orientation(), Qt::DisplayRole).toString();
  APainter->drawText(ARect.adjusted(kMargin + 1, kMargin, -kMargin, -kMargin),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, title);
  APainter->restore();
}
