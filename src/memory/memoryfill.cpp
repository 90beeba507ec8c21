#include "memory/memoryfill.h"

#include "language/language.h"
#include "language/linkconfirm.h"
#include "memory/memorytext.h"
#include "support/exceptions.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

QString MemoryUnitName(const TLanguage& ALanguage, const QString& AFileName) {
  if (!ALanguage.LngFileID().isEmpty()) return ALanguage.LngFileID();
  return QFileInfo(AFileName).completeBaseName();
}

namespace {

// The evaluated text, or nothing when a reference cycle stops the evaluation.
bool evaluated(TLangItem& AItem, const QString& ALanguage, QString& AText) {
  try {
    AText = AItem.PeekCaption(ALanguage, true);
    // A reference that leads nowhere stays a tag: it is no text to remember or suggest.
    return !IsReferenceTag(AText);
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

std::vector<TMemoryPair> ConfirmedPairs(TLanguage& ALanguage, const QString& AUnit, qint64 ATime) {
  std::vector<TMemoryPair> pairs;
  QSet<QString> listed;
  for (const QString& code : ALanguage.Languages())
    if (!code.isEmpty() && code != ReferenceLanguage()) listed.insert(code);
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    TLangItem& item = *ALanguage.Item(i);
    if (item.IsComment()) continue;
    const TCaptionList& caps = item.Captions();
    const TCaptionRecord* ref = caps.Find(ReferenceLanguage());
    if (!ref) continue;
    QString source;
    if (!evaluated(item, ReferenceLanguage(), source) || IsEmptyCaption(source)) continue;
    // The records in one pass (a file of many languages would otherwise search
    // each item's list once per language and test).
    const bool links = item.Options().Contains(ioReference);
    for (int k = 0; k < caps.Count(); ++k) {
      const TCaptionRecord* r = caps.At(k);
      if (r == ref || r->Counter != ref->Counter || IsEmptyCaption(r->Caption) || !listed.contains(r->FID)) continue;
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

std::vector<TMemorySuggestion> SuggestionsFromFiles(const std::vector<TOpenFile>& AFiles, const QString& ASource,
                                                    const QString& ALanguage, int AMinScore, const TLangItem* ASkip) {
  std::vector<TMemorySuggestion> list;
  const QStringList words = MemoryWordTexts(ASource);
  for (const TOpenFile& f : AFiles) {
    for (int i = 0; i < f.Language->ItemCount(); ++i) {
      TLangItem& item = *f.Language->Item(i);
      if (&item == ASkip || item.IsComment()) continue;
      const TCaptionRecord* ref = item.Captions().Find(ReferenceLanguage());
      const TCaptionRecord* r = item.Captions().Find(ALanguage);
      if (!ref || !r || IsEmptyCaption(r->Caption) || r->Counter != ref->Counter ||
          (IsReferenceTag(r->Caption) && !ConfirmedAlongLinks(item, ALanguage)))
        continue;
      // Far longer or shorter texts cannot reach the score: no need to split them.
      const qsizetype a = ref->Caption.size(), b = ASource.size();
      const bool linked = IsReferenceTag(ref->Caption) || item.Options().Contains(ioReference);
      if (!linked && AMinScore > 0 && (a * 100 < b * AMinScore / 3 || b * 100 < a * AMinScore / 3)) continue;
      QString source, translation;
      if (!evaluated(item, ReferenceLanguage(), source) || IsEmptyCaption(source) ||
          !evaluated(item, ALanguage, translation) || IsEmptyCaption(translation))
        continue;
      const int score = source == ASource ? 100 : MatchScore(words, MemoryWordTexts(source));
      if (score < AMinScore) continue;
      list.push_back({score, source, ALanguage, translation, f.Unit, item.Name(), 1, 0});
    }
  }
  std::sort(list.begin(), list.end(), SuggestionBefore);
  return list;
}

std::vector<TMemorySuggestion> MergeSuggestions(std::vector<TMemorySuggestion> AFirst,
                                                const std::vector<TMemorySuggestion>& ASecond, int ALimit) {
  for (const TMemorySuggestion& s : ASecond) {
    auto same = std::find_if(AFirst.begin(), AFirst.end(), [&](const TMemorySuggestion& t) {
      return t.Source == s.Source && t.Translation == s.Translation;
    });
    if (same == AFirst.end()) AFirst.push_back(s);
    else same->Uses = std::max(same->Uses, s.Uses);
  }
  std::sort(AFirst.begin(), AFirst.end(), SuggestionBefore);
  if (AFirst.size() > std::size_t(ALimit)) AFirst.resize(std::size_t(ALimit));
  return AFirst;
}

bool NeedsPretranslation(TLangItem& AItem, const QString& ALanguage) {
  if (AItem.IsComment() || AItem.PeekCaptionConfirmed(ALanguage)) return false;
  const TCaptionRecord* r = AItem.Captions().Find(ALanguage);
  if (!r || IsEmptyCaption(r->Caption)) return true;
  const TCaptionRecord* ref = AItem.Captions().Find(ReferenceLanguage());
  return ref && r->Caption == ref->Caption;
}

std::vector<TPretranslation> PlanPretranslation(TLanguage& ALanguage, TMemoryStore& AStore,
                                                const QString& ALanguageCode, int AMinScore) {
  std::vector<TPretranslation> plan;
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
    if (it->Score == 0 || it->Translation == item.PeekCaption(ALanguageCode, false)) continue;
    plan.push_back({i, ALanguageCode, it->Translation, it->Score});
  }
  return plan;
}

void ApplyPretranslation(TLanguage& ALanguage, const std::vector<TPretranslation>& APlan) {
  for (const TPretranslation& p : APlan) {
    TLangItem& item = *ALanguage.Item(p.Index);
    item.SetCaption(p.Language, p.Text);
    item.SetCaptionConfirmed(p.Language, false);
  }
}
