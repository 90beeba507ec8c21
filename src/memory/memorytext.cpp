/*
 * Splits captions into comparable words, scores how alike two captions are, and marks the words in
 * which they differ. Everything rests on MemoryWords, which gives each word in a folded form for
 * comparing and its range in the original caption for display. The scores use the word edit
 * distance alone; DiffWords also traces the alignment back, and its ranges can go to MarkRanges.
 * No function keeps state between calls.
 */
#include "memory/memorytext.h"

#include "language/captionformat.h"

#include <QVarLengthArray>
#include <algorithm>
#include <vector>

namespace {

// Length of the markup tag at i ("<link>", "</b>"), 0 when none starts there.
qsizetype tagAt(const QString& s, qsizetype i) {
  if (s[i] != QLatin1Char('<')) return 0;
  qsizetype k = i + 1;
  if (k < s.size() && s[k] == QLatin1Char('/')) ++k;
  const qsizetype nameStart = k;
  while (k < s.size() && (s[k].isLetterOrNumber() || s[k] == QLatin1Char('_'))) ++k;
  // A name is required, so "<>" and "a < 5" hold no tag.
  if (k == nameStart) return 0;
  while (k < s.size() && s[k] != QLatin1Char('>') && s[k] != QLatin1Char('<')) ++k;
  // Another "<" before the closing ">" means that no tag starts at i: in "<b <i>" only "<i>" is
  // one.
  return k < s.size() && s[k] == QLatin1Char('>') ? k - i + 1 : 0;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// Edit script of two word lists: for each word whether the alignment keeps it.
void alignWords(const QStringList& a, const QStringList& b, std::vector<bool>* AKeptA, std::vector<bool>* AKeptB,
                int* ADistance) {
  const std::size_t n = std::size_t(a.size()), m = std::size_t(b.size());
  // d[i][j] is the least number of edits turning the first i words of a into the first j words of
  // b. The whole table is kept because the way back below needs it.
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = int(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = int(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[qsizetype(i - 1)] == b[qsizetype(j - 1)] ? 0 : 1)});
  if (ADistance) *ADistance = d[n][m];
  if (!AKeptA) return;
  AKeptA->assign(n, false);
  AKeptB->assign(m, false);
  std::size_t i = n, j = m;
  // Walks back from the end: "open the file" against "open file" keeps "file", drops "the", keeps
  // "open". Words left over when one list runs out stay marked as not kept.
  while (i > 0 && j > 0) {
    if (a[qsizetype(i - 1)] == b[qsizetype(j - 1)] && d[i][j] == d[i - 1][j - 1]) {
      (*AKeptA)[--i] = true;
      (*AKeptB)[--j] = true;
    } else if (d[i][j] == d[i - 1][j - 1] + 1) {
      // A replaced word is kept on neither side, so it shows as one removed and one added.
      --i;
      --j;
    } else if (d[i][j] == d[i - 1][j] + 1) {
      --i;
    } else {
      --j;
    }
  }
}

int wordDistance(const QStringList& a, const QStringList& b) {
  // Two rows suffice for the distance alone; lookups score many candidates.
  const qsizetype m = b.size();
  std::vector<int> prev(std::size_t(m + 1)), cur(std::size_t(m + 1));
  for (qsizetype j = 0; j <= m; ++j) prev[std::size_t(j)] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    cur[0] = int(i);
    for (qsizetype j = 1; j <= m; ++j)
      cur[std::size_t(j)] = std::min({prev[std::size_t(j)] + 1, cur[std::size_t(j - 1)] + 1,
                                      prev[std::size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    // After the swap prev holds the finished row, which is why the result is read from prev, also
    // when a is empty.
    std::swap(prev, cur);
  }
  return prev[std::size_t(m)];
}

}  // namespace

// Start and Length count the hot key mark, Word does not: "Sa&ve" gives "save" with Start 0 and
// Length 5.
QVector<TMemoryWord> MemoryWords(const QString& ACaption) {
  QVector<TMemoryWord> words;
  if (IsReferenceTag(ACaption)) return words;
  const QString& s = ACaption;
  const qsizetype n = s.size();
  TMemoryWord current;
  bool inWord = false;
  auto finish = [&](qsizetype AEnd) {
    if (inWord) {
      current.Length = AEnd - current.Start;
      current.Word = current.Word.toCaseFolded();
      words.append(current);
    }
    inWord = false;
    current = TMemoryWord();
  };
  for (qsizetype i = 0; i < n;) {
    const QChar c = s[i];
    if (c == QLatin1Char('&')) {
      // "(&x)" is a Far East hot key: all of it goes; "&&" is an ampersand; "&x" keeps x.
      if (i > 0 && s[i - 1] == QLatin1Char('(') && i + 2 < n && s[i + 2] == QLatin1Char(')') && !inWord) {
        i += 3;
        continue;
      }
      if (i + 1 < n && s[i + 1] == QLatin1Char('&')) {
        // An escaped ampersand separates words: "R&&D" gives "r" and "d".
        finish(i);
        i += 2;
        continue;
      }
      if (i + 1 < n && isWordChar(s[i + 1])) {
        if (!inWord) {
          inWord = true;
          // The word's range begins at the "&", so marking it does not split the hot key from its
          // letter.
          current.Start = i;
        }
        ++i;
        continue;
      }
      finish(i);
      ++i;
      continue;
    }
    // Placeholders and tags are tested before word characters, or the letters inside them would
    // count as words. Both end the word before them.
    if (const qsizetype p = PlaceholderLengthAt(s, i)) {
      finish(i);
      i += p;
      continue;
    }
    if (const qsizetype t = tagAt(s, i)) {
      finish(i);
      i += t;
      continue;
    }
    // An apostrophe belongs to a word only between word characters: "don't" is one word, while the
    // quotes around 'Save' are left out.
    if (isWordChar(c) || (inWord && c == QLatin1Char('\'') && i + 1 < n && isWordChar(s[i + 1]))) {
      if (!inWord) {
        inWord = true;
        current.Start = i;
      }
      current.Word += c;
      ++i;
      continue;
    }
    finish(i);
    ++i;
  }
  // Takes in a word that reaches the end of the caption.
  finish(n);
  return words;
}

QStringList MemoryWordTexts(const QString& ACaption) {
  QStringList list;
  for (const TMemoryWord& w : MemoryWords(ACaption)) list.append(w.Word);
  return list;
}

int MatchScore(const QStringList& AWords, const QStringList& ACandidateWords) {
  const qsizetype longest = std::max(AWords.size(), ACandidateWords.size());
  if (longest == 0) return 0;
  const int d = wordDistance(AWords, ACandidateWords);
  // Three words against two with distance 1 give 100 * 2 / 3 = 66. The cap leaves 100 to identical
  // texts, as equal words may still differ in case, punctuation or hot key.
  return std::min(99, int(100 * (longest - d) / longest));
}

// Same score over word numbers. Both lists must come from one numbering in which equal words, and
// no others, share a number.
int MatchScore(const QVector<int>& AWords, const QVector<int>& ACandidateWords) {
  const qsizetype n = AWords.size(), m = ACandidateWords.size(), longest = std::max(n, m);
  if (longest == 0) return 0;
  // Two rows on the stack for the usual caption; the heap only for long texts.
  QVarLengthArray<int, 64> prev(m + 1), cur(m + 1);
  for (qsizetype j = 0; j <= m; ++j) prev[j] = int(j);
  for (qsizetype i = 1; i <= n; ++i) {
    cur[0] = int(i);
    for (qsizetype j = 1; j <= m; ++j)
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (AWords[i - 1] == ACandidateWords[j - 1] ? 0 : 1)});
    std::swap(prev, cur);
  }
  return std::min(99, int(100 * (longest - prev[m]) / longest));
}

int MatchScore(const QString& AText, const QString& ACandidate) {
  if (AText == ACandidate) return 100;
  // Two different captions without words, such as "..." and "---", score 0.
  return MatchScore(MemoryWordTexts(AText), MemoryWordTexts(ACandidate));
}

// The word lists run parallel to a and b, so a flag's index leads back to the word's range.
// Changes in case, punctuation, placeholders or tags alone give no difference.
TWordDiff DiffWords(const QString& AOld, const QString& ANew) {
  const QVector<TMemoryWord> a = MemoryWords(AOld), b = MemoryWords(ANew);
  QStringList aw, bw;
  for (const TMemoryWord& w : a) aw.append(w.Word);
  for (const TMemoryWord& w : b) bw.append(w.Word);
  std::vector<bool> keptA, keptB;
  alignWords(aw, bw, &keptA, &keptB, nullptr);
  TWordDiff diff;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!keptA[std::size_t(i)]) diff.Removed.append({a[i].Start, a[i].Length});
  for (qsizetype j = 0; j < b.size(); ++j)
    if (!keptB[std::size_t(j)]) diff.Added.append({b[j].Start, b[j].Length});
  return diff;
}

QString MarkRanges(const QString& AText, const QVector<TTextRange>& ARanges) {
  QString html;
  qsizetype at = 0;
  for (const TTextRange& r : ARanges) {
    // Ranges are expected in ascending order; one that overlaps an earlier one or passes the end
    // of the text is skipped.
    if (r.Start < at || r.Start + r.Length > AText.size()) continue;
    // Each piece is escaped after cutting, since escaping first would shift the positions.
    html += AText.mid(at, r.Start - at).toHtmlEscaped();
    html += QStringLiteral("<b style=\"background-color:#ffe08a\">") + AText.mid(r.Start, r.Length).toHtmlEscaped() +
            QStringLiteral("</b>");
    at = r.Start + r.Length;
  }
  html += AText.mid(at).toHtmlEscaped();
  // Breaks are replaced after escaping, or "<br>" would be escaped itself; CR LF goes first so
  // that no CR is left behind.
  html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
  html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return html;
}
