#include "grid/view/lnggriddelegate.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

#include "grid/view/cellspelling.h"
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

// The characters of ALines lines of AWidth pixels at most: no character that
// adds width is narrower than a pixel. (A text of marks that add none may
// show fewer lines than would fit; never other ones.)
qsizetype charsFor(int ALines, int AWidth) { return qsizetype(ALines) * (std::max(AWidth, 0) + 1); }

// AText cut after its first ALines lines (line breaks "\n"); ACut is set when
// that left something out.
QString firstLines(const QString& AText, int ALines, bool& ACut) {
  qsizetype at = -1;
  for (int n = 0; n < ALines; ++n) {
    at = AText.indexOf(QLatin1Char('\n'), at + 1);
    if (at < 0) return AText;
  }
  ACut = true;
  return AText.left(at);
}

}  // namespace

TLngGridDelegate::TLngGridDelegate(TLngGridView* AView) : QStyledItemDelegate(AView), FView(AView) {}

int TLngGridDelegate::TextFlags(bool AHotKey) {
  return Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | (AHotKey ? Qt::TextShowMnemonic : 0);
}

QRect TLngGridDelegate::TextRect(const QRect& ACell) { return ACell.adjusted(kMargin, kMargin, -kMargin - 1, -kMargin - 1); }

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
    const QRect textRect = TextRect(cell);
    APainter->setFont(AOption.font);
    APainter->setPen(colors.Text);
    paintText(APainter, textRect, AIndex, TextFlags(hotKey));
  }
  APainter->restore();
}

// A caption may be far taller than the view, and a row is never taller than
// the view's largest row height: only the lines that can be seen are laid out
// and painted, and the text is measured no further than that height.
void TLngGridDelegate::paintText(QPainter* APainter, const QRect& ATextRect, const QModelIndex& AIndex,
                                 int AFlags) const {
  const int lineHeight = std::max(APainter->fontMetrics().lineSpacing(), 1);
  const int maxHeight = FView->MaxRowHeight();
  // The rows scroll one by one: no more of a cell than the view's height is ever in view.
  const int shownHeight = std::clamp(FView->viewport()->height() - ATextRect.top(), 0, ATextRect.height());
  const bool measure = !FView->rowAtMaxHeight(AIndex.row());
  // The text as far as it is measured or shown, and as far as it is shown.
  const int lines = std::max(shownHeight, measure ? maxHeight : 0) / lineHeight + 2;
  bool cut = false;
  const QString text = firstLines(paintable(FView->Grid().GetCellText(FView->GridRowOf(AIndex), AIndex.column(),
                                                                      charsFor(lines, ATextRect.width()), &cut)),
                                  lines, cut);
  const int shownLines = shownHeight / lineHeight + 2;
  bool shownCut = false;
  const QString shown = firstLines(text.left(charsFor(shownLines, ATextRect.width())), shownLines, shownCut);
  const QRect shownRect(ATextRect.left(), ATextRect.top(), ATextRect.width(), shownHeight);
  const int row = FView->GridRowOf(AIndex), col = AIndex.column();
  const QVector<TWordSpan> wrong = FView->misspeltWords(col, row, shown, AFlags & Qt::TextShowMnemonic);
  if (!cut && shown.size() == text.size()) {
    // The whole text: laid out once, painted and measured.
    QRect bounds;
    drawText(APainter, shownRect, AFlags, text, wrong, &bounds);
    if (measure) FView->noteCellHeight(AIndex.row(), std::min(bounds.height() + 2 * kMargin + 1, maxHeight));
    return;
  }
  // Asked for no bounding rectangle, the painter lays out no further than the
  // bottom of the rectangle.
  if (shownHeight > 0) drawText(APainter, shownRect, AFlags, shown, wrong, nullptr);
  if (!measure) return;
  // A text cut for its length fills the largest row.
  const int needed =
      cut ? maxHeight
          : APainter->boundingRect(QRect(ATextRect.left(), 0, ATextRect.width(), maxHeight), AFlags, text).height() +
                2 * kMargin + 1;
  FView->noteCellHeight(AIndex.row(), std::min(needed, maxHeight));
}

// The text of a cell: as the painter draws word-wrapped text, or, when it has
// misspelt words, laid out by the spelling layout so that the wavy lines sit
// under the letters drawn.
void TLngGridDelegate::drawText(QPainter* APainter, const QRect& ARect, int AFlags, const QString& AText,
                                const QVector<TWordSpan>& AWrong, QRect* ABounds) const {
  if (AWrong.isEmpty()) {
    if (ABounds)
      APainter->drawText(ARect, AFlags, AText, ABounds);
    else
      APainter->drawText(ARect, AFlags, AText);
    return;
  }
  TCellTextLayout layout(AText, AFlags & Qt::TextShowMnemonic, APainter->font(), APainter->device(), ARect.width());
  const QRect bounds = layout.Draw(APainter, ARect, AWrong, QColor(Qt::red));
  if (ABounds) *ABounds = bounds;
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
  // The cell's own colours, not those of the selection it is painted with while current.
  const TCellColors colors = CellColors(AIndex.column(), FView->GridRowOf(AIndex), false);
  editor->SetColors(colors.Back, colors.Text, FView->palette().color(QPalette::Highlight));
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
  const QRect cell = AOption.rect.adjusted(0, 0, -1, -1);
  if (auto* editor = qobject_cast<TMLInplaceEdit*>(AEditor))
    editor->SetCellGeometry(cell, FView->viewport()->height());
  else
    AEditor->setGeometry(cell);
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
  const QRect textRect = ARect.adjusted(kMargin + 1, kMargin, -kMargin, -kMargin);
  APainter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                     ElidedTitle(model()->headerData(ALogicalIndex, orientation(), Qt::DisplayRole).toString(),
                                 fontMetrics(), textRect.width()));
  APainter->restore();
}

QString TLngGridHeader::ElidedTitle(const QString& ATitle, const QFontMetrics& AMetrics, int AWidth) {
  // Each line of a title in a narrow column ends in an ellipsis where it is cut.
  QStringList lines = ATitle.split(QLatin1Char('\n'));
  for (QString& line : lines) line = AMetrics.elidedText(line, Qt::ElideRight, AWidth, Qt::TextShowMnemonic);
  return lines.join(QLatin1Char('\n'));
}
