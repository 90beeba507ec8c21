#include "grid/attention.h"

#include <climits>

#include "grid/stringgridlng.h"

bool NeedsAttention(const TLangItem& AItem, const QString& ACode) {
  const QString code = ACode.isEmpty() ? ReferenceLanguage() : ACode;
  if (AItem.IsComment() || code == ReferenceLanguage()) return false;
  const TCaptionList& captions = AItem.Captions();
  const TCaptionRecord* ref = captions.Find(ReferenceLanguage());
  return RecordNeedsAttention(captions.Find(code), ref ? ref->Counter : 0u);
}

// ---------------------------------------------------------------- reader

const TCaptionRecord* THintedFinder::search(const TCaptionList& AList, std::size_t ALanguage) {
  TSlot& slot = FSlots[ALanguage];
  if (slot.Hint < AList.Count() && AList.At(slot.Hint)->FID == slot.Code) return AList.At(slot.Hint);
  for (int i = 0; i < AList.Count(); ++i)
    if (AList.At(i)->FID == slot.Code) {
      slot.Hint = i;
      return AList.At(i);
    }
  return nullptr;
}

namespace {
// ACode as the file's language list holds it (whose text the records' codes share), else ACode.
QString listCode(const TStringGridLng& AGrid, const QString& ACode) {
  if (const TLanguage* lng = AGrid.Language())
    for (const QString& code : lng->Languages())
      if (code == ACode) return code;
  return ACode;
}
}  // namespace

namespace {
// The codes read: the shown languages other than the main one (with their
// columns into AColumns), then the main language.
std::vector<QString> readCodes(const TStringGridLng& AGrid, std::vector<int>& AColumns) {
  std::vector<QString> codes;
  for (int col = 1; col < AGrid.ColCount(); ++col) {
    const QString code = AGrid.ColumnToLanguage(col);
    if (code.isEmpty() || code == ReferenceLanguage()) continue;
    AColumns.push_back(col);
    codes.push_back(listCode(AGrid, code));
  }
  codes.push_back(listCode(AGrid, ReferenceLanguage()));
  return codes;
}
}  // namespace

TAttentionReader::TAttentionReader(const TStringGridLng& AGrid) : FGrid(AGrid), FFinder(readCodes(AGrid, FColumns)) {}

int TAttentionReader::FindInRow(int ARow, int AFrom, int ATo, int AStep) {
  const TLangItem* item = FGrid.RowItem(ARow);
  if (!item || item->IsComment()) return -1;
  const TCaptionList& list = item->Captions();
  const std::size_t ref = FColumns.size();
  const TCaptionRecord* record = FFinder.Find(list, ref);
  const std::uint32_t refCounter = record ? record->Counter : 0u;
  for (int k = AFrom; AStep > 0 ? k <= ATo : k >= ATo; k += AStep)
    if (RecordNeedsAttention(FFinder.Find(list, std::size_t(k)), refCounter)) return k;
  return -1;
}

namespace {
inline void prefetch(const void* AAddress) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(AAddress);
#else
  (void)AAddress;
#endif
}
// How many rows ahead each stage of PrefetchAhead reaches: the item first,
// then (its item in cache) the record pointers, then (those in cache) the records.
constexpr int kItemAhead = 32, kPointersAhead = 20, kRecordsAhead = 10;
}  // namespace

void TAttentionReader::PrefetchAhead(int ARow, int AStep) const {
  if (const TLangItem* item = FGrid.RowItem(ARow + kItemAhead * AStep)) prefetch(item);
  if (const TLangItem* item = FGrid.RowItem(ARow + kPointersAhead * AStep)) {
    const TCaptionList& list = item->Captions();
    const char* first = reinterpret_cast<const char*>(list.Data());
    const char* end = reinterpret_cast<const char*>(list.Data() + list.Count());
    for (const char* p = first; p < end; p += 64) prefetch(p);
    if (first < end) prefetch(end - 1);
  }
  if (const TLangItem* item = FGrid.RowItem(ARow + kRecordsAhead * AStep)) {
    const TCaptionList& list = item->Captions();
    for (int i = 0; i < list.Count(); ++i) {
      // A record may straddle two cache lines.
      const char* record = reinterpret_cast<const char*>(list.At(i));
      prefetch(record);
      prefetch(record + sizeof(TCaptionRecord) - 1);
    }
  }
}

int TAttentionReader::RowCount(int ARow) {
  const int last = int(FColumns.size()) - 1;
  int count = 0;
  for (int k = FindInRow(ARow, 0, last, 1); k >= 0; k = k < last ? FindInRow(ARow, k + 1, last, 1) : -1) ++count;
  return count;
}

bool TAttentionReader::RowNeedsAttention(int ARow) { return FindInRow(ARow, 0, int(FColumns.size()) - 1, 1) >= 0; }

int TAttentionReader::Count() {
  int count = 0;
  for (int row = 1; row < FGrid.RowCount(); ++row) {
    PrefetchAhead(row, 1);
    count += RowCount(row);
  }
  return count;
}

int CountNeedsAttention(const TStringGridLng& AGrid) { return TAttentionReader(AGrid).Count(); }

// ---------------------------------------------------------------- search

namespace {

// The cells from (AFromCol, AFromRow), exclusive, to (AToCol, AToRow),
// inclusive, in reading order (AForward) or against it; the first that needs
// attention goes into AHit.
bool scan(TAttentionReader& AReader, int AFromRow, int AFromCol, int AToRow, int AToCol, bool AForward,
          TAttentionHit& AHit) {
  const std::vector<int>& cols = AReader.Columns();
  const int n = int(cols.size());
  if (n == 0) return false;
  const int step = AForward ? 1 : -1;
  for (int row = AFromRow; AForward ? row <= AToRow : row >= AToRow; row += step) {
    // The column indexes of this row that lie inside the range.
    int from = AForward ? 0 : n - 1, to = AForward ? n - 1 : 0;
    if (row == AFromRow)
      while (from >= 0 && from < n &&
             (AForward ? cols[std::size_t(from)] <= AFromCol : cols[std::size_t(from)] >= AFromCol))
        from += step;
    if (row == AToRow)
      while (to >= 0 && to < n && (AForward ? cols[std::size_t(to)] > AToCol : cols[std::size_t(to)] < AToCol))
        to -= step;
    AReader.PrefetchAhead(row, step);
    if (from < 0 || from >= n || to < 0 || to >= n || (AForward ? from > to : from < to)) continue;
    const int k = AReader.FindInRow(row, from, to, step);
    if (k >= 0) {
      AHit.Col = cols[std::size_t(k)];
      AHit.Row = row;
      return true;
    }
  }
  return false;
}

}  // namespace

TAttentionHit FindNeedsAttention(const std::vector<const TStringGridLng*>& AGrids, int AFile, int ACol, int ARow,
                                 bool AForward) {
  TAttentionHit hit;
  const int files = int(AGrids.size());
  if (AFile < 0 || AFile >= files) return hit;
  const int startRows = AGrids[std::size_t(AFile)]->RowCount();
  if (ARow < 1 || ARow >= startRows) {
    ARow = AForward ? 0 : startRows;
    ACol = AForward ? INT_MAX : INT_MIN;
  }
  // The start file from the start cell on, every other file once, then the
  // start file up to the start cell.
  for (int k = 0; k <= files; ++k) {
    const int file = (AFile + (AForward ? k : files - k)) % files;
    const TStringGridLng& grid = *AGrids[std::size_t(file)];
    const int last = grid.RowCount() - 1;
    TAttentionReader reader(grid);
    bool found;
    if (k == 0)
      found = AForward ? scan(reader, ARow, ACol, last, INT_MAX, true, hit)
                       : scan(reader, ARow, ACol, 1, INT_MIN, false, hit);
    else if (k < files)
      found = AForward ? scan(reader, 1, INT_MIN, last, INT_MAX, true, hit)
                       : scan(reader, last, INT_MAX, 1, INT_MIN, false, hit);
    else
      found = AForward ? scan(reader, 1, INT_MIN, ARow, ACol, true, hit)
                       : scan(reader, last, INT_MAX, ARow, ACol, false, hit);
    if (found) {
      hit.File = file;
      return hit;
    }
  }
  return hit;
}
