#pragma once
// The search of "Find ..." and "Find Next" over the grids of the open files,
// without the window: the settings the main window keeps for the whole run and
// one search step that walks the painted cell texts column by column.

#include <QString>
#include <vector>

class TStringGridLng;

// A cell of one of the open files: grid row and column, and the page index.
struct TSearchPos {
  int Row = 0;
  int Col = 0;
  int Tab = -1;
};

// The search settings of the main window (kept from start to end of the run).
struct TSearchSet {
  bool AllFiles = false;   // all open files instead of the current one
  bool AllLngs = true;     // all columns instead of the language SearchLng
  bool FromStart = false;  // the first step starts at the beginning, not at the current cell
  QString SearchTxt;       // the search string
  QString SearchLng;       // the language searched without AllLngs
  TSearchPos StartPos;     // where the first step starts; after its hit, the hit
};

// How a search step ended.
enum class TSearchOutcome {
  NoStart,   // the tab to start from does not exist: nothing was searched
  NotFound,  // the scan ended without a hit
  Found      // Hit holds the cell
};

struct TSearchResult {
  TSearchOutcome Outcome = TSearchOutcome::NoStart;
  TSearchPos Hit;
};

// One search step over AGrids (the grids of the open files in page order).
// AFirst: from ASet.StartPos, that cell included. Otherwise from the cell
// below the current cell of AGrids[AActive] (row 2 when the current row is the
// title row), in the current column. The scan goes down each column, then to
// row 1 of the next column; past the last column it ends, or with AllFiles goes
// on with column 0 of the next file (the first after the last). Having moved to
// another file once, it stops without hit when it comes back to StartPos.
// A cell is examined when AllLngs is set or its column shows SearchLng
// (without regard to case; so the name column only with AllLngs), and its row
// is no comment row. It is a hit when its painted text (GetCellText) with every
// "&" removed contains SearchTxt without regard to case.
TSearchResult SearchGridStep(const TSearchSet& ASet, const std::vector<const TStringGridLng*>& AGrids, int AActive,
                             bool AFirst);

// Whether the painted text of a cell, with every "&" removed, contains ANeedle
// without regard to case.
bool CellTextContains(const TStringGridLng& AGrid, int ARow, int ACol, const QString& ANeedle);
