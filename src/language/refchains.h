#pragma once
// Reference tags evaluated for many items at once. A chain of tags may be as
// long as the file (and go on in the general unit); following it again for
// every item, or recursing once per link, would not do for a file of tens of
// thousands of items. Each item visited remembers where its chain leaves its
// file (the last item of the file on it, and how many "SHRef" links lie on the
// way), so every link is followed about once however many items lead over it.

#include "language/language.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TReferenceChains {
public:
  explicit TReferenceChains(const QString& ALngID);
  const QString& LngID() const { return FLngID; }

  // The caption AItem->PeekCaption(LngID, true) gives, in AText; false (and
  // AText untouched) where that throws "Recursion detected". The captions must
  // not change while the object is in use; items may be appended (a file
  // being read): a link that found nothing is looked up again.
  bool Evaluate(TLangItem* AItem, QString& AText);

private:
  // An item's chain: up to Frontier (an item of the same file, whose own
  // link is looked up on every visit), with Shortcuts "SHRef" links on the way.
  struct TMemo {
    TLangItem* Frontier;
    int Shortcuts;
    bool Cycle;
  };
  struct TStep {
    TLangItem* Item;
    TMemo Memo;
    bool LinkShortcut;  // the frontier's link to the next step is an "SHRef"
    bool Crossing;      // ... and leads into the general unit
  };
  void remember(bool ACycle);
  // The end's caption with the hot keys removed AShortcuts times.
  QString stripped(const TLangItem* AEnd, int AShortcuts);

  QString FLngID;
  QHash<const TLangItem*, TMemo> FMemo;
  QHash<const TLangItem*, QStringList> FStripped;
  std::vector<TStep> FPath;
};

// What TLanguage keeps while it reads a file.
struct TLanguage::TLoadState {
  TLoadState() : Chains(ReferenceLanguage()) {}
  // The options of each item are computed against the items read before it.
  TReferenceChains Chains;
  // Codes of the language list: exact text -> index, ASCII upper case -> index.
  QHash<QString, int> Exact;
  QHash<QString, int> Folded;
  int Indexed = 0;  // entries of the list in the two tables
  // The entry after the last exact match: the records of one item name their
  // codes in the order of the item before, so this is usually the next one.
  int Next = 0;
};
