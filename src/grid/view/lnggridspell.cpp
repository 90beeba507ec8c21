// The spelling of the grid widget: which words of a painted cell are
// underlined, the word under the mouse, and a word replaced as typed.

#include "grid/view/cellspelling.h"
#include "grid/view/lnggriddelegate.h"
#include "grid/view/lnggridview.h"
#include "spelling/spelling.h"

namespace {

bool isTag(const QString& AText) { return AText.startsWith(QLatin1String("!$!"), Qt::CaseInsensitive); }

}  // namespace

void TLngGridView::SetSpelling(TSpelling* ASpelling) {
  if (FSpelling == ASpelling) return;
  FSpelling = ASpelling;
  viewport()->update();
}

QVector<TWordSpan> TLngGridView::misspeltWords(int ACol, int ARow, const QString& APainted, bool AHotKey) const {
  if (!FSpelling || ACol < 1 || ARow < 1 || FGrid->IsOneLine(ARow)) return {};
  // A tag's cell may paint the text it refers to: that text is checked where it stands.
  if (isTag(FGrid->HeldText(ACol, ARow))) return {};
  return FSpelling->Misspelt(FGrid->ColumnToLanguage(ACol), APainted, AHotKey);
}

bool TLngGridView::MisspeltWordAt(const QModelIndex& AIndex, const QPoint* APos, TWordSpan& AWord) const {
  const int row = GridRowOf(AIndex), col = AIndex.column();
  const TLangItem* item = FGrid->RowItem(row);
  if (!FSpelling || !item || col < 1 || item->IsComment()) return false;
  const bool hotKey = item->Options().Contains(ioHotKey);
  const QString held = FGrid->HeldText(col, row);
  if (isTag(held)) return false;
  const QString lng = FGrid->ColumnToLanguage(col);
  const QVector<TWordSpan> wrong = FSpelling->Misspelt(lng, held, hotKey);
  if (wrong.isEmpty()) return false;
  if (!APos) {
    AWord = wrong.first();
    return true;
  }
  // The words painted and the words held come in the same order: the painted
  // text only adds line-break markers.
  QString painted = FGrid->GetCellText(row, col);
  painted.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  const QVector<TWordSpan> shown = FSpelling->Misspelt(lng, painted, hotKey);
  const QRect textRect = TLngGridDelegate::TextRect(visualRect(AIndex));
  const TCellTextLayout layout(painted, hotKey, font(), viewport(), textRect.width());
  const TWordSpan* hit = WordAtPosition(shown, layout.PositionAt(QPointF(*APos - textRect.topLeft())));
  if (!hit) return false;
  const int k = int(hit - shown.constData());
  if (k >= wrong.size()) return false;
  AWord = wrong[k];
  return true;
}

void TLngGridView::ReplaceWord(int ACol, int ARow, const TWordSpan& AWord, const QString& AReplacement) {
  SetCurrentCell(ACol, ARow);
  if (FGrid->Col() != ACol || FGrid->Row() != ARow || !FGrid->CanEditCurrent() || ReadOnly()) return;
  SetCellText(ReplaceWordText(FGrid->HeldText(ACol, ARow), AWord, AReplacement));
}
