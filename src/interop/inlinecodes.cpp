/*
 * Cuts a caption into plain text and protected codes, and converts its line breaks for exchange.
 * InlinePieces scans once from left to right; whatever is no complete code falls through to plain
 * text, so no character is lost. The break functions work separately on whole strings.
 */
#include "interop/inlinecodes.h"

#include "language/captionformat.h"

namespace {

// Text arrives one character at a time, so neighbouring text is joined into one piece; codes stay
// separate even when they touch.
void append(std::vector<TInlinePiece>& APieces, TInlineKind AKind, const QString& AText) {
  if (AKind == ikText && !APieces.empty() && APieces.back().Kind == ikText)
    APieces.back().Text += AText;
  else
    APieces.push_back({AKind, AText});
}

}  // namespace

std::vector<TInlinePiece> InlinePieces(const QString& ACaption, bool AHotKeys) {
  std::vector<TInlinePiece> pieces;
  if (IsReferenceTag(ACaption)) {
    pieces.push_back({ikReference, ACaption});
    return pieces;
  }
  static const QString open = QStringLiteral("<link>"), close = QStringLiteral("</link>");
  qsizetype i = 0;
  while (i < ACaption.size()) {
    const QChar c = ACaption[i];
    if (c == QLatin1Char('%')) {
      // Length 0 means no placeholder starts here, and the "%" ends up as text.
      if (const qsizetype n = PlaceholderLengthAt(ACaption, i)) {
        append(pieces, ikPlaceholder, ACaption.mid(i, n));
        i += n;
        continue;
      }
    } else if (c == QLatin1Char('<')) {
      for (const QString& tag : {open, close}) {
        if (QStringView(ACaption).mid(i, tag.size()).compare(tag, Qt::CaseInsensitive) == 0) {
          append(pieces, ikLink, ACaption.mid(i, tag.size()));
          i += tag.size();
          // Leaves the tag loop and skips the text append below, as i already stands behind the
          // tag.
          goto next;
        }
      }
    } else if (c == QLatin1Char('&') && AHotKeys && i + 1 < ACaption.size() && !ACaption[i + 1].isSpace()) {
      // "&&" is one piece, so its second "&" is not read as another marker; "&File" gives "&" and
      // "File".
      const qsizetype n = ACaption[i + 1] == QLatin1Char('&') ? 2 : 1;
      append(pieces, ikHotKey, ACaption.mid(i, n));
      i += n;
      continue;
    }
    append(pieces, ikText, QString(c));
    ++i;
  next:;
  }
  return pieces;
}

const char* InlineKindName(TInlineKind AKind) {
  switch (AKind) {
    case ikPlaceholder:
      return "x-korvex-placeholder";
    case ikLink:
      return "x-korvex-link";
    case ikHotKey:
      return "x-korvex-hotkey";
    case ikReference:
      return "x-korvex-reference";
    case ikText:
      break;
  }
  return "x-korvex-text";
}

QString ToExchangeBreaks(const QString& ACaption) {
  QString text = ACaption;
  // CR LF goes first, or the lone CR rule would turn each pair into two breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString FromExchangeBreaks(const QString& AText) {
  QString text = AText;
  // Everything is brought to LF first, so that a CR LF already present does not become CR CR LF.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
