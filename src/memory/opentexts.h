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

// One file's confirmed, non-empty translations into one language.
struct TOpenTexts {
  quint64 Serial = 0;  // tells copies apart (a new copy, a new number)
  QString Unit;
  QString Language;
  std::vector<TMemoryPair> Pairs;
};
using TOpenTextsList = std::vector<std::shared_ptr<const TOpenTexts>>;

// The copy of ALanguageCode's confirmed translations of the file under AUnit.
std::shared_ptr<const TOpenTexts> CopyOpenTexts(TLanguage& ALanguage, const QString& AUnit,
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
  const std::vector<QVector<int>>& wordsOf(const TOpenTexts& ATexts);
  void forgetOthers(const TOpenTextsList& AKept);

  QHash<QString, int> FNumbers;
  std::unordered_map<quint64, std::vector<QVector<int>>> FWords;
};
