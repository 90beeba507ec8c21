#include "spelling/wordsplit.h"

#include "language/captionformat.h"

namespace {

const QString kLinkOpen = QStringLiteral("<link>");
const QString kLinkClose = QStringLiteral("</link>");
// Characters that join two names into one: "file.txt", "a@b.org", "C:\x", "a/b".
const QString kNameJoiners = QStringLiteral(".@/\\");

// The code point at APos and the number of UTF-16 units it takes.
char32_t codePointAt(const QString& AText, int APos, int& AUnits) {
  const QChar c = AText[APos];
  if (c.isHighSurrogate() && APos + 1 < AText.size() && AText[APos + 1].isLowSurrogate()) {
    AUnits = 2;
    return QChar::surrogateToUcs4(c, AText[APos + 1]);
  }
  AUnits = 1;
  return c.unicode();
}

bool isWordChar(char32_t ACode) { return QChar::isLetterOrNumber(ACode) || QChar::isMark(ACode) || ACode == U'_'; }

bool wordCharAt(const QString& AText, int APos) {
  if (APos < 0 || APos >= AText.size()) return false;
  int units = 0;
  return isWordChar(codePointAt(AText, APos, units));
}

// Length of the text set aside at APos (a placeholder, a tag, a break marker,
// a Far East hot key, "&&"), or 0 when none starts there.
int setAsideAt(const QString& AText, int APos, bool AHotKey) {
  const QChar c = AText[APos];
  const int n = int(AText.size());
  if (c == QLatin1Char('%')) {
    // A placeholder as the format signature reads it; a lone "%" is no word either.
    const qsizetype len = PlaceholderLengthAt(AText, APos);
    return len > 0 ? int(len) : 1;
  }
  if (c == QLatin1Char('<')) {
    if (AText.mid(APos, kLinkOpen.size()).compare(kLinkOpen, Qt::CaseInsensitive) == 0) return int(kLinkOpen.size());
    if (AText.mid(APos, kLinkClose.size()).compare(kLinkClose, Qt::CaseInsensitive) == 0) return int(kLinkClose.size());
    return 1;
  }
  if (c == QLatin1Char('\\') && APos + 1 < n && AText[APos + 1] == QLatin1Char('n')) return 2;
  if (AHotKey && c == QLatin1Char('(') && APos + 3 < n && AText[APos + 1] == QLatin1Char('&') &&
      AText[APos + 3] == QLatin1Char(')'))
    return 4;
  if (AHotKey && c == QLatin1Char('&') && APos + 1 < n && AText[APos + 1] == QLatin1Char('&')) return 2;
  return 0;
}

bool isJoiner(QChar AChar) { return AChar == QLatin1Char('\'') || AChar == QChar(0x2019) || AChar == QLatin1Char('-'); }

// A word being collected, and whether it is one to check.
struct TWordBuilder {
  TWordSpan Span;
  bool Open = false, Digit = false, Underscore = false, Lower = false, Upper = false;
  int Letters = 0;

  void begin(int APos) {
    *this = TWordBuilder();
    Open = true;
    Span.Start = APos;
  }

  void add(int APos, int AUnits, const QString& AText, char32_t ACode) {
    if (!Open) begin(APos);
    Span.Word += AText.mid(APos, AUnits);
    Span.Length = APos + AUnits - Span.Start;
    if (QChar::isNumber(ACode)) Digit = true;
    if (ACode == U'_') Underscore = true;
    if (QChar::isLetter(ACode)) ++Letters;
    if (QChar::isLower(ACode)) Lower = true;
    if (QChar::isUpper(ACode) || QChar::isTitleCase(ACode)) Upper = true;
  }

  // Part of a dotted name, a path or a mail address: joined to a word by "." "@" "/" "\" or ":".
  bool partOfName(const QString& AText) const {
    const int before = Span.Start - 1, after = Span.Start + Span.Length;
    if (before >= 1 && kNameJoiners.contains(AText[before]) && wordCharAt(AText, before - 1)) return true;
    if (after + 1 < AText.size()) {
      const QChar next = AText[after];
      const bool lineBreak = next == QLatin1Char('\\') && AText[after + 1] == QLatin1Char('n');
      if (kNameJoiners.contains(next) && !lineBreak && wordCharAt(AText, after + 1)) return true;
      if (next == QLatin1Char(':') && (AText[after + 1] == QLatin1Char('/') || wordCharAt(AText, after + 1)))
        return true;
    }
    return false;
  }

  void finish(const QString& AText, QVector<TWordSpan>& AWords) {
    if (!Open) return;
    Open = false;
    const bool capitals = Upper && !Lower;
    if (Digit || Underscore || capitals || Letters < 2 || partOfName(AText)) return;
    AWords.append(Span);
  }
};

}  // namespace

QVector<TWordSpan> SpellableWords(const QString& ACaption, bool AHotKey) {
  QVector<TWordSpan> words;
  if (ACaption.startsWith(QLatin1String("!$!"), Qt::CaseInsensitive)) return words;
  if (ACaption.compare(QLatin1String("_empty_"), Qt::CaseInsensitive) == 0) return words;
  TWordBuilder word;
  const int n = int(ACaption.size());
  for (int i = 0; i < n;) {
    if (const int skip = setAsideAt(ACaption, i, AHotKey)) {
      word.finish(ACaption, words);
      i += skip;
      continue;
    }
    const QChar c = ACaption[i];
    // A hot-key marker inside or in front of a word belongs to it but is not checked.
    if (AHotKey && c == QLatin1Char('&') && wordCharAt(ACaption, i + 1)) {
      if (!word.Open) word.begin(i);
      word.Span.Length = i + 1 - word.Span.Start;
      ++i;
      continue;
    }
    int units = 0;
    const char32_t code = codePointAt(ACaption, i, units);
    if (isWordChar(code)) {
      word.add(i, units, ACaption, code);
      i += units;
      continue;
    }
    if (word.Open && isJoiner(c) && wordCharAt(ACaption, i + 1)) {
      word.add(i, 1, ACaption, c.unicode());
      ++i;
      continue;
    }
    word.finish(ACaption, words);
    i += units;
  }
  word.finish(ACaption, words);
  return words;
}
