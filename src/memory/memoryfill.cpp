/*
 * Collects the confirmed translations of a language file as pairs for the memory, and fills gaps
 * in the file from the memory's suggestions. Pre-translation runs in two steps: PlanPretranslation
 * picks items with NeedsPretranslation and asks the store without changing the file, then
 * ApplyPretranslation writes the plan. Both directions use the English text as evaluated, so a
 * text stored through a reference is found again by its words and not by its tag.
 */
#include "memory/memoryfill.h"

#include "language/language.h"
#include "language/linkconfirm.h"
#include "memory/memorytext.h"
#include "support/exceptions.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

// completeBaseName drops only the last extension: "app.main.lng" gives "app.main".
QString MemoryUnitName(const TLanguage& ALanguage, const QString& AFileName) {
  if (!ALanguage.LngFileID().isEmpty()) return ALanguage.LngFileID();
  return QFileInfo(AFileName).completeBaseName();
}

namespace {

// The evaluated text, or nothing when a reference cycle stops the evaluation.
bool evaluated(TLangItem& AItem, const QString& ALanguage, QString& AText) {
  // AText is usable only when this returns true: on false it may hold the unresolved tag, or still
  // its old content after an exception.
  try {
    AText = AItem.PeekCaption(ALanguage, true);
    // A reference that leads nowhere stays a tag: it is no text to remember or suggest.
    return !IsReferenceTag(AText);
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// A translation counts as confirmed while its record's Counter equals that of the item's English
// record.
std::vector<TMemoryPair> ConfirmedPairs(TLanguage& ALanguage, const QString& AUnit, qint64 ATime,
                                        const QString& AOnlyLanguage, int AFirst, int ACount) {
  std::vector<TMemoryPair> pairs;
  QSet<QString> listed;
  for (const QString& code : ALanguage.Languages())
    if (!code.isEmpty() && code != ReferenceLanguage() && (AOnlyLanguage.isEmpty() || code == AOnlyLanguage))
      listed.insert(code);
  // Also ends here when AOnlyLanguage is English or not a language of this file, so the
  // single-record path below needs no further check against the list.
  if (listed.isEmpty()) return pairs;
  const int first = std::max(0, AFirst);
  // With 10 items, AFirst 8 and ACount 5 this gives 10, so only items 8 and 9 are visited.
  const int end = ACount < 0 ? ALanguage.ItemCount() : std::min(ALanguage.ItemCount(), first + ACount);
  if (!AOnlyLanguage.isEmpty()) pairs.reserve(std::size_t(std::max(0, end - first)));
  for (int i = first; i < end; ++i) {
    TLangItem& item = *ALanguage.Item(i);
    if (item.IsComment()) continue;
    const TCaptionList& caps = item.Captions();
    const TCaptionRecord* ref = caps.Find(ReferenceLanguage());
    if (!ref) continue;
    const bool links = item.Options().Contains(ioReference);
    QString source;
    bool sourceKnown = false;
    // The records in one pass (a file of many languages would otherwise search
    // each item's list once per language and test), the cheap tests first.
    // One language: its record found at once, not among all of an item's records.
    const TCaptionRecord* one = AOnlyLanguage.isEmpty() ? nullptr : caps.Find(AOnlyLanguage);
    if (!AOnlyLanguage.isEmpty() && !one) continue;
    const int count = one ? 1 : caps.Count();
    for (int k = 0; k < count; ++k) {
      const TCaptionRecord* r = one ? one : caps.At(k);
      if (r == ref || r->Counter != ref->Counter || IsEmptyCaption(r->Caption) || (!one && !listed.contains(r->FID)))
        continue;
      // The English text is worked out only once a record has passed the cheap tests, and then
      // serves the item's other languages too.
      if (!sourceKnown) {
        // Without a link the stored English is the evaluated one.
        sourceKnown = true;
        if (links || IsReferenceTag(ref->Caption)) {
          // Clearing drops a tag that evaluated may have left, so that the test below ends the
          // item: without an English text no language of it can give a pair.
          if (!evaluated(item, ReferenceLanguage(), source)) source.clear();
        } else {
          source = ref->Caption;
        }
      }
      if (IsEmptyCaption(source)) break;
      // A tag is confirmed as a tag: the items it leads to must be confirmed too.
      const bool tag = IsReferenceTag(r->Caption);
      if (tag && !ConfirmedAlongLinks(item, r->FID)) continue;
      QString translation = r->Caption;
      if ((links || tag) &&
          (!evaluated(item, r->FID, translation) || IsEmptyCaption(translation)))
        continue;
      pairs.push_back({source, r->FID, translation, AUnit, item.Name(), ATime, 1});
    }
  }
  return pairs;
}

std::vector<TMemorySuggestion> MergeSuggestions(std::vector<TMemorySuggestion> AFirst,
                                                const std::vector<TMemorySuggestion>& ASecond, int ALimit) {
  // The search also covers entries just appended, so duplicates within ASecond merge as well;
  // duplicates already in AFirst stay.
  for (const TMemorySuggestion& s : ASecond) {
    auto same = std::find_if(AFirst.begin(), AFirst.end(), [&](const TMemorySuggestion& t) {
      return t.Source == s.Source && t.Translation == s.Translation;
    });
    if (same == AFirst.end()) AFirst.push_back(s);
    else same->Uses = std::max(same->Uses, s.Uses);
  }
  // Sorting has to come before the cut, or a good suggestion appended late would be lost.
  std::sort(AFirst.begin(), AFirst.end(), SuggestionBefore);
  if (AFirst.size() > std::size_t(ALimit)) AFirst.resize(std::size_t(ALimit));
  return AFirst;
}

bool NeedsPretranslation(TLangItem& AItem, const QString& ALanguage) {
  if (AItem.IsComment() || AItem.PeekCaptionConfirmed(ALanguage)) return false;
  const TCaptionRecord* r = AItem.Captions().Find(ALanguage);
  if (!r || IsEmptyCaption(r->Caption)) return true;
  const TCaptionRecord* ref = AItem.Captions().Find(ReferenceLanguage());
  // Compares the stored texts, not the evaluated ones. Without an English record a filled caption
  // is left alone.
  return ref && r->Caption == ref->Caption;
}

std::vector<TPretranslation> PlanPretranslation(TLanguage& ALanguage, TMemoryStore& AStore,
                                                const QString& ALanguageCode, int AMinScore) {
  std::vector<TPretranslation> plan;
  // A text that occurs in a hundred items costs one lookup; a search that found nothing is
  // remembered too, as the default entry with Score 0.
  QHash<QString, TMemorySuggestion> best;  // English text -> its best suggestion (Score 0: none)
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    TLangItem& item = *ALanguage.Item(i);
    if (!NeedsPretranslation(item, ALanguageCode)) continue;
    QString source;
    if (!evaluated(item, ReferenceLanguage(), source) || IsEmptyCaption(source)) continue;
    auto it = best.find(source);
    if (it == best.end()) {
      const std::vector<TMemorySuggestion> found = AStore.Lookup(source, ALanguageCode, AMinScore, 1);
      it = best.insert(source, found.empty() ? TMemorySuggestion() : found.front());
    }
    // A suggestion equal to the present caption would change nothing, so it stays out of the plan.
    if (it->Score == 0 || it->Translation == item.PeekCaption(ALanguageCode, false)) continue;
    plan.push_back({i, ALanguageCode, it->Translation, it->Score});
  }
  return plan;
}

// The plan names items by index, so items must not be inserted, removed or reordered between
// planning and applying.
void ApplyPretranslation(TLanguage& ALanguage, const std::vector<TPretranslation>& APlan) {
  for (const TPretranslation& p : APlan) {
    TLangItem& item = *ALanguage.Item(p.Index);
    item.SetCaption(p.Language, p.Text);
    // Done after SetCaption, so that the caption ends up unconfirmed whatever state the writing
    // left.
    item.SetCaptionConfirmed(p.Language, false);
  }
}
