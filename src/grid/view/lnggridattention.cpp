// The parts of the grid widget that serve "Confirm and go on": confirming the
// current cell alone, and the hint over a filtered grid that shows no row.

#include <QPaintEvent>
#include <QPainter>

#include "grid/view/lnggridview.h"

bool TLngGridView::ConfirmCurrentCell() {
  CommitEditor();
  const int col = FGrid->Col(), row = FGrid->Row();
  if (row < 1 || !FGrid->RowItem(row)) return false;
  TGridUndoRecorder undo(*this, skRecords, QStringLiteral("Confirm translation"));
  undo.BeginRecords(row - 1, 1, col, col);
  if (!FGrid->ConfirmCell(col, row)) return false;
  undo.Finish();
  FModel->rowChanged(FModel->ModelRowFrom(row));
  return true;
}

void TLngGridView::SetEmptyFilterHint(const QString& AText) {
  FEmptyHint = AText;
  viewport()->update();
}

bool TLngGridView::ShowsEmptyFilterHint() const {
  return !FEmptyHint.isEmpty() && RowFilterActive() && ShownRowCount() == 0;
}

void TLngGridView::paintEvent(QPaintEvent* AEvent) {
  QTableView::paintEvent(AEvent);
  if (!ShowsEmptyFilterHint()) return;
  QPainter painter(viewport());
  QFont font = painter.font();
  font.setPointSizeF(font.pointSizeF() * 1.2);
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::PlaceholderText));
  const QRect area = viewport()->rect().adjusted(24, 24, -24, -24);
  painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, FEmptyHint);
}
