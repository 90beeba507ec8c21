#pragma once
// The exact state of some items of a language file, kept so that it can be
// put back: the grid's undo steps are made of it. It is taken before a change
// (Begin…), compared with the file after the change (End: did anything change
// at all?), and from then on Swap exchanges the kept state with the file's:
// the first Swap undoes the change, the next one redoes it, and so on.
//
// Two kinds:
//  - whole items: the items of a range as exact copies (name, comment flag,
//    every caption record with caption, counter and state, the item's highest
//    translated counter, options and auto-modified flag). The range may hold
//    another number of items after the change, so inserting, deleting, moving,
//    pasting and renaming items are all "the N items at P become M items".
//  - records: only the caption records of some languages over a range of
//    items that keep their places (confirming or revoking a column), including
//    whether each record existed at all. Its cost grows with rows × languages
//    taken, not with the languages of the file.
//
// A snapshot refers to items by position: it applies to the file in the state
// that follows the one it was taken from, as an undo stack guarantees.

#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "language/language.h"

class TItemSnapshot {
public:
  TItemSnapshot();
  ~TItemSnapshot();
  TItemSnapshot(TItemSnapshot&&) noexcept;
  TItemSnapshot& operator=(TItemSnapshot&&) noexcept;

  // Keeps copies of the items [AFirst, AFirst + ACount) (clipped to the file).
  void BeginItems(const TLanguage& ALanguage, int AFirst, int ACount);
  // Keeps the records of ACodes (exact codes) of the items [AFirst, AFirst + ACount).
  void BeginRecords(const TLanguage& ALanguage, int AFirst, int ACount, const QStringList& ACodes);
  // Keeps the items [AFirst, AFirst + ACount) that the change will remove,
  // without copying them: EndRemoval takes them as they were removed.
  void BeginRemoval(const TLanguage& ALanguage, int AFirst, int ACount);
  // The change removed ARemoved (in file order, from AFirst on); true when it removed any.
  bool EndRemoval(std::vector<std::unique_ptr<TLangItem>>&& ARemoved);
  // The change is done and the range now holds AFileCount items (records:
  // the same items as before, the count is not looked at). True when the
  // file's range differs from the kept state; false means nothing changed.
  bool End(const TLanguage& ALanguage, int AFileCount);
  // Puts the kept state into the file and keeps the state it replaced.
  void Swap(TLanguage& ALanguage);

  bool WholeItems() const { return FWhole; }
  int First() const { return FFirst; }
  // Items of the range in the file now.
  int FileCount() const { return FFileCount; }
  // Items (or rows of records) kept.
  int KeptCount() const { return FKeptCount; }

private:
  struct TRecordState {
    QString Caption;
    std::uint32_t Counter = 0;
    TItemCaptionState State = icEmpty;
    bool Exists = false;
  };
  struct TRowState {
    std::uint32_t MaxTranslatedCounter = 0;
    bool AutoModified = false;
  };

  static std::unique_ptr<TLangItem> copyItem(const TLangItem& AItem);
  static bool sameItem(const TLangItem& A, const TLangItem& B);
  static void swapContents(TLangItem& A, TLangItem& B);
  static TRecordState readRecord(const TLangItem& AItem, const QString& ACode);
  static void writeRecord(TLangItem& AItem, const QString& ACode, const TRecordState& AState);
  void swapItems(TLanguage& ALanguage);
  void swapRecords(TLanguage& ALanguage);

  bool FWhole = true;
  int FFirst = 0;
  int FKeptCount = 0;
  int FFileCount = 0;
  // Whole items: the kept items, owned here and belonging to no file.
  std::vector<std::unique_ptr<TLangItem>> FItems;
  // Records: FCodes.size() entries per row, row after row, and per row the
  // item's own fields that a counter change moves.
  QStringList FCodes;
  std::vector<TRecordState> FRecords;
  std::vector<TRowState> FRows;
};
