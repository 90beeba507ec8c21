/*
 * Splits and joins lists so that, with a comma, a joined list splits back into the same entries.
 * For this JoinDelimitedText quotes an entry that holds a character at which SplitDelimitedText
 * would end or unquote it. IndexOfText and SameText rest on CompareText, which folds ASCII letters
 * only.
 */
#include "support/delimitedtext.h"

namespace {
// Every control character separates like a blank, NUL too: a token ends at
// the first character that is not part of it, so each step moves on.
inline bool isBlank(QChar c) { return c.unicode() <= ' '; }
inline char16_t upperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
}  // namespace

QStringList SplitDelimitedText(const QString& AText, QChar ADelimiter) {
  QStringList result;
  const QChar* p = AText.constData();
  const QChar* end = p + AText.size();
  const QChar quote = QLatin1Char('"');
  while (p < end && isBlank(*p)) ++p;
  while (p < end) {
    QString s;
    if (*p == quote) {
      ++p;
      // Inside quotes blanks and delimiters are plain text. A doubled quote adds one quote and
      // goes on, a single one ends the entry, and a missing end quote takes the rest of the text.
      while (p < end) {
        if (*p == quote) {
          if (p + 1 < end && p[1] == quote) {
            s += quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += *p++;
      }
    } else {
      const QChar* start = p;
      while (p < end && p->unicode() > ' ' && *p != ADelimiter) ++p;
      s = QString(start, int(p - start));
    }
    result.append(s);
    while (p < end && isBlank(*p)) ++p;
    if (p < end && *p == ADelimiter) {
      // A delimiter at the very end has an empty entry after it that the loop would not reach:
      // "a," gives "a" and "". In "a,,b" the loop itself yields the empty middle entry.
      if (p + 1 == end) result.append(QString());
      do ++p;
      while (p < end && isBlank(*p));
    }
  }
  return result;
}

QString JoinDelimitedText(const QStringList& AList, QChar ADelimiter) {
  const QChar quote = QLatin1Char('"');
  // Unquoted, this list would be empty text, which splits into no entries.
  if (AList.size() == 1 && AList.first().isEmpty()) return QStringLiteral("\"\"");
  QString result;
  for (int i = 0; i < AList.size(); ++i) {
    const QString& s = AList[i];
    bool needQuote = false;
    for (QChar c : s)
      if (c.unicode() <= ' ' || c == quote || c == ADelimiter) {
        needQuote = true;
        break;
      }
    if (i) result += ADelimiter;
    if (needQuote) {
      QString q = s;
      q.replace(quote, QStringLiteral("\"\""));
      result += quote + q + quote;
    } else {
      result += s;
    }
  }
  return result;
}

int CompareText(const QString& A, const QString& B) {
  const char16_t* a = reinterpret_cast<const char16_t*>(A.constData());
  const char16_t* b = reinterpret_cast<const char16_t*>(B.constData());
  const qsizetype n = qMin(A.size(), B.size());
  for (qsizetype i = 0; i < n; ++i) {
    // Folding to upper case decides the order against the signs between "Z" and "a": "a" sorts
    // before "_", as 65 is below 95.
    const char16_t ca = upperAscii(a[i]), cb = upperAscii(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // With equal beginnings the shorter text comes first.
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

int IndexOfText(const QStringList& AList, const QString& AText) {
  for (int i = 0; i < AList.size(); ++i)
    if (SameText(AList[i], AText)) return i;
  return -1;
}
