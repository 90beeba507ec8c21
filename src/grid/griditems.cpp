// Item operations of the grid: adding, renaming, deleting and moving items,
// copying them between files, confirming and revoking translations.

#include "grid/stringgridlng.h"

#include "support/exceptions.h"
#include "support/userprompt.h"

#include <algorithm>

// APos is a grid row, while items are counted from 0 below the header row: row 3 shows item 2.
// Passing APos on as the index therefore names the position after that row's item; a row outside
// the grid or the header means the end. The ID is checked before anything changes, so an exception
// leaves the items as they were. With Rebuild false, rebuilding is left to the caller.
TLangItem* TStringGridLng::AddItem(const QString& AText, bool IsComment, int APos, bool Rebuild) {
  if (!FLng) return nullptr;
  if (APos <= 0 || APos >= RowCount()) APos = FLng->ItemCount();
  if (!IsComment) {
    if (!IsValidItemID(AText)) throw Exception(QStringLiteral("Invalid ID!"));
    if (FLng->HasItem(AText)) throw Exception(QStringLiteral("ID not unique!"));
  }
  TLangItem* item = FLng->InsertItem(AText, IsComment, APos);
  FTyped.clear();
  SetModified(true);
  if (Rebuild) RebuildGrid();
  return item;
}

TLangItem* TStringGridLng::InsertItemAtPos(const QString& AText, bool IsComment, bool Rebuild) {
  return AddItem(AText, IsComment, FRow, Rebuild);
}

// The header row is ignored silently, but a row without an item throws. Comments skip the ID
// checks, as their text need be neither valid nor unique as an ID.
void TStringGridLng::ChangeCurrentItem(const QString& NewValue) {
  if (FRow < 1 || FRow >= RowCount()) return;
  TLangItem* item = RowItem(FRow);
  if (!item) throw Exception(QStringLiteral("Data error."));
  if (!item->IsComment()) {
    if (!IsValidItemID(NewValue)) throw Exception(QStringLiteral("Invalid ID!"));
    if (FLng->HasItem(NewValue)) throw Exception(QStringLiteral("ID not unique!"));
  }
  item->SetName(NewValue);
  SetModified(true);
  RebuildGrid();
}

void TStringGridLng::DeleteSelectedItems() {
  if (!FLng) return;
  const int top = std::max(FSelection.Top, 1);
  const std::size_t kept = RemovedItems ? RemovedItems->size() : 0;
  // Goes from bottom to top, so that taking an item out does not shift the rows still to come.
  // Without RemovedItems the item is destroyed at the end of each pass.
  for (int row = std::min(FSelection.Bottom, RowCount() - 1); row >= top; --row) {
    std::unique_ptr<TLangItem> item = FLng->Items().Extract(row - 1);
    if (RemovedItems) RemovedItems->push_back(std::move(item));
  }
  // Restores grid order among the new entries only: deleting rows 2 to 4 appends them as 4, 3, 2,
  // and this turns them into 2, 3, 4 behind the entries kept from before.
  if (RemovedItems) std::reverse(RemovedItems->begin() + std::ptrdiff_t(kept), RemovedItems->end());
  FTyped.clear();
  SetModified(true);
  // The row that followed the block has moved up to top; if none did, the last row becomes
  // current.
  const int current = top < RowCount() ? top : RowCount() - 1;
  FRow = current;
  FSelection = {FCol, current, FCol, current};
  clampCurrent();
}

// Only the sign of Offset counts: the block moves by one row, or not at all at the edge of the
// grid. For rows 3 to 5 moving down, the swaps are 5 with 6, 4 with 5 and 3 with 4, so the old row
// 6 ends up in row 3.
void TStringGridLng::MoveCurrentItems(int Offset) {
  const int sign = Offset < 0 ? -1 : (Offset > 0 ? 1 : 0);
  if (sign == 0 || RowCount() < 2 || !FLng) return;
  const int top = std::max(FSelection.Top, 1), bottom = std::max(FSelection.Bottom, top);
  const int leading = sign < 0 ? top : bottom;
  const int target = leading + sign;
  if (target < 1 || target > RowCount() - 1) return;
  // Starting at the leading row and going against the move, each item
  // changes places with its neighbour: the block keeps its order.
  for (int row = leading; sign < 0 ? row <= bottom : row >= top; row -= sign)
    FLng->Items().Move(row - 1, row - 1 + sign);
  FTyped.clear();
  FSelection.Top += sign;
  FSelection.Bottom += sign;
  FRow += sign;
  SetModified(true);
}

void TStringGridLng::FillSelection(TGrdLngSelection& ASel, bool Cut) {
  TLanguage& target = ASel.Lng();
  target.Clear();
  if (!FLng) return;
  target.Languages() = FLng->Languages();
  for (int row = std::max(FSelection.Top, 1); row <= FSelection.Bottom; ++row)
    if (TLangItem* item = RowItem(row)) target.AddCopy(*item);
  // Cutting comes last, because the copies are made from items that this takes out of the grid.
  if (Cut) DeleteSelectedItems();
}

void TStringGridLng::InsertSelection(TGrdLngSelection& ASel) {
  if (!FLng) return;
  TLanguage& source = ASel.Lng();
  // Unlike AddItem, this starts at the index of the current row's own item. The index advances
  // only on insertion: with FRow 4 and A, B, C to insert, where B exists already, A gets index 3
  // and C index 4.
  int index = std::max(FRow - 1, 0);
  bool inserted = false;
  for (int i = 0; i < source.ItemCount(); ++i) {
    TLangItem* item = source.Item(i);
    if (item->IsComment() || !FLng->HasItem(item->Name())) {
      TLangItem* added = FLng->InsertItem(item->Name(), false, index++);
      added->Assign(*item);
      inserted = true;
    } else {
      MessageDialog(QStringLiteral("Item %1 already exists! Ignored.").arg(item->Name()), mtWarning, btn(mbOK));
    }
  }
  if (inserted) {
    SetModified(true);
    RebuildGrid();
  }
}

// Columns 0 and 1 are left out even when selected. The file is marked modified only if a cell
// really changes.
void TStringGridLng::ConfirmSelection() {
  for (int row = std::max(FSelection.Top, 1); row <= FSelection.Bottom; ++row) {
    TLangItem* item = RowItem(row);
    if (!item || item->IsComment()) continue;
    for (int col = std::max(FSelection.Left, 2); col <= FSelection.Right; ++col) {
      const QString code = ColumnToLanguage(col);
      if (code.isEmpty() || item->GetCaptionConfirmed(code)) continue;
      item->SetCaptionConfirmed(code, true);
      SetModified(true);
    }
  }
  // Steps on from the current row, not from the end of the selection, and only after the loops
  // have finished reading FSelection.
  if (FRow < RowCount() - 1) SelectCell(FCol, FRow + 1);
}

// Works on the given cell regardless of the selection and does not move it; true means that the
// state changed, so a cell confirmed before gives false.
bool TStringGridLng::ConfirmCell(int ACol, int ARow) {
  TLangItem* item = RowItem(ARow);
  const QString code = ColumnToLanguage(ACol);
  if (!item || item->IsComment() || code.isEmpty() || code == ReferenceLanguage()) return false;
  if (item->PeekCaptionConfirmed(code)) return false;
  item->SetCaptionConfirmed(code, true);
  SetModified(true);
  return true;
}

void TStringGridLng::RevokeSelection() {
  for (int row = std::max(FSelection.Top, 1); row <= FSelection.Bottom; ++row) {
    TLangItem* item = RowItem(row);
    if (!item || item->IsComment()) continue;
    for (int col = std::max(FSelection.Left, 2); col <= FSelection.Right; ++col) {
      const QString code = ColumnToLanguage(col);
      if (code.isEmpty() || !item->GetCaptionConfirmed(code)) continue;
      item->SetCaptionConfirmed(code, false);
      SetModified(true);
    }
  }
}

// Searches column by column, without wrapping round. From column 2, row 5 it looks at column 2
// from row 6 down, then at column 3 from row 1; cells above or in columns to the left are not
// visited.
bool TStringGridLng::FindNextToConfirm() {
  for (int col = std::max(FCol, 1); col < ColCount(); ++col) {
    const QString code = ColumnToLanguage(col);
    if (code == ReferenceLanguage()) continue;
    for (int row = col == FCol ? FRow + 1 : 1; row < RowCount(); ++row) {
      TLangItem* item = RowItem(row);
      if (!item || item->IsComment()) continue;
      if (!item->PeekCaptionConfirmed(code)) {
        SelectCell(col, row);
        return true;
      }
    }
  }
  return false;
}
