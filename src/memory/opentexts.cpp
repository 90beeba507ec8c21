#include "memory/opentexts.h"

#include "memory/memoryfill.h"
#include "memory/memorytext.h"

#include <QSet>
#include <algorithm>
#include <atomic>

std::shared_ptr<const TOpenTexts> CopyOpenTexts(TLanguage& ALanguage, const QString& AUnit,
                                                const QString& ALanguageCode) {
  static std::atomic<quint64> serials{0};
  auto texts = std::make_shared<TOpenTexts>();
  texts->Serial = ++serials;
  texts->Unit = AUnit;
  texts->Language = ALanguageCode;
  texts->Pairs = ConfirmedPairs(ALanguage, AUnit, 0, ALanguageCode);
  return texts;
}

QVector<int> TOpenTextsMatcher::number(const QStringList& AWords) {
  QVector<int> numbers;
  numbers.reserve(AWords.size());
  for (const QString& w : AWords) {
    auto it = FNumbers.constFind(w);
    if (it == FNumbers.cend()) it = FNumbers.insert(w, int(FNumbers.size()));
    numbers.append(*it);
  }
  return numbers;
}

const std::vector<QVector<int>>& TOpenTextsMatcher::wordsOf(const TOpenTexts& ATexts) {
  auto found = FWords.find(ATexts.Serial);
  if (found != FWords.end()) return found->second;
  std::vector<QVector<int>> words;
  words.reserve(ATexts.Pairs.size());
  for (const TMemoryPair& p : ATexts.Pairs) words.push_back(number(MemoryWordTexts(p.Source)));
  return FWords.emplace(ATexts.Serial, std::move(words)).first->second;
}

void TOpenTextsMatcher::forgetOthers(const TOpenTextsList& AKept) {
  // Copies replaced since (a file edited, closed) are never asked again.
  if (FWords.size() <= 2 * AKept.size() + 4) return;
  QSet<quint64> kept;
  for (const auto& t : AKept) kept.insert(t->Serial);
  for (auto it = FWords.begin(); it != FWords.end();)
    it = kept.contains(it->first) ? std::next(it) : FWords.erase(it);
  if (FNumbers.size() > 1000000) {
    FNumbers.clear();
    FWords.clear();
  }
}

std::vector<TMemorySuggestion> TOpenTextsMatcher::Suggestions(const TOpenTextsList& AFiles, const QString& ASource,
                                                              int AMinScore, const QString& ASkipUnit,
                                                              const QString& ASkipItem) {
  forgetOthers(AFiles);
  std::vector<TMemorySuggestion> list;
  const QVector<int> numbers = number(MemoryWordTexts(ASource));
  const qsizetype n = numbers.size();
  const int minScore = std::max(1, AMinScore);
  for (const auto& file : AFiles) {
    const std::vector<QVector<int>>& words = wordsOf(*file);
    const bool skipping = !ASkipItem.isEmpty() && file->Unit == ASkipUnit;
    for (std::size_t i = 0; i < file->Pairs.size(); ++i) {
      const TMemoryPair& p = file->Pairs[i];
      if (skipping && p.Item == ASkipItem) continue;
      int score = 100;
      if (p.Source != ASource) {
        // A text of m words scores at most 100 * min(n, m) / max(n, m), and at
        // most 100 * k / max(n, m) when only k of its words occur in the text looked up.
        const QVector<int>& theirs = words[i];
        const qsizetype m = theirs.size();
        if (m * 100 < n * minScore || n * 100 < m * minScore) continue;
        qsizetype shared = 0;
        for (const int w : theirs) shared += numbers.contains(w) ? 1 : 0;
        if (shared * 100 < std::max(n, m) * minScore) continue;
        score = MatchScore(numbers, theirs);
      }
      if (score < AMinScore) continue;
      list.push_back({score, p.Source, p.Language, p.Translation, p.Unit, p.Item, 1, 0});
    }
  }
  std::sort(list.begin(), list.end(), SuggestionBefore);
  return list;
}
