#pragma once
// The consistency check over the open files: one English text (as
// evaluated) with different confirmed translations in one language. An
// information finding numbered #320, one at each place whose translation
// differs from the first place's (in file order), naming that first place.

#include <vector>

class TMsgList;
struct TMsgInfo;
class TStringGridLng;

// Checks the shown languages of AGrids; the findings of AGrids[i] go into
// ALists[i] (the same list may stand for several grids). Returns the number
// of findings.
int CheckConsistency(const std::vector<TStringGridLng*>& AGrids, const std::vector<TMsgList*>& ALists);
// The finding of the cell (ACol, ARow) of AGrid computed again for its
// English text and language alone: added to AList while its translation
// differs from the first place's. AGrid is one of AGrids. Returns whether it was.
bool CheckConsistencyAt(const std::vector<TStringGridLng*>& AGrids, TStringGridLng& AGrid, int ACol, int ARow,
                        TMsgList& AList);
// Whether AMsg is a finding of this check.
bool IsConsistencyFinding(const TMsgInfo& AMsg);
