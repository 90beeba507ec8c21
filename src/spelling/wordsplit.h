#pragma once
// The words of a caption a spell checker is to see. Everything that is not a
// word of the language is set aside: placeholders ("%s", "%1:d"), "<link>"
// tags, reference tags ("!$!Ref!..."), the hot-key marker "&" (a word keeps
// its letters around it: "Ö&ffnen" is "Öffnen"), Far East hot keys "(&A)",
// line breaks and their markers ("\n", "¶"), numbers and words holding
// digits, words in capitals only, one-letter words, identifiers with "_", and
// parts of dotted names, paths and mail addresses ("file.txt", "a@b").

#include <QString>
#include <QVector>

struct TWordSpan {
  int Start = 0;   // position of the word's first character in the caption
  int Length = 0;  // characters the word covers in the caption ("&" included)
  QString Word;    // the word as checked: without the hot-key marker
  bool operator==(const TWordSpan& A) const { return Start == A.Start && Length == A.Length && Word == A.Word; }
};

// The words of ACaption to check. AHotKey: a single "&" marks a hot key (as in
// items whose name has no "hint"); otherwise "&" is an ordinary character.
QVector<TWordSpan> SpellableWords(const QString& ACaption, bool AHotKey = true);
