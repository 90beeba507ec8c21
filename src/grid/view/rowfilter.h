#pragma once
// The row filters of the language grid widget and the count of unconfirmed
// captions per column. Both read the grid's file as it is and never change it.

#include <vector>

#include "grid/view/lnggridmodel.h"

class TMsgList;

// The rows a grid tab shows.
enum TRowFilterKind {
  rfAll,          // every item
  rfUnconfirmed,  // items with an unconfirmed or empty translation in a shown language
  rfFindings      // items with a finding of the last check
};

// Keeps the items where a shown language other than the main language has an
// unconfirmed caption (the grid's own rule: its counter differs from the main
// language's) or one the grid paints as missing (no text, or a state that is
// neither valid nor a changed format order). Comment rows never match.
TRowFilter UnconfirmedOrEmptyFilter(const TStringGridLng& AGrid);
// Keeps the rows that a message of AList points at (messages of AGrid only),
// read from the list at each evaluation.
TRowFilter FindingsFilter(const TMsgList& AList, const TStringGridLng& AGrid);

// The unconfirmed captions of column ACol of AGrid as the checks count them
// (CountUnconfirmed); -1 for column 0, the main language's column and a column
// outside the grid.
int CountUnconfirmedColumn(const TStringGridLng& AGrid, int ACol);
