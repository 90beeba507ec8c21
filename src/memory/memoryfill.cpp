#include "memory/memoryfill.h"

#include "language/language.h"
#include "support/exceptions.h"

#include <QFileInfo>
#include <QHash>

QString MemoryUnitName(const TLanguage& ALanguage, const QString& AFileName) {
  if (!ALanguage.LngFileID().isEmpty()) return ALanguage.LngFileID();
  return QFileInfo(AFileName).completeBaseName();
}

namespace {

// The evaluated text, or nothing when a reference cycle stops the evaluation.
bool evaluated(TLangItem& AItem, const QString& ALanguage, QString& AText) {
  try {
    AText = AItem.PeekCaption(ALanguage, true);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

std::vector<TMemoryPair> ConfirmedPairs(TLanguage& ALanguage, const QString& AUnit, qint64 ATime) {
  std::vector<TMemoryPair> pairs;
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    TLangItem& item = *ALanguage.Item(i);
    if (item.IsComment()) continue;
    QString source;
    if (!evaluated(item, ReferenceLanguage(), source) || IsEmptyCaption(source)) continue;
    for (const QString& code : ALanguage.Languages()) {
      if (code.isEmpty() || code == ReferenceLanguage()) continue;
      const TCaptionRecord* r = item.Captions().Find(code);
      if (!r || IsEmptyCaption(r->Caption) || !item.PeekCaptionConfirmed(code)) continue;
      QString translation;
      if (!evaluated(item, code, translation) || IsEmptyCaption(translation)) continue;
      pairs.push_back({source, code, translation, AUnit, item.Name(), ATime, 1});
    }
  }
  return pairs;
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
