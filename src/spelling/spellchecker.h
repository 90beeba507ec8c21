#pragma once
// The one interface every spelling backend offers: whether a word is known,
// what might have been meant, and a word to accept from now on. Words are
// whole words as the word splitter gives them, without hot-key markers.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TSpellChecker {
public:
  virtual ~TSpellChecker() = default;
  // True when the dictionary (or a word added since) accepts AWord.
  virtual bool Check(const QString& AWord) = 0;
  // At most AMax words the backend thinks were meant, best first.
  virtual QStringList Suggest(const QString& AWord, int AMax) = 0;
  // Accepts AWord for the checker's lifetime (storing it is the caller's business).
  virtual void AddWord(const QString& AWord) = 0;
};

// Opens the checker of a language code ("DEU"); nullptr when there is no
// dictionary for it.
using TSpellCheckerFactory = std::function<std::unique_ptr<TSpellChecker>(const QString& ALngCode)>;
