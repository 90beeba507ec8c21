// The word splitter: what of a caption a spell checker sees, as a table.

#include <gtest/gtest.h>

#include <QStringList>

#include "spelling/wordsplit.h"

namespace {

// Keeps order and repeats, which the table relies on: "Zeile" is expected twice.
QStringList wordsOf(const QString& AText, bool AHotKey = true) {
  QStringList out;
  for (const TWordSpan& w : SpellableWords(AText, AHotKey)) out.append(w.Word);
  return out;
}

struct TSplitCase {
  const char* Text;
  bool HotKey;
  QStringList Words;
};

// Some rules show only by comparing cases. Words with a digit go whole, so "3D-Ansicht" leaves no
// "Ansicht"; all capitals go, but "Pdf" stays. File names, paths and addresses vanish entirely
// instead of leaving their parts behind. Literals are broken after a hex escape where the next
// letter is itself a hex digit.
TEST(WordSplit, SetsAsideWhatIsNotAWord) {
  const TSplitCase cases[] = {
      {"Das Dokumnet ist offen", true, {"Das", "Dokumnet", "ist", "offen"}},
      {"&Datei \xc3\xb6"
       "ffnen",
       true,
       {"Datei",
        "\xc3\xb6"
        "ffnen"}},
      {"\xc3\x96&"
       "ffnen",
       true,
       {"\xc3\x96"
        "ffnen"}},  // a hot key inside a word
      {"Fish && Chips", true, {"Fish", "Chips"}},
      {"Q&A", false, {}},  // without hot keys "&" parts the letters, and one letter is no word
      {"%s Dateien", true, {"Dateien"}},
      {"%1:d von %0:s kopiert, %.2f%% fertig", true, {"von", "kopiert", "fertig"}},
      {"%sDateien", true, {"Dateien"}},
      {"<link>Hilfe</link> anzeigen", true, {"Hilfe", "anzeigen"}},
      {"<LINK>Hilfe</Link>", true, {"Hilfe"}},
      {"!$!Ref!*slngDefOKCap", true, {}},
      {"!$!ShRef!Form1.Btn.Caption", true, {}},
      {"_empty_", true, {}},
      {"Zeile eins\\nZeile zwei", true, {"Zeile", "eins", "Zeile", "zwei"}},
      {"Zeile eins\xc2\xb6\r\nZeile zwei", true, {"Zeile", "eins", "Zeile", "zwei"}},
      {"Version 2 von 10 Dateien, 3D-Ansicht, MP3", true, {"Version", "von", "Dateien"}},
      {"OK und PDF, aber Pdf", true, {"und", "aber", "Pdf"}},
      {"Speichern unter... (Strg+S)", true, {"Speichern", "unter", "Strg"}},
      {"\xe6\xb7\xbb\xe5\x8a\xa0(&A)...", true, {"\xe6\xb7\xbb\xe5\x8a\xa0"}},  // caseless script: checked
      {"l'application d\xe2\x80\x99"
       "abord",
       true,
       {"l'application",
        "d\xe2\x80\x99"
        "abord"}},
      {"E-Mail senden -", true, {"E-Mail", "senden"}},
      {"readme.txt in C:\\Programme\\Korvex, www.korvex.example, info@korvex.example", true, {"in"}},
      {"file_name ist kein Wort", true, {"ist", "kein", "Wort"}},
      {"", true, {}},
  };
  for (const TSplitCase& c : cases) {
    QStringList expected;
    for (const QString& w : c.Words) expected.append(w);
    EXPECT_EQ(wordsOf(QString::fromUtf8(c.Text), c.HotKey), expected) << c.Text;
  }
}

TEST(WordSplit, SpanCoversTheHotKeyMarkerButTheWordLacksIt) {
  const QString text = QStringLiteral("Datei \u00D6&ffnen &Jetzt");
  const QVector<TWordSpan> words = SpellableWords(text);
  ASSERT_EQ(words.size(), 3);
  // "Datei " takes units 0 to 5, so the word starts at 6. Its span has 7 units with the marker,
  // while the word has 6 letters.
  EXPECT_EQ(words[1], (TWordSpan{6, 7, QStringLiteral("\u00D6ffnen")}));
  EXPECT_EQ(text.mid(words[1].Start, words[1].Length), QStringLiteral("\u00D6&ffnen"));
  // A leading marker belongs to the span too: it starts at the "&" at 14, not at the "J" at 15,
  // and is 6 long for 5 letters.
  EXPECT_EQ(words[2], (TWordSpan{14, 6, QStringLiteral("Jetzt")}));
}

TEST(WordSplit, CharactersBeyondTheBasicPlaneStayWhole) {
  // U+1D400 MATHEMATICAL BOLD CAPITAL A is a letter written as two UTF-16 units.
  const QString text = QStringLiteral("ab") + QString::fromUcs4(U"\U0001D400") + QStringLiteral("cd efg");
  const QVector<TWordSpan> words = SpellableWords(text);
  ASSERT_EQ(words.size(), 2);
  // Lengths count UTF-16 units: 2 for "ab", 2 for the surrogate pair, 2 for "cd". Testing each
  // unit alone for being a letter would split the word at the pair and give three words.
  EXPECT_EQ(words[0].Length, 6);
  EXPECT_EQ(words[1].Word, QStringLiteral("efg"));
}

}  // namespace
