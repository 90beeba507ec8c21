#pragma once
// The spelling findings of "Check for errors": one information finding per
// misspelt word of a shown language, numbered 310, at the word's cell. The
// editor (with "Check spelling" on) and "korvex-lng check --spelling" both
// check through VerifyGrid, so they report the same findings.

#include <QString>

class TMsgList;
class TSpelling;
class TStringGridLng;

// "[Info #310: %s, %s] Spelling: "%s" is not in the dictionary." (file, language code, word).
extern const char* const kSpellingFindingTemplate;

// Adds the spelling findings of AGrid's language columns to AList, one per
// distinct misspelt word of a caption: every row
// or only ARow, every language column or only ACol (grid positions, as
// Verify takes them). Captions that are reference tags have no words of their
// own. Returns the number of findings.
int AddSpellingFindings(TStringGridLng& AGrid, TSpelling& ASpelling, TMsgList* AList, int ARow = -1, int ACol = -1);

// The check of one grid: Verify, then the spelling findings when ASpelling
// is given. True when nothing at all was found.
bool VerifyGrid(TStringGridLng& AGrid, TMsgList* AList, TSpelling* ASpelling, int ARow = -1, int ACol = -1);
