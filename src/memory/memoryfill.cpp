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

const QVector<int>& TOpenFileWords::Words(const TLangItem& AItem, const QString& AEnglish) {
  TEntry& e = FEntries[&AItem];
  if (e.English != AEnglish || (e.Words.isEmpty() && !AEnglish.isEmpty())) {
    e.English = AEnglish;
    e.Words = Number(MemoryWordTexts(AEnglish));
  }
  return e.Words;
}

QVector<int> TOpenFileWords::Number(const QStringList& AWords) {
  QVector<int> numbers;
  numbers.reserve(AWords.size());
  for (const QString& w : AWords) {
    auto it = FNumbers.constFind(w);
    if (it == FNumbers.cend()) it = FNumbers.insert(w, int(FNumbers.size()));
    numbers.append(*it);
  }
  return numbers;
}

void TOpenFileWords::Trim(qsizetype AItems) {
  if (FEntries.size() > 2 * AItems + 1024) FEntries.clear();
  if (FNumbers.size() > 1000000) {
    FNumbers.clear();
    FEntries.clear();
  }
}

std::vector<TMemorySuggestion> SuggestionsFromFiles(const std::vector<TOpenFile>& AFiles, const QString& ASource,
                                                    const QString& ALanguage, int AMinScore, const TLangItem* ASkip,
                                                    TOpenFileWords* AWords) {
  std::vector<TMemorySuggestion> list;
  const QStringList words = MemoryWordTexts(ASource);
  const qsizetype n = words.size();
  const int minScore = std::max(1, AMinScore);
  TOpenFileWords local;
  TOpenFileWords& cache = AWords ? *AWords : local;
  const QVector<int> numbers = cache.Number(words);
  qsizetype items = 0;
  for (const TOpenFile& f : AFiles) {
    items += f.Language->ItemCount();
    for (int i = 0; i < f.Language->ItemCount(); ++i) {
      TLangItem& item = *f.Language->Item(i);
      if (&item == ASkip || item.IsComment()) continue;
      // The English first: most items are left behind by their words alone.
      const TCaptionRecord* ref = item.Captions().Find(ReferenceLanguage());
      if (!ref) continue;
      const bool linked = IsReferenceTag(ref->Caption) || item.Options().Contains(ioReference);
      QString source;
      int score = 0;
      if (linked) {
        if (!evaluated(item, ReferenceLanguage(), source) || IsEmptyCaption(source)) continue;
        score = source == ASource ? 100 : MatchScore(words, MemoryWordTexts(source));
      } else {
        if (IsEmptyCaption(ref->Caption)) continue;
        if (ref->Caption == ASource) {
          score = 100;
        } else {
          // A text of m words scores at most 100 * min(n, m) / max(n, m), and at
          // most 100 * k / max(n, m) when only k of its words occur in the text looked up.
          const QVector<int>& theirs = cache.Words(item, ref->Caption);
          const qsizetype m = theirs.size();
          if (m * 100 < n * minScore || n * 100 < m * minScore) continue;
          qsizetype shared = 0;
          for (const int w : theirs) shared += numbers.contains(w) ? 1 : 0;
          if (shared * 100 < std::max(n, m) * minScore) continue;
          score = MatchScore(numbers, theirs);
        }
        source = ref->Caption;
      }
      if (score < AMinScore) continue;
      const TCaptionRecord* r = item.Captions().Find(ALanguage);
      if (!r || IsEmptyCaption(r->Caption) || r->Counter != ref->Counter ||
          (IsReferenceTag(r->Caption) && !ConfirmedAlongLinks(item, ALanguage)))
        continue;
      QString translation;
      if (!evaluated(item, ALanguage, translation) || IsEmptyCaption(translation)) continue;
      list.push_back({score, source, ALanguage, translation, f.Unit, item.Name(), 1, 0});
    }
  }
  cache.Trim(items);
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
