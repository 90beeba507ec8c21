/*
 * Reads and compares version triples, and builds the program's own release and version texts.
 * Parsing splits the text leniently, then converts the parts one by one with 0 as the fallback.
 * The release texts all start from buildDate, which ReleaseRecord checks and splits into numbers
 * for ReleaseText, the base of the short form and the titles. The only state that changes at run
 * time is the title held by applicationTitleOverride.
 */
#include "support/version.h"

#include <QByteArray>
#include <QStringList>
#include <climits>
#include <cstring>

namespace {

// Code 0 is left out, so a null character counts as part of the text.
bool isSpaceOrControl(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }

// A quoted part: doubled quotes stand for one; ends after the closing quote.
QString extractQuoted(const QString& text, qsizetype& pos) {
  // On entry pos stands on the opening quote; on return it is behind the closing one, or at the
  // end of the text when none follows. The input "a""b" with its outer quotes yields a"b.
  const QChar quote = QLatin1Char('"');
  QString part;
  ++pos;
  while (pos < text.size()) {
    if (text.at(pos) == quote) {
      if (pos + 1 < text.size() && text.at(pos + 1) == quote) {
        part += quote;
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    part += text.at(pos++);
  }
  return part;
}

// The rules of a delimited string list that is not strict: blanks and control
// characters separate parts as well, and a delimiter at the very end adds an
// empty last part.
QStringList splitDelimited(const QString& text, QChar delimiter) {
  QStringList parts;
  qsizetype pos = 0;
  const qsizetype len = text.size();
  while (pos < len && isSpaceOrControl(text.at(pos))) ++pos;
  while (pos < len) {
    if (text.at(pos) == QLatin1Char('"')) {
      parts << extractQuoted(text, pos);
    } else {
      // Two delimiters in a row make an empty part here: "1..2" gives "1", "" and "2".
      const qsizetype start = pos;
      while (pos < len && !isSpaceOrControl(text.at(pos)) && text.at(pos) != delimiter) ++pos;
      parts << text.mid(start, pos - start);
    }
    while (pos < len && isSpaceOrControl(text.at(pos))) ++pos;
    if (pos < len && text.at(pos) == delimiter) {
      // The outer loop ends at len and would miss this part: "1." gives "1" and "". The test looks
      // at the very last character, so "1. " with a blank behind gives only "1".
      if (pos + 1 == len) parts << QString();
      do {
        ++pos;
      } while (pos < len && isSpaceOrControl(text.at(pos)));
    }
  }
  return parts;
}

int digitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (base == 16 && u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (base == 16 && u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Whole-number conversion with a default: optional sign, decimal digits or a
// "$"/"0x" hexadecimal number, nothing else; out of the int range gives Default.
int toIntDef(const QString& text, int Default) {
  // The sign comes before the base prefix, so "-$10" is -16.
  qsizetype pos = 0;
  bool negative = false;
  if (pos < text.size() && (text.at(pos) == QLatin1Char('-') || text.at(pos) == QLatin1Char('+')))
    negative = text.at(pos++) == QLatin1Char('-');
  int base = 10;
  if (text.mid(pos, 1) == QLatin1String("$")) {
    base = 16;
    pos += 1;
  } else if (text.mid(pos, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
    base = 16;
    pos += 2;
  }
  // Catches an empty text as well as a lone sign or prefix such as "+" or "0x".
  if (pos >= text.size()) return Default;
  // Negative numbers reach one further, so that INT_MIN converts too.
  const qint64 limit = qint64(INT_MAX) + (negative ? 1 : 0);
  qint64 value = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = digitValue(text.at(pos), base);
    if (digit < 0) return Default;
    value = value * base + digit;
    // Checked after each digit, which keeps value small enough that the next multiplication cannot
    // overflow 64 bits.
    if (value > limit) return Default;
  }
  return int(negative ? -value : value);
}

#ifdef KORVEX_BUILD_DATE
QString buildDate() { return QStringLiteral(KORVEX_BUILD_DATE); }
#else
// Compiled outside the project's build: the compiler's date ("Mmm dd yyyy").
QString buildDate() {
  static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* date = __DATE__;
  const char* found = std::strstr(months, QByteArray(date, 3).constData());
  // Each name takes three letters, so the offset gives the number: "Mar" is found at 6, and 6 / 3
  // + 1 = 3.
  const int month = found ? int(found - months) / 3 + 1 : 0;
  // The compiler pads a one-digit day with a blank, which trimmed removes.
  const int day = QByteArray(date + 4, 2).trimmed().toInt();
  // Month and day are padded to two digits, because ReleaseRecord accepts only eight: "Mar  7
  // 2021" becomes "20210307".
  return QStringLiteral("%1%2%3")
      .arg(QLatin1String(date + 7, 4))
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'));
}
#endif

#ifdef KORVEX_VERSION_STRING
QString versionString() { return QStringLiteral(KORVEX_VERSION_STRING); }
#else
// The empty result makes VersionText fall back to the release text.
QString versionString() { return QString(); }
#endif

QString& applicationTitleOverride() {
  // Created on first use, so it is ready even if another file's static initialization asks for the
  // title.
  static QString title;
  return title;
}

}  // namespace

// Parts after the third are ignored, and a part converts as a whole or not at all: "1.2b.3" gives
// 1.0.3.
TVersionTriple ParseVersion(const QString& Text) {
  const QStringList parts = splitDelimited(Text, QLatin1Char('.'));
  TVersionTriple triple;
  if (parts.size() < 2) return triple;
  triple.Major = toIntDef(parts.at(0), 0);
  triple.Minor = toIntDef(parts.at(1), 0);
  if (parts.size() > 2) triple.Release = toIntDef(parts.at(2), 0);
  return triple;
}

QString VersionTripleText(const TVersionTriple& Triple) {
  return QStringLiteral("V%1.%2.%3").arg(Triple.Major).arg(Triple.Minor).arg(Triple.Release);
}

// Compares numbers, not text, and the first difference decides: 1.10.0 is higher than 1.9.5.
int CompareVersions(const TVersionTriple& A, const TVersionTriple& B) {
  if (A.Major != B.Major) return A.Major < B.Major ? -1 : 1;
  if (A.Minor != B.Minor) return A.Minor < B.Minor ? -1 : 1;
  if (A.Release != B.Release) return A.Release < B.Release ? -1 : 1;
  return 0;
}

QString BuildDateText() { return buildDate(); }

TReleaseRecord ReleaseRecord() {
  const QString date = buildDate();
  TReleaseRecord record;
  if (date.size() != 8) return record;
  // Checked digit by digit, since toInt would also accept signs and blanks. Only the shape is
  // tested, not whether month and day exist in the calendar.
  for (const QChar c : date)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return record;
  record.Year = date.left(4).toInt();
  record.Month = date.mid(4, 2).toInt();
  record.Day = date.mid(6, 2).toInt();
  return record;
}

QString GetProductName() { return QStringLiteral("Korvex Language Editor"); }

QString ReleaseText() {
  const TReleaseRecord record = ReleaseRecord();
  // The precision pads with zeros, so the length stays fixed and ShortReleaseText can cut off the
  // century by position; an all-zero record gives "0000.0000".
  return QString::asprintf("%4.4d.%2.2d%2.2d", record.Year, record.Month, record.Day);
}

QString ShortReleaseText() { return ReleaseText().mid(2); }

QString ProductTitle(const QString& Name) {
  return (Name.isEmpty() ? GetProductName() : Name) + QStringLiteral(" R") + ReleaseText();
}

QString VersionText(bool Long) {
  const QString version = versionString();
  if (version.isEmpty()) return QStringLiteral("R") + ReleaseText();
  if (Long) return QStringLiteral("V%1 (Build: %2)").arg(version, ShortReleaseText());
  return QStringLiteral("V%1").arg(version);
}

QString ApplicationTitle() {
  // An empty override means none is set, which is how SetApplicationTitle with an empty Title
  // brings the product name back.
  const QString& title = applicationTitleOverride();
  return title.isEmpty() ? GetProductName() : title;
}

void SetApplicationTitle(const QString& Title) { applicationTitleOverride() = Title; }
