#pragma once
// The open files' confirmed translations of one language, copied so that
// another thread may read them while the translator goes on editing the
// files: built on the thread that owns the files and never changed after;
// and the suggestions these copies give for an English text.

#include "memory/memorystore.h"

#include <QHash>
#include <memory>
#include <unordered_map>
#include <vector>

class TLanguage;

// What one item of a block was when its pairs were taken: the texts are kept
// (shared, not copied), so that a text the same buffer still holds is unchanged.
struct TOpenTextsSeen {
  const void* Item = nullptr;
  QString Name, English, Text;
  quint32 EnglishCounter = 0, TextCounter = 0;
  int EnglishAt = -1, TextAt = -1;  // where the records stood in the item's list
  quint8 Kind = 0;  // comment, no English, no translation, linking (see opentexts.cpp)
};

// The confirmed pairs of a run of items of a file, but those of items that
// follow links; shared between the copies of that file as long as none of its
// items changes. The pairs of the items that follow links (they may change with
// any other item) are a block of their own, the last, with First -1.
struct TOpenTextsBlock {
  quint64 Serial = 0;  // tells blocks apart (a new block, a new number)
  int First = 0;
  std::vector<TMemoryPair> Pairs;
  std::vector<TOpenTextsSeen> Seen;
};

// One file's confirmed, non-empty translations into one language.
struct TOpenTexts {
  quint64 Serial = 0;  // tells copies apart (a new copy, a new number)
  QString Unit;
  QString Language;
  const void* File = nullptr;
  int ItemCount = 0;
  bool Listed = false;  // the language is one of the file's
  std::vector<std::shared_ptr<const TOpenTextsBlock>> Blocks;
  std::size_t PairCount() const;
};
using TOpenTextsList = std::vector<std::shared_ptr<const TOpenTexts>>;

// The copy of ALanguageCode's confirmed translations of the file under AUnit.
std::shared_ptr<const TOpenTexts> CopyOpenTexts(TLanguage& ALanguage, const QString& AUnit,
                                                const QString& ALanguageCode);
// The same, taking from AOld (an earlier copy of the same file and language)
// every block whose items are unchanged; the others are taken again.
std::shared_ptr<const TOpenTexts> UpdateOpenTexts(const std::shared_ptr<const TOpenTexts>& AOld,
                                                  TLanguage& ALanguage, const QString& AUnit,
                                                  const QString& ALanguageCode);

// Scores copies against English texts, keeping the numbered words of each
// copy between lookups. Used by one thread at a time.
class TOpenTextsMatcher {
public:
  // The suggestions of AFiles for ASource (score at least AMinScore), the item
  // ASkipItem of the unit ASkipUnit left out (the one being translated); best first.
  std::vector<TMemorySuggestion> Suggestions(const TOpenTextsList& AFiles, const QString& ASource, int AMinScore,
                                             const QString& ASkipUnit = QString(), const QString& ASkipItem = QString());

private:
  QVector<int> number(const QStringList& AWords);
  const std::vector<QVector<int>>& wordsOf(const TOpenTextsBlock& ABlock);
  void forgetOthers(const TOpenTextsList& AKept);

  QHash<QString, int> FNumbers;
  std::unordered_map<quint64, std::vector<QVector<int>>> FWords;
};
