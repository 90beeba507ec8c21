#include "language/refchains.h"

#include <algorithm>

TReferenceChains::TReferenceChains(const QString& ALngID)
    : FLngID(ALngID.isEmpty() ? ReferenceLanguage() : ALngID) {}

bool TReferenceChains::Evaluate(TLangItem* AItem, QString& AText) {
  if (AItem->IsComment()) {
    AText.clear();
    return true;
  }
  FPath.clear();
  struct TGuards {
    std::vector<TStep>& Path;
    ~TGuards() {
      for (const TStep& s : Path) s.Item->FInGetCaption = false;
    }
  } guards{FPath};
  // Step from item to item: each one's remembered frontier, then its link.
  TLangItem* cur = AItem;
  const TLangItem* end = nullptr;
  bool cycle = false;
  for (;;) {
    if (cur->FInGetCaption) {
      cycle = true;
      break;
    }
    cur->FInGetCaption = true;
    const auto it = FMemo.constFind(cur);
    FPath.push_back({cur, it == FMemo.cend() ? TMemo{cur, 0, false} : *it, false, false});
    const TMemo& memo = FPath.back().Memo;
    if (memo.Cycle) {
      cycle = true;
      break;
    }
    TLangItem* frontier = memo.Frontier;
    TLangItem::TRefLink link;
    bool inFile = true;
    TLangItem* next = nullptr;
    if (!frontier->IsComment() && frontier->referenceLink(frontier->peekText(FLngID), link))
      next = frontier->linkTarget(link.Target, inFile);
    if (!next) {
      end = frontier;
      break;
    }
    FPath.back().LinkShortcut = link.Shortcut;
    FPath.back().Crossing = !inFile;
    cur = next;
  }
  remember(cycle);
  if (cycle) return false;
  int shortcuts = 0;
  for (const TStep& s : FPath) shortcuts += s.Memo.Shortcuts + (s.LinkShortcut ? 1 : 0);
  AText = stripped(end, shortcuts);
  return true;
}

// Every step of the path now leads to the path's end (or cycle) in one hop;
// a step before a link into the general unit only up to that link, which is
// looked up again next time (the file may yet gain an item of that name).
void TReferenceChains::remember(bool ACycle) {
  bool lastPart = true;
  TLangItem* frontier = nullptr;
  int shortcuts = 0;
  for (std::size_t i = FPath.size(); i-- > 0;) {
    const TStep& s = FPath[i];
    if (i + 1 == FPath.size() || s.Crossing) {
      lastPart = i + 1 == FPath.size();
      frontier = s.Memo.Frontier;
      shortcuts = s.Memo.Shortcuts;
    } else {
      shortcuts += s.Memo.Shortcuts + (s.LinkShortcut ? 1 : 0);
    }
    const TMemo memo = ACycle && lastPart ? TMemo{s.Item, 0, true} : TMemo{frontier, shortcuts, false};
    if (memo.Cycle || memo.Frontier != s.Item || memo.Shortcuts != 0) FMemo.insert(s.Item, memo);
  }
}

QString TReferenceChains::stripped(const TLangItem* AEnd, int AShortcuts) {
  const QString text = AEnd->IsComment() ? QString() : AEnd->peekText(FLngID);
  if (AShortcuts == 0 || !text.contains(QLatin1Char('&'))) return text;
  // Each removal at least halves every run of "&": a few steps reach the
  // text that further removals leave as it is.
  QStringList& steps = FStripped[AEnd];
  while (steps.size() < AShortcuts) {
    const QString& last = steps.isEmpty() ? text : steps.back();
    if (!last.contains(QLatin1Char('&'))) break;
    steps.append(RemoveHotKeys(last));
  }
  return steps.isEmpty() ? text : steps[std::min<qsizetype>(AShortcuts, steps.size()) - 1];
}
