#include "grid/gridsearch.h"

#include <QStringMatcher>
#include <QVarLengthArray>
#include <algorithm>

#include "grid/stringgridlng.h"

namespace {

const QChar kHotKey = QLatin1Char('&');
const QChar kLineMarker = QChar(0x00B6);  // "¶", put before line breaks by GetCellText

// Whether AText with every "&" removed holds the matcher's pattern. The text
// without "&" is built in a buffer of the stack, not in a new string.
bool matches(QStringView AText, const QStringMatcher& AMatcher) {
  if (!AText.contains(kHotKey)) return AMatcher.indexIn(AText) >= 0;
  QVarLengthArray<QChar, 256> plain;
  for (const QChar c : AText)
    if (c != kHotKey) plain.append(c);
  return AMatcher.indexIn(QStringView(plain.constData(), plain.size())) >= 0;
}

bool cellMatches(const TStringGridLng& AGrid, int ARow, int ACol, const QStringMatcher& AMatcher) {
  return matches(AGrid.GetCellText(ARow, ACol), AMatcher);
}

// Whether the scan looks at the cells of column ACol of AGrid.
bool columnExamined(const TSearchSet& ASet, const TStringGridLng& AGrid, int ACol) {
  if (ASet.AllLngs) return true;
  return ACol > 0 && AGrid.ColumnToLanguage(ACol).compare(ASet.SearchLng, Qt::CaseInsensitive) == 0;
}

// What the scan knows of a row before it looks at single cells.
enum TRowKind : unsigned char {
  rkUnknown,  // not looked at yet
  rkComment,  // a one-line row: never examined
  rkTested,   // every examined language cell was tested; the results are kept
  rkNoHit     // no language cell of the row can hold the search string
};

// The cells of one grid during one search step. The scan goes down the
// columns, but the captions of an item lie together in memory and those of a
// column do not: the first time a row is met, all of its language cells are
// settled at once. Where the painted texts are the stored captions with "¶"
// markers added, captions that miss prove their cells misses (a pattern
// without "¶" found in a painted text lies within one stretch of the
// caption); the cells of other rows are tested one by one and the results kept.
class TGridScan {
public:
  TGridScan(const TSearchSet& ASet, const TStringGridLng& AGrid, const QStringMatcher& AMatcher, bool AProvable)
      : FGrid(AGrid),
        FMatcher(AMatcher),
        FProvable(AProvable),
        FCols(std::size_t(AGrid.ColCount())),
        FKinds(std::size_t(std::max(AGrid.RowCount(), 1))) {
    for (int col = 0; col < AGrid.ColCount(); ++col) FExamined.push_back(columnExamined(ASet, AGrid, col));
  }

  bool Examined(int ACol) const { return FExamined[std::size_t(ACol)]; }

  // Whether cell (ACol, ARow) of an examined column is a hit.
  bool Hit(int ARow, int ACol) {
    const TRowKind kind = settle(ARow);
    if (kind == rkComment) return false;
    if (ACol == 0) return cellMatches(FGrid, ARow, 0, FMatcher);
    if (kind == rkNoHit) return false;
    return FHits[std::size_t(ARow) * FCols + std::size_t(ACol)];
  }

private:
  TRowKind settle(int ARow) {
    unsigned char& kind = FKinds[std::size_t(ARow)];
    if (kind == rkUnknown) kind = classify(ARow);
    return TRowKind(kind);
  }

  TRowKind classify(int ARow) {
    if (FGrid.IsOneLine(ARow)) return rkComment;
    if (FProvable && FGrid.PaintsStoredCaptions(ARow) && !anyCaptionMatches(ARow)) return rkNoHit;
    if (FHits.empty()) FHits.resize(FKinds.size() * FCols);
    for (std::size_t col = 1; col < FCols; ++col)
      if (FExamined[col]) FHits[std::size_t(ARow) * FCols + col] = cellMatches(FGrid, ARow, int(col), FMatcher);
    return rkTested;
  }

  bool anyCaptionMatches(int ARow) const {
    const TCaptionList& captions = FGrid.RowItem(ARow)->Captions();
    for (int i = 0; i < captions.Count(); ++i)
      if (matches(captions.At(i)->Caption, FMatcher)) return true;
    return false;
  }

  const TStringGridLng& FGrid;
  const QStringMatcher& FMatcher;
  const bool FProvable;
  const std::size_t FCols;
  std::vector<bool> FExamined;
  std::vector<unsigned char> FKinds;
  std::vector<bool> FHits;  // row-major, for the rows of kind rkTested
};

}  // namespace

bool CellTextContains(const TStringGridLng& AGrid, int ARow, int ACol, const QString& ANeedle) {
  return cellMatches(AGrid, ARow, ACol, QStringMatcher(ANeedle, Qt::CaseInsensitive));
}

TSearchResult SearchGridStep(const TSearchSet& ASet, const std::vector<const TStringGridLng*>& AGrids, int AActive,
                             bool AFirst) {
  TSearchResult result;
  const int tabs = int(AGrids.size());
  int tab = AFirst ? ASet.StartPos.Tab : AActive;
  if (tab < 0 || tab >= tabs || !AGrids[std::size_t(tab)]) return result;
  int col = 0, row = 1;
  if (AFirst) {
    col = ASet.StartPos.Col;
    row = ASet.StartPos.Row;
  } else {
    const TStringGridLng& grid = *AGrids[std::size_t(tab)];
    col = grid.Col();
    row = grid.Row() > 0 ? grid.Row() + 1 : 2;
  }
  col = std::max(col, 0);
  row = std::max(row, 1);
  result.Outcome = TSearchOutcome::NotFound;

  const QStringMatcher matcher(ASet.SearchTxt, Qt::CaseInsensitive);
  const bool provable = !ASet.SearchTxt.contains(kLineMarker);
  const TSearchPos& start = ASet.StartPos;
  bool moved = false;  // the scan has gone on to another file at least once
  int moves = 0;
  for (;;) {
    const TStringGridLng& grid = *AGrids[std::size_t(tab)];
    TGridScan scan(ASet, grid, matcher, provable);
    for (; col < grid.ColCount(); ++col, row = 1) {
      const bool atStartColumn = moved && tab == start.Tab && col == start.Col;
      if (!scan.Examined(col)) {
        // The start may lie in a column that is not searched (the name column).
        if (atStartColumn && row <= start.Row && start.Row < grid.RowCount()) return result;
        continue;
      }
      for (; row < grid.RowCount(); ++row) {
        if (atStartColumn && row == start.Row) return result;
        if (!scan.Hit(row, col)) continue;
        result.Outcome = TSearchOutcome::Found;
        result.Hit = {row, col, tab};
        return result;
      }
    }
    if (!ASet.AllFiles) return result;
    // A start that no longer lies in the grids (its file closed, its language
    // hidden) is never met again: once every file was searched, stop.
    if (++moves > tabs) return result;
    tab = (tab + 1) % tabs;
    if (!AGrids[std::size_t(tab)]) return result;
    col = 0;
    row = 1;
    moved = true;
  }
}
