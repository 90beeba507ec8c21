/*
 * Builds the grid's row filters and counts the unconfirmed captions of a column. A filter works in
 * two stages: calling it prepares a reader or a table of rows, and the test it returns answers for
 * one grid row. Filters keep plain pointers, so the grid and the message list must outlive them.
 */
#include "grid/view/rowfilter.h"

#include <memory>

#include "grid/attention.h"
#include "grid/msglist.h"
#include "language/language.h"

namespace {

std::uint32_t counterOf(const TCaptionRecord* ARecord) { return ARecord ? ARecord->Counter : 0u; }

}  // namespace

TRowFilter UnconfirmedOrEmptyFilter(const TStringGridLng& AGrid) {
  const TStringGridLng* grid = &AGrid;
  return [grid]() -> TRowTest {
    auto reader = std::make_shared<TAttentionReader>(*grid);
    return [reader](int AGridRow) { return reader->RowNeedsAttention(AGridRow); };
  };
}

TRowFilter FindingsFilter(const TMsgList& AList, const TStringGridLng& AGrid) {
  const TMsgList* list = &AList;
  const TStringGridLng* grid = &AGrid;
  return [list, grid]() -> TRowTest {
    // One flag per grid row, so a test is a lookup instead of a search through the list. The test
    // checks the size again, as the grid may have grown since.
    auto rows = std::make_shared<std::vector<bool>>(std::size_t(grid->RowCount()), false);
    for (int i = 0; i < list->Count(); ++i) {
      const TMsgInfo* msg = list->At(i);
      if (msg->Obj == grid && msg->Info1 >= 1 && msg->Info1 < grid->RowCount()) (*rows)[std::size_t(msg->Info1)] = true;
    }
    return [rows](int AGridRow) {
      return AGridRow >= 0 && std::size_t(AGridRow) < rows->size() && (*rows)[std::size_t(AGridRow)];
    };
  };
}

int CountUnconfirmedColumn(const TStringGridLng& AGrid, int ACol) {
  const QString code = ACol >= 1 && ACol < AGrid.ColCount() ? AGrid.ColumnToLanguage(ACol) : QString();
  if (code.isEmpty() || code == ReferenceLanguage()) return -1;
  // The main language's record is looked up with a hint of its own.
  THintedFinder finder({ReferenceLanguage(), code});
  int count = 0;
  for (int row = 1; row < AGrid.RowCount(); ++row) {
    const TLangItem* item = AGrid.RowItem(row);
    if (!item || item->IsComment()) continue;
    const TCaptionList& captions = item->Captions();
    // A caption is unconfirmed when its counter differs from the main language's. A missing record
    // counts as 0, so it is counted when the main one stands at 3.
    if (counterOf(finder.Find(captions, 1)) != counterOf(finder.Find(captions, 0))) ++count;
  }
  return count;
}
