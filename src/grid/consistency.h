#pragma once
// The consistency check over the open files: one English text (as
// evaluated) with different confirmed translations in one language. An
// information finding numbered #320, one at each place whose translation
// differs from the first place's (in file order), naming that first place.

#include <vector>

class TMsgList;
class TStringGridLng;

// Checks the shown languages of AGrids; the findings of AGrids[i] go into
// ALists[i] (the same list may stand for several grids). Returns the number
// of findings.
int CheckConsistency(const std::vector<TStringGridLng*>& AGrids, const std::vector<TMsgList*>& ALists);
