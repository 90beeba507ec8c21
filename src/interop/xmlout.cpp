/*
 * Builds an indented XML document by appending to FText, with FOpen as the stack of elements still
 * open. Open and Close write tags on lines of their own, and Element writes a whole element on one
 * line. Where white space counts, BeginInline, any number of Text and Inline calls, and EndInline
 * keep everything on a single line. Each Open or BeginInline needs its closing call, as that takes
 * the name from the stack.
 */
#include "interop/xmlout.h"

TXmlOut::TXmlOut() : FText(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) {}

QString TXmlOut::Escape(const QString& AText, bool AAttribute) {
  QString out;
  out.reserve(AText.size());
  for (const QChar c : AText) {
    switch (c.unicode()) {
      case '&':
        out += QStringLiteral("&amp;");
        break;
      case '<':
        out += QStringLiteral("&lt;");
        break;
      case '>':
        out += QStringLiteral("&gt;");
        break;
      case '"':
        if (AAttribute)
          out += QStringLiteral("&quot;");
        else
          out += c;
        break;
      // XML parsers turn a raw line break or tab in an attribute into a blank, so there both are
      // written as character references. A carriage return is written that way everywhere, since
      // parsers would otherwise turn it into a line feed.
      case '\n':
        if (AAttribute)
          out += QStringLiteral("&#10;");
        else
          out += c;
        break;
      case '\t':
        if (AAttribute)
          out += QStringLiteral("&#9;");
        else
          out += c;
        break;
      case '\r':
        out += QStringLiteral("&#13;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Leaves the tag without its closing bracket, so the caller can end it as an opening or an empty
// element.
QString TXmlOut::tag(const QString& AName, const TAttributes& AAttributes) const {
  QString t = QLatin1Char('<') + AName;
  for (const auto& [name, value] : AAttributes) t += QStringLiteral(" %1=\"%2\"").arg(name, Escape(value, true));
  return t;
}

void TXmlOut::indent() { FText += QString(FOpen.size() * 2, QLatin1Char(' ')); }

void TXmlOut::Open(const QString& AName, const TAttributes& AAttributes) {
  indent();
  FText += tag(AName, AAttributes) + QStringLiteral(">\n");
  FOpen.append(AName);
}

void TXmlOut::Close() {
  // Taken off before indenting, so the end tag lines up with its start tag, which was indented
  // before its name was pushed.
  const QString name = FOpen.takeLast();
  indent();
  FText += QStringLiteral("</%1>\n").arg(name);
}

void TXmlOut::Element(const QString& AName, const TAttributes& AAttributes, const QString& AText) {
  indent();
  if (AText.isEmpty())
    FText += tag(AName, AAttributes) + QStringLiteral("/>\n");
  else
    FText += tag(AName, AAttributes) + QLatin1Char('>') + Escape(AText, false) + QStringLiteral("</%1>\n").arg(AName);
}

void TXmlOut::BeginInline(const QString& AName, const TAttributes& AAttributes) {
  indent();
  FText += tag(AName, AAttributes) + QLatin1Char('>');
  FOpen.append(AName);
}

void TXmlOut::Text(const QString& AText) { FText += Escape(AText, false); }

void TXmlOut::Inline(const QString& AName, const TAttributes& AAttributes, const QString& AText, bool ASelfClosing) {
  if (ASelfClosing)
    FText += tag(AName, AAttributes) + QStringLiteral("/>");
  else
    FText += tag(AName, AAttributes) + QLatin1Char('>') + Escape(AText, false) + QStringLiteral("</%1>").arg(AName);
}

// Does not indent, because blanks before the end tag would become part of the text.
void TXmlOut::EndInline() { FText += QStringLiteral("</%1>\n").arg(FOpen.takeLast()); }
