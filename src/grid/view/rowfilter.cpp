/*
 * Decides which grid rows a filter shows and counts the unconfirmed captions of a column. A filter
 * works in two stages: calling it gathers the data for one pass, and the row test it returns is
 * then asked about single grid rows. Filters hold the grid and the message list by pointer, so
 * both must outlive them. Record lookups in the unconfirmed filter and the count go through
 * THintedFinder, and counterOf lets a missing record count as 0.
 */
#include "grid/view/rowfilter.h"

#include <memory>

#include "grid/msglist.h"
#include "language/language.h"

namespace {

// The codes of the shown languages other than the main language.
std::vector<QString> translationCodes(const TStringGridLng& AGrid) {
  std::vector<QString> codes;
  for (int col = 1; col < AGrid.ColCount(); ++col) {
    const QString code = AGrid.ColumnToLanguage(col);
    if (!code.isEmpty() && code != ReferenceLanguage()) codes.push_back(code);
  }
  return codes;
}

// Finds the records of a few languages item after item. The records of most
// items stand in the same order, so each language first looks where it was
// found in the item before; only a miss searches the list.
class THintedFinder {
public:
  explicit THintedFinder(std::size_t ALanguages) : FHints(ALanguages, 0) {}

  const TCaptionRecord* Find(const TCaptionList& AList, std::size_t ALanguage, const QString& ACode) {
    int& hint = FHints[ALanguage];
    // The hint is a guess and is checked before use: a hint of 3 in a list of 2 fails the bounds
    // test, and a different code at that place fails the comparison. Both lead to the full search.
    if (hint < AList.Count() && AList.At(hint)->FID == ACode) return AList.At(hint);
    for (int i = 0; i < AList.Count(); ++i)
      if (AList.At(i)->FID == ACode) {
        hint = i;
        return AList.At(i);
      }
    return nullptr;
  }

private:
  std::vector<int> FHints;
};

std::uint32_t counterOf(const TCaptionRecord* ARecord) { return ARecord ? ARecord->Counter : 0u; }

}  // namespace

TRowFilter UnconfirmedOrEmptyFilter(const TStringGridLng& AGrid) {
  const TStringGridLng* grid = &AGrid;
  return [grid]() -> TRowTest {
    // Held by shared pointers, so copies of the row test use the same codes and hints.
    auto codes = std::make_shared<std::vector<QString>>(translationCodes(*grid));
    auto finder = std::make_shared<THintedFinder>(codes->size());
    return [grid, codes, finder](int AGridRow) {
      const TLangItem* item = grid->RowItem(AGridRow);
      if (!item || item->IsComment()) return false;
      const TCaptionList& captions = item->Captions();
      const std::uint32_t main = counterOf(captions.Find(ReferenceLanguage()));
      for (std::size_t i = 0; i < codes->size(); ++i) {
        const TCaptionRecord* record = finder->Find(captions, i, (*codes)[i]);
        // The null test comes first because the later ones read the record. A main counter of 7
        // against a translation's 5 keeps the row, whatever its text.
        if (!record || counterOf(record) != main || record->Caption.isEmpty()) return true;
        if (record->State != icValid && record->State != icFormatChanged) return true;
      }
      return false;
    };
  };
}

TRowFilter FindingsFilter(const TMsgList& AList, const TStringGridLng& AGrid) {
  const TMsgList* list = &AList;
  const TStringGridLng* grid = &AGrid;
  return [list, grid]() -> TRowTest {
    auto rows = std::make_shared<std::vector<bool>>(std::size_t(grid->RowCount()), false);
    for (int i = 0; i < list->Count(); ++i) {
      const TMsgInfo* msg = list->At(i);
      if (msg->Obj == grid && msg->Info1 >= 1 && msg->Info1 < grid->RowCount()) (*rows)[std::size_t(msg->Info1)] = true;
    }
    return [rows](int AGridRow) {
      // The flags were sized when the pass began, so a row beyond them is answered with false.
      return AGridRow >= 0 && std::size_t(AGridRow) < rows->size() && (*rows)[std::size_t(AGridRow)];
    };
  };
}

int CountUnconfirmedColumn(const TStringGridLng& AGrid, int ACol) {
  const QString code = ACol >= 1 && ACol < AGrid.ColCount() ? AGrid.ColumnToLanguage(ACol) : QString();
  if (code.isEmpty() || code == ReferenceLanguage()) return -1;
  // The main language's record is looked up with a hint of its own.
  const QString codes[] = {ReferenceLanguage(), code};
  THintedFinder finder(2);
  int count = 0;
  for (int row = 1; row < AGrid.RowCount(); ++row) {
    const TLangItem* item = AGrid.RowItem(row);
    if (!item || item->IsComment()) continue;
    const TCaptionList& captions = item->Captions();
    // Two missing records compare as 0 and 0 and are not counted; a missing translation against a
    // main counter of 3 is. Unlike the filter, this ignores empty text and the state.
    if (counterOf(finder.Find(captions, 1, codes[1])) != counterOf(finder.Find(captions, 0, codes[0]))) ++count;
  }
  return count;
}
