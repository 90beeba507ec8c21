#include "grid/attention.h"

#include <climits>

#include "grid/stringgridlng.h"
#include "language/captionformat.h"
#include "language/language.h"

bool RecordNeedsAttention(const TCaptionRecord* ARecord, std::uint32_t ARefCounter) {
  if (!ARecord || ARecord->Counter != ARefCounter) return true;
  switch (ARecord->State) {
    case icEmpty:
    case icFormatError:
    case icLinkTagError:
      return true;
    default:
      // A state taken from the file as loaded does not know the "_empty_" marker.
      return IsEmptyCaption(ARecord->Caption);
  }
}

bool NeedsAttention(const TLangItem& AItem, const QString& ACode) {
  const QString code = ACode.isEmpty() ? ReferenceLanguage() : ACode;
  if (AItem.IsComment() || code == ReferenceLanguage()) return false;
  const TCaptionList& captions = AItem.Captions();
  const TCaptionRecord* ref = captions.Find(ReferenceLanguage());
  return RecordNeedsAttention(captions.Find(code), ref ? ref->Counter : 0u);
}

// ---------------------------------------------------------------- reader

const TCaptionRecord* THintedFinder::Find(const TCaptionList& AList, std::size_t ALanguage, const QString& ACode) {
  int& hint = FHints[ALanguage];
  if (hint < AList.Count() && AList.At(hint)->FID == ACode) return AList.At(hint);
  for (int i = 0; i < AList.Count(); ++i)
    if (AList.At(i)->FID == ACode) {
      hint = i;
      return AList.At(i);
    }
  return nullptr;
}

TAttentionReader::TAttentionReader(const TStringGridLng& AGrid) : FGrid(AGrid), FFinder(std::size_t(AGrid.ColCount())) {
  for (int col = 1; col < AGrid.ColCount(); ++col) {
    const QString code = AGrid.ColumnToLanguage(col);
    if (code.isEmpty() || code == ReferenceLanguage()) continue;
    FColumns.push_back(col);
    FCodes.append(code);
  }
  FCodes.append(ReferenceLanguage());
}

bool TAttentionReader::CellNeedsAttention(int ARow, std::size_t AIndex) {
  const TLangItem* item = FGrid.RowItem(ARow);
  if (!item || item->IsComment() || AIndex >= FColumns.size()) return false;
  const TCaptionList& list = item->Captions();
  if (ARow != FRow) {
    const std::size_t ref = FColumns.size();
    const TCaptionRecord* record = FFinder.Find(list, ref, FCodes[qsizetype(ref)]);
    FRefCounter = record ? record->Counter : 0u;
    FRow = ARow;
  }
  return RecordNeedsAttention(FFinder.Find(list, AIndex, FCodes[qsizetype(AIndex)]), FRefCounter);
}

int TAttentionReader::RowCount(int ARow) {
  // The row's item may have changed since it was read last.
  FRow = -1;
  int count = 0;
  for (std::size_t i = 0; i < FColumns.size(); ++i)
    if (CellNeedsAttention(ARow, i)) ++count;
  return count;
}

bool TAttentionReader::RowNeedsAttention(int ARow) {
  FRow = -1;
  for (std::size_t i = 0; i < FColumns.size(); ++i)
    if (CellNeedsAttention(ARow, i)) return true;
  return false;
}

int TAttentionReader::Count() {
  int count = 0;
  for (int row = 1; row < FGrid.RowCount(); ++row) count += RowCount(row);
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
    for (int k = AForward ? 0 : n - 1; k >= 0 && k < n; k += step) {
      const int col = cols[std::size_t(k)];
      if (row == AFromRow && (AForward ? col <= AFromCol : col >= AFromCol)) continue;
      if (row == AToRow && (AForward ? col > AToCol : col < AToCol)) break;
      if (AReader.CellNeedsAttention(row, std::size_t(k))) {
        AHit.Col = col;
        AHit.Row = row;
        return true;
      }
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
