// Export of a file's constants ("*" items) with their resolved English texts
// as a Pascal unit of string constants.

#include "language/language.h"

#include "support/exceptions.h"
#include "support/savefile.h"

namespace {

bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }
bool isBreakChar(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('\t'); }

// Word wrap as the classic run-time library does it: a line longer than
// AMaxCol breaks after its last blank, hyphen or tab within reach, never inside
// a quoted part; existing line breaks stay.
QString wrapText(const QString& ALine, int AMaxCol) {
  const QString breakStr = QStringLiteral("\r\n");
  const int len = int(ALine.size());
  auto at = [&](int pos) { return ALine[pos - 1]; };  // 1-based, as the algorithm is stated
  int col = 1, pos = 1, linePos = 1, breakPos = 0;
  QChar quote;
  bool existingBreak = false;
  QString result;
  while (pos <= len) {
    const QChar cur = at(pos);
    if (cur == breakStr[0]) {
      if (quote.isNull()) {
        existingBreak = ALine.mid(pos - 1, breakStr.size()) == breakStr;
        if (existingBreak) {
          pos += int(breakStr.size()) - 1;
          breakPos = pos;
        }
      }
    } else if (isBreakChar(cur)) {
      if (quote.isNull()) breakPos = pos;
    } else if (isQuote(cur)) {
      if (cur == quote) quote = QChar();
      else if (quote.isNull()) quote = cur;
    }
    ++pos;
    ++col;
    if (quote.isNull() && (existingBreak || (col > AMaxCol && breakPos > linePos))) {
      col = pos - breakPos;
      result += ALine.mid(linePos - 1, breakPos - linePos + 1);
      if (!isQuote(cur))
        while (pos <= len) {
          if (isBreakChar(at(pos))) ++pos;
          else if (ALine.mid(pos - 1, 2) == breakStr) pos += 2;
          else break;
        }
      if (!existingBreak && pos < len) result += breakStr;
      ++breakPos;
      linePos = breakPos;
      existingBreak = false;
    }
  }
  result += ALine.mid(linePos - 1);
  return result;
}

// Lines of a text as a string list takes them: CR LF, CR or LF end a line;
// a final line break adds no empty line.
QStringList textLines(const QString& AText) {
  if (AText.isEmpty()) return {};
  QString t = AText;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  return t.split(QLatin1Char('\n'));
}

QString quoted(const QString& s) {
  QString q = s;
  q.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

void appendConstant(QStringList& out, const QString& AName, const QString& AText) {
  QStringList lines = textLines(AText);
  for (int i = 0; i + 1 < lines.size(); ++i) lines[i] += QLatin1String("\\n");
  lines = textLines(wrapText(lines.join(QLatin1String("\r\n")), 100));
  if (lines.isEmpty()) return;
  if (lines.size() == 1) {
    out.append(QStringLiteral("  %1 = %2;").arg(AName, quoted(lines[0])));
    return;
  }
  out.append(QStringLiteral("  %1 =").arg(AName));
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    QString crlf;
    if (line.endsWith(QLatin1String("\\n"), Qt::CaseInsensitive)) {
      line.chop(2);
      crlf = QStringLiteral("#13#10");
    }
    out.append(QStringLiteral("    %1%2%3").arg(quoted(line), crlf, i + 1 < lines.size() ? QStringLiteral(" +")
                                                                                       : QStringLiteral(";")));
  }
}

}  // namespace

void TLanguage::ExportAsPascal(const QString& AFileName) {
  const int width = GetMaxLenIndent();
  QStringList out;
  out << QStringLiteral("unit %1;").arg(FLoadID) << QStringLiteral("interface") << QStringLiteral("const");
  for (int i = 0; i < ItemCount(); ++i) {
    TLangItem* item = Item(i);
    if (!item->Name().startsWith(QLatin1Char('*'))) continue;
    appendConstant(out, item->Name().mid(1).leftJustified(width, QLatin1Char(' ')), item->ReferenceCaption());
  }
  out << QStringLiteral("implementation") << QStringLiteral("end.");

  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& line : out) bytes += line.toUtf8() + "\r\n";
  QString reason;
  if (SaveFileAtomically(AFileName, bytes, reason) != srSaved)
    throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, reason));
}
