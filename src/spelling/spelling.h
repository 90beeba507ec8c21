#pragma once
// Spelling of captions per language, for the grid's underlines, its context
// menu and the spelling findings of the checks: one checker per language code
// (opened on first use, with the language's personal word list), the words
// ignored for this session, and the misspelt words of each text kept once
// they are known. GUI thread only.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "spelling/hunspellchecker.h"
#include "spelling/spellchecker.h"
#include "spelling/spelldata.h"
#include "spelling/wordsplit.h"

class TSpelling {
public:
  // AFactory opens the checker of a language code; APersonalFolder holds the
  // personal word lists ("spelling/<CODE>.txt" below it).
  explicit TSpelling(TSpellCheckerFactory AFactory = HunspellCheckerFactory(),
                     QString APersonalFolder = SpellingDataFolder());

  // Whether ALng has a dictionary (opening it on first use).
  bool HasDictionary(const QString& ALng) { return checker(ALng) != nullptr; }
  // The words of ACaption (raw, as stored) the dictionary of ALng rejects,
  // none without a dictionary. AHotKey as for SpellableWords. Kept per text
  // until a word is ignored or added.
  const QVector<TWordSpan>& Misspelt(const QString& ALng, const QString& ACaption, bool AHotKey);
  // Up to AMax replacements for AWord in ALng.
  QStringList Suggestions(const QString& ALng, const QString& AWord, int AMax = 6);
  // AWord counts as correct in every language until the program ends.
  void Ignore(const QString& AWord);
  // Adds AWord to the personal word list of ALng and accepts it from now on;
  // false with a reason naming the file when the list cannot be written.
  bool AddToDictionary(const QString& ALng, const QString& AWord, QString* AError = nullptr);
  QString PersonalWordList(const QString& ALng) const { return PersonalWordListPath(ALng, FPersonalFolder); }

  // The language codes asked for that have no dictionary, in the order met.
  const QStringList& MissingDictionaries() const { return FMissing; }
  // Called once per language code that turns out to have no dictionary.
  std::function<void(const QString& ALng)> OnMissingDictionary;
  // Problems met while opening a language (an unreadable personal word list).
  std::function<void(const QString& AMessage)> OnWarning;

private:
  struct TLanguageSpelling {
    std::unique_ptr<TSpellChecker> Checker;       // nullptr: no dictionary
    QHash<QString, bool> Known;                   // words asked for: accepted or not
    QHash<QString, QVector<TWordSpan>> Texts[2];  // misspelt words per text, without / with hot keys
  };

  TLanguageSpelling& language(const QString& ALng);
  TSpellChecker* checker(const QString& ALng) { return language(ALng).Checker.get(); }
  bool known(TLanguageSpelling& ALanguage, const QString& AWord);
  void forgetTexts();

  TSpellCheckerFactory FFactory;
  QString FPersonalFolder;
  std::map<QString, TLanguageSpelling> FLanguages;  // by upper-case code
  QSet<QString> FIgnored;
  QStringList FMissing;
};
