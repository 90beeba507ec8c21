/*
 * Answers spelling questions through per-language state that is opened on first use. A caption is
 * looked up in the text cache, then split into words, which go through the ignored set and the
 * word cache before the checker is asked. Ignoring or adding a word drops the cached texts, which
 * ends the life of lists Misspelt returned by reference.
 */
#include "spelling/spelling.h"

namespace {

// A long session pages through many texts: the cache of one language is
// dropped as a whole once it holds this many, and fills again from what is shown.
constexpr int kMaxCachedTexts = 50000;

const QVector<TWordSpan> kNoWords;

}  // namespace

TSpelling::TSpelling(TSpellCheckerFactory AFactory, QString APersonalFolder)
    : FFactory(std::move(AFactory)), FPersonalFolder(std::move(APersonalFolder)) {}

TSpelling::TLanguageSpelling& TSpelling::language(const QString& ALng) {
  const QString code = ALng.isEmpty() ? QStringLiteral("ENU") : ALng.toUpper();
  auto it = FLanguages.find(code);
  if (it != FLanguages.end()) return it->second;
  // The entry exists before the factory runs and stays without a checker on failure, so a missing
  // dictionary is reported once and not tried again.
  TLanguageSpelling& lng = FLanguages[code];
  lng.Checker = FFactory ? FFactory(code) : nullptr;
  if (!lng.Checker) {
    FMissing.append(code);
    if (OnMissingDictionary) OnMissingDictionary(code);
    return lng;
  }
  QSet<QString> words;
  QString error;
  if (!ReadPersonalWords(PersonalWordList(code), words, &error) && OnWarning) OnWarning(error);
  for (const QString& w : words) lng.Checker->AddWord(w);
  return lng;
}

bool TSpelling::known(TLanguageSpelling& ALanguage, const QString& AWord) {
  if (FIgnored.contains(AWord)) return true;
  auto it = ALanguage.Known.constFind(AWord);
  if (it != ALanguage.Known.constEnd()) return *it;
  const bool ok = ALanguage.Checker->Check(AWord);
  ALanguage.Known.insert(AWord, ok);
  return ok;
}

const QVector<TWordSpan>& TSpelling::Misspelt(const QString& ALng, const QString& ACaption, bool AHotKey) {
  TLanguageSpelling& lng = language(ALng);
  if (!lng.Checker || ACaption.isEmpty()) return kNoWords;
  // The flag changes the words: "Ö&ffnen" is checked as "Öffnen" with hot keys, but as "ffnen"
  // without, the single letter "Ö" being dropped.
  QHash<QString, QVector<TWordSpan>>& texts = lng.Texts[AHotKey ? 1 : 0];
  auto it = texts.constFind(ACaption);
  if (it != texts.constEnd()) return *it;
  if (texts.size() >= kMaxCachedTexts) texts.clear();
  QVector<TWordSpan> wrong;
  for (const TWordSpan& w : SpellableWords(ACaption, AHotKey))
    if (!known(lng, w.Word)) wrong.append(w);
  return *texts.insert(ACaption, wrong);
}

QStringList TSpelling::Suggestions(const QString& ALng, const QString& AWord, int AMax) {
  TSpellChecker* c = checker(ALng);
  return c ? c->Suggest(AWord, AMax) : QStringList();
}

void TSpelling::Ignore(const QString& AWord) {
  FIgnored.insert(AWord);
  forgetTexts();
}

bool TSpelling::AddToDictionary(const QString& ALng, const QString& AWord, QString* AError) {
  TLanguageSpelling& lng = language(ALng);
  // The file comes first: if it cannot be written, nothing in memory changes.
  if (!AddPersonalWord(PersonalWordList(ALng.isEmpty() ? QStringLiteral("ENU") : ALng), AWord, AError)) return false;
  if (lng.Checker) lng.Checker->AddWord(AWord);
  // Replaces a cached rejection, which known() would otherwise keep returning.
  lng.Known.insert(AWord, true);
  forgetTexts();
  return true;
}

void TSpelling::forgetTexts() {
  for (auto& entry : FLanguages) {
    entry.second.Texts[0].clear();
    entry.second.Texts[1].clear();
  }
}
