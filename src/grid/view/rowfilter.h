#pragma once
// The row filters of the language grid widget and the count of unconfirmed
// captions per column. Both read the grid's file as it is and never change it.

#include <vector>

#include "grid/view/lnggridmodel.h"

class TMsgList;

// The rows a grid tab shows.
enum TRowFilterKind {
  rfAll,          // every item
  rfUnconfirmed,  // items with a translation that needs attention in a shown language
  rfFindings      // items with a finding of the last check
};

// Keeps the items where a caption of a shown language needs attention
// (NeedsAttention: unconfirmed, empty, "_empty_" or invalid; the main language
// never does). Comment rows never match.
TRowFilter UnconfirmedOrEmptyFilter(const TStringGridLng& AGrid);
// Keeps the rows that a message of AList points at (messages of AGrid only),
// read from the list at each evaluation.
TRowFilter FindingsFilter(const TMsgList& AList, const TStringGridLng& AGrid);

// The unconfirmed captions of column ACol of AGrid as the checks count them
// (CountUnconfirmed); -1 for column 0, the main language's column and a column
// outside the grid.
int CountUnconfirmedColumn(const TStringGridLng& AGrid, int ACol);
