#pragma once
// What the memory takes from a language file and gives back to it: the
// confirmed translations of a file as pairs, and the pre-translation of one
// language from the memory's suggestions.

#include "memory/memorystore.h"

#include <QHash>

class TLanguage;
class TLangItem;

// The unit a file's pairs are kept under: its unit identifier, else the
// file's name without folder and extension.
QString MemoryUnitName(const TLanguage& ALanguage, const QString& AFileName);

// Every confirmed, non-empty translation of the file (comments and items
// without an English text left out), English and translation as evaluated;
// those of AOnlyLanguage alone when it is given; of the items
// [AFirst, AFirst + ACount) alone when ACount is not negative.
std::vector<TMemoryPair> ConfirmedPairs(TLanguage& ALanguage, const QString& AUnit, qint64 ATime,
                                        const QString& AOnlyLanguage = QString(), int AFirst = 0,
                                        int ACount = -1);

// AFirst and ASecond merged: one entry per English text and translation (the
// higher score and the greater uses kept), best first, at most ALimit.
std::vector<TMemorySuggestion> MergeSuggestions(std::vector<TMemorySuggestion> AFirst,
                                                const std::vector<TMemorySuggestion>& ASecond, int ALimit);

// Whether the caption of ALanguage may be pre-translated: not confirmed, and
// empty, "_empty_" or equal to its English source.
bool NeedsPretranslation(TLangItem& AItem, const QString& ALanguage);

// One caption a pre-translation fills.
struct TPretranslation {
  int Index = 0;  // item index in the file
  QString Language;
  QString Text;
  int Score = 0;
};

// The captions of ALanguage that get the best suggestion of at least
// AMinScore; the file is not changed.
std::vector<TPretranslation> PlanPretranslation(TLanguage& ALanguage, TMemoryStore& AStore,
                                                const QString& ALanguageCode, int AMinScore);
// Writes the planned captions, each left unconfirmed for review.
void ApplyPretranslation(TLanguage& ALanguage, const std::vector<TPretranslation>& APlan);
