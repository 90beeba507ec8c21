/*
 * Keeps the earlier state of a range of language items and exchanges it with the file's, which
 * gives undo and redo through one operation. A Begin method fixes the kind, the clipped position
 * and the kept data; End, or EndRemoval for removed items, then settles how many items the range
 * holds in the file. Swap relies on those counts and positions, so it must come after them, with
 * the file in the state they described. The fields of items and records are read and written
 * directly, so captions, counters and flags come back exactly as kept.
 */
#include "grid/itemsnapshot.h"

#include <algorithm>
#include <iterator>
#include <utility>

TItemSnapshot::TItemSnapshot() = default;
TItemSnapshot::~TItemSnapshot() = default;
TItemSnapshot::TItemSnapshot(TItemSnapshot&&) noexcept = default;
TItemSnapshot& TItemSnapshot::operator=(TItemSnapshot&&) noexcept = default;

namespace {
// [AFirst, AFirst + ACount) clipped to a file of AItems items.
std::pair<int, int> clipRange(int AItems, int AFirst, int ACount) {
  const int first = std::clamp(AFirst, 0, AItems);
  // Items cut off in front of the file also shorten the count. With 10 items, first -2 and count 5
  // give {0, 3}; first 8 and count 5 give {8, 2}; first 12 gives {10, 0}.
  return {first, std::clamp(ACount - (first - AFirst), 0, AItems - first)};
}
}  // namespace

// ---------------------------------------------------------------- whole items

std::unique_ptr<TLangItem> TItemSnapshot::copyItem(const TLangItem& AItem) {
  auto copy = std::make_unique<TLangItem>();
  copy->FName = AItem.FName;
  copy->FIsComment = AItem.FIsComment;
  copy->FOptions = AItem.FOptions;
  copy->FMaxTranslatedCounter = AItem.FMaxTranslatedCounter;
  copy->FAutoModified = AItem.FAutoModified;
  const TCaptionList& source = AItem.FCapList;
  copy->FCapList.Reserve(std::size_t(source.Count()));
  for (int i = 0; i < source.Count(); ++i) {
    const TCaptionRecord* r = source.At(i);
    // The code keeps sharing its text with the file's language list.
    auto record = std::make_unique<TCaptionRecord>(r->FID);
    record->Assign(*r);
    copy->FCapList.append(std::move(record));
  }
  return copy;
}

bool TItemSnapshot::sameItem(const TLangItem& A, const TLangItem& B) {
  if (A.FName != B.FName || A.FIsComment != B.FIsComment || !(A.FOptions == B.FOptions) ||
      A.FMaxTranslatedCounter != B.FMaxTranslatedCounter || A.FAutoModified != B.FAutoModified ||
      A.FCapList.Count() != B.FCapList.Count())
    return false;
  for (int i = 0; i < A.FCapList.Count(); ++i) {
    const TCaptionRecord* a = A.FCapList.At(i);
    // Records are matched by code, not by position, so a mere change of their order counts as no
    // change. The equal counts tested above rule out extra records in B.
    const TCaptionRecord* b = B.FCapList.Find(a->FID);
    if (!b || a->Caption != b->Caption || a->Counter != b->Counter || a->State != b->State) return false;
  }
  return true;
}

// FLanguage is left out: each object stays with its owner and only the contents change sides.
// FRecords and FIndex have to go together, because the index describes its own record list.
void TItemSnapshot::swapContents(TLangItem& A, TLangItem& B) {
  std::swap(A.FName, B.FName);
  std::swap(A.FIsComment, B.FIsComment);
  std::swap(A.FOptions, B.FOptions);
  std::swap(A.FMaxTranslatedCounter, B.FMaxTranslatedCounter);
  std::swap(A.FAutoModified, B.FAutoModified);
  std::swap(A.FCapList.FRecords, B.FCapList.FRecords);
  std::swap(A.FCapList.FIndex, B.FCapList.FIndex);
}

void TItemSnapshot::BeginItems(const TLanguage& ALanguage, int AFirst, int ACount) {
  FWhole = true;
  std::tie(FFirst, FKeptCount) = clipRange(ALanguage.ItemCount(), AFirst, ACount);
  // Provisional until End passes the real count after the change.
  FFileCount = FKeptCount;
  FItems.clear();
  FItems.reserve(std::size_t(FKeptCount));
  for (int i = 0; i < FKeptCount; ++i) FItems.push_back(copyItem(*ALanguage.Item(FFirst + i)));
  FCodes.clear();
  FRecords.clear();
  FRows.clear();
}

void TItemSnapshot::BeginRemoval(const TLanguage& ALanguage, int AFirst, int ACount) {
  // The count of 0 clips the position and empties the other stores without copying an item. FItems
  // stays empty while the counts below are already set, so EndRemoval must follow before End or
  // Swap.
  BeginItems(ALanguage, AFirst, 0);
  FKeptCount = FFileCount = clipRange(ALanguage.ItemCount(), AFirst, ACount).second;
}

bool TItemSnapshot::EndRemoval(std::vector<std::unique_ptr<TLangItem>>&& ARemoved) {
  FItems = std::move(ARemoved);
  for (auto& item : FItems) item->FLanguage = nullptr;
  FKeptCount = int(FItems.size());
  // Nothing of the range is left in the file, so the first Swap takes the replacing branch of
  // swapItems and puts the items back.
  FFileCount = 0;
  return FKeptCount > 0;
}

// Items of the same count change contents in place, so that an item edited
// keeps its identity; otherwise the range is replaced as a whole, in one
// move of the list (a range of 100,000 items is not inserted one by one).
void TItemSnapshot::swapItems(TLanguage& ALanguage) {
  if (FKeptCount == FFileCount) {
    for (int i = 0; i < FKeptCount; ++i) swapContents(*ALanguage.Item(FFirst + i), *FItems[std::size_t(i)]);
  } else {
    auto& list = ALanguage.Items().FItems;
    const auto from = list.begin() + FFirst;
    // Moves ownership out first, so that the erase below drops only empty pointers. With 5 items
    // kept and 2 in the file, the 2 land here, the 5 go in, and the counts become 2 kept and 5 in
    // the file.
    std::vector<std::unique_ptr<TLangItem>> current(std::make_move_iterator(from),
                                                    std::make_move_iterator(from + FFileCount));
    list.erase(from, from + FFileCount);
    for (auto& item : FItems) item->FLanguage = &ALanguage;
    // The position is computed anew because the erase can invalidate the iterator taken before.
    list.insert(list.begin() + FFirst, std::make_move_iterator(FItems.begin()), std::make_move_iterator(FItems.end()));
    for (auto& item : current) item->FLanguage = nullptr;
    FItems = std::move(current);
    std::swap(FKeptCount, FFileCount);
  }
  // Needed in both branches: swapped contents can change names although no object moved in the
  // list.
  ALanguage.Items().invalidateIndex();
}

// ---------------------------------------------------------------- records

TItemSnapshot::TRecordState TItemSnapshot::readRecord(const TLangItem& AItem, const QString& ACode) {
  TRecordState state;
  // A missing record leaves Exists false, which keeps it distinct from a record with an empty
  // caption.
  if (const TCaptionRecord* r = AItem.FCapList.Find(ACode)) state = {r->Caption, r->Counter, r->State, true};
  return state;
}

void TItemSnapshot::writeRecord(TLangItem& AItem, const QString& ACode, const TRecordState& AState) {
  TCaptionRecord* r = AItem.FCapList.Find(ACode);
  // A record that did not exist is removed, not just emptied, so that End and later swaps see it
  // as absent.
  if (!AState.Exists) {
    if (r) AItem.FCapList.Remove(ACode);
    return;
  }
  if (!r) {
    AItem.FCapList.append(std::make_unique<TCaptionRecord>(ACode));
    r = AItem.FCapList.At(AItem.FCapList.Count() - 1);
  }
  r->Caption = AState.Caption;
  r->Counter = AState.Counter;
  r->State = AState.State;
}

// ACodes should name each code once: swapRecords handles the entries one after another, and a
// repeated code would exchange the same record twice.
void TItemSnapshot::BeginRecords(const TLanguage& ALanguage, int AFirst, int ACount, const QStringList& ACodes) {
  FWhole = false;
  std::tie(FFirst, FKeptCount) = clipRange(ALanguage.ItemCount(), AFirst, ACount);
  FFileCount = FKeptCount;
  FItems.clear();
  FCodes = ACodes;
  FRecords.clear();
  // Row i, code k lies at i * codes + k: 3 rows with 2 codes take 6 entries, the last at 2 * 2 + 1
  // = 5.
  FRecords.reserve(std::size_t(FKeptCount) * std::size_t(FCodes.size()));
  FRows.clear();
  FRows.reserve(std::size_t(FKeptCount));
  for (int i = 0; i < FKeptCount; ++i) {
    const TLangItem& item = *ALanguage.Item(FFirst + i);
    FRows.push_back({item.FMaxTranslatedCounter, item.FAutoModified});
    for (const QString& code : FCodes) FRecords.push_back(readRecord(item, code));
  }
}

void TItemSnapshot::swapRecords(TLanguage& ALanguage) {
  const std::size_t codes = std::size_t(FCodes.size());
  for (int i = 0; i < FKeptCount; ++i) {
    TLangItem& item = *ALanguage.Item(FFirst + i);
    TRowState& row = FRows[std::size_t(i)];
    std::swap(item.FMaxTranslatedCounter, row.MaxTranslatedCounter);
    std::swap(item.FAutoModified, row.AutoModified);
    for (std::size_t k = 0; k < codes; ++k) {
      TRecordState& kept = FRecords[std::size_t(i) * codes + k];
      // Must be read before writeRecord overwrites or removes the record, or the state for the
      // next Swap would be lost.
      TRecordState current = readRecord(item, FCodes[qsizetype(k)]);
      writeRecord(item, FCodes[qsizetype(k)], kept);
      kept = std::move(current);
    }
  }
}

// ---------------------------------------------------------------- both

bool TItemSnapshot::End(const TLanguage& ALanguage, int AFileCount) {
  if (FWhole) {
    // swapItems later takes this many items out of the file, so the count may not reach past its
    // end.
    FFileCount = std::clamp(AFileCount, 0, ALanguage.ItemCount() - FFirst);
    if (FFileCount != FKeptCount) return true;
    for (int i = 0; i < FKeptCount; ++i)
      if (!sameItem(*ALanguage.Item(FFirst + i), *FItems[std::size_t(i)])) return true;
    return false;
  }
  const std::size_t codes = std::size_t(FCodes.size());
  for (int i = 0; i < FKeptCount; ++i) {
    const TLangItem& item = *ALanguage.Item(FFirst + i);
    const TRowState& row = FRows[std::size_t(i)];
    if (item.FMaxTranslatedCounter != row.MaxTranslatedCounter || item.FAutoModified != row.AutoModified) return true;
    for (std::size_t k = 0; k < codes; ++k) {
      const TRecordState& kept = FRecords[std::size_t(i) * codes + k];
      const TCaptionRecord* r = item.FCapList.Find(FCodes[qsizetype(k)]);
      // A record that appeared or vanished is a change, even if its caption is empty.
      if (bool(r) != kept.Exists) return true;
      if (r && (r->Caption != kept.Caption || r->Counter != kept.Counter || r->State != kept.State)) return true;
    }
  }
  return false;
}

void TItemSnapshot::Swap(TLanguage& ALanguage) {
  if (FWhole)
    swapItems(ALanguage);
  else
    swapRecords(ALanguage);
}
