#pragma once
// The captions that still need the translator's attention, and the walk from
// one such cell to the next through the open files. One definition serves the
// "Confirm and go on" search, the counts beside the files and the
// "Unconfirmed or empty" row filter; it agrees with what korvex-lng stats
// counts as unconfirmed, empty or invalid.

#include <QString>
#include <cstdint>
#include <vector>

#include "language/captionformat.h"
#include "language/language.h"

class TStringGridLng;

// Finds the records of a few languages item after item. The records of most
// items stand in the same order, so each language first looks where it was
// found in the item before; only a miss searches the list.
class THintedFinder {
public:
  // ACodes: the languages, by their index; best as the file's language list
  // holds them, whose texts the records' codes share.
  explicit THintedFinder(const std::vector<QString>& ACodes) {
    for (const QString& code : ACodes) FSlots.push_back({code, code.constData(), code.size(), 0});
  }
  // The record of language ALanguage in AList.
  const TCaptionRecord* Find(const TCaptionList& AList, std::size_t ALanguage) {
    const TSlot& slot = FSlots[ALanguage];
    if (slot.Hint < AList.Count()) {
      const TCaptionRecord* r = AList.At(slot.Hint);
      if (r->FID.constData() == slot.Data && r->FID.size() == slot.Size) return r;
    }
    return search(AList, ALanguage);
  }

private:
  struct TSlot {
    QString Code;
    const QChar* Data;
    qsizetype Size;
    int Hint;
  };
  const TCaptionRecord* search(const TCaptionList& AList, std::size_t ALanguage);
  std::vector<TSlot> FSlots;
};

// A translation needs attention when it is not confirmed (its counter differs
// from the main language's), empty (no record, no text or the "_empty_"
// marker) or invalid (a placeholder or "<link>" tag fault). ARecord is the
// item's record of the language (nullptr when it has none), ARefCounter the
// counter of its main-language record (0 when it has none). The main language
// itself never needs attention, and neither does a comment item.
inline bool RecordNeedsAttention(const TCaptionRecord* ARecord, std::uint32_t ARefCounter) {
  if (!ARecord || ARecord->Counter != ARefCounter) return true;
  constexpr unsigned kFaults = (1u << icEmpty) | (1u << icFormatError) | (1u << icLinkTagError);
  if ((1u << unsigned(ARecord->State)) & kFaults) return true;
  // A state taken from the file as loaded does not know the "_empty_" marker.
  const qsizetype size = ARecord->Caption.size();
  return size == 0 || (size == EmptyMarker().size() && IsEmptyCaption(ARecord->Caption));
}
bool NeedsAttention(const TLangItem& AItem, const QString& ACode);

// Reads the cells of one grid that may need attention: the columns of the
// shown languages other than the main language, item after item.
class TAttentionReader {
public:
  explicit TAttentionReader(const TStringGridLng& AGrid);
  // Grid columns that are read, left to right.
  const std::vector<int>& Columns() const { return FColumns; }
  // The cells of grid row ARow that need attention; whether there is one.
  int RowCount(int ARow);
  bool RowNeedsAttention(int ARow);
  // Every cell of the grid that needs attention.
  int Count();
  // The first of the cells Columns()[AFrom], Columns()[AFrom + AStep], ... up
  // to Columns()[ATo] of grid row ARow that needs attention (AStep 1 or -1):
  // its index in Columns(), or -1.
  int FindInRow(int ARow, int AFrom, int ATo, int AStep);
  // Asks the processor to bring in what reading rows ahead of ARow will need
  // (AStep 1 going down, -1 going up), so that the search waits for memory
  // rows at a time rather than record after record.
  void PrefetchAhead(int ARow, int AStep) const;

private:
  const TStringGridLng& FGrid;
  std::vector<int> FColumns;
  THintedFinder FFinder;  // the languages of FColumns, then the main language
};

// The cells of AGrid that need attention in its shown languages.
int CountNeedsAttention(const TStringGridLng& AGrid);

// Where the search for the next cell that needs attention stopped: the index
// of the grid in the list it was given, and the cell; File < 0 when none.
struct TAttentionHit {
  int File = -1;
  int Col = 0, Row = 0;
  bool Found() const { return File >= 0; }
};

// From cell (ACol, ARow) of AGrids[AFile] to the next cell that needs
// attention (the previous one when AForward is false): row by row, within a
// row from left to right (right to left backwards), to the end of that file,
// then through the following files in list order from their first row (their
// last row backwards), around to the first file, and back to the start. The
// start cell itself comes last, so a hit on it means it is the only one left.
// A start row outside the grid counts as row 0 (before the first item) going
// forward and as the last row going backward.
TAttentionHit FindNeedsAttention(const std::vector<const TStringGridLng*>& AGrids, int AFile, int ACol, int ARow,
                                 bool AForward);
