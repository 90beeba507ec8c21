#include "persist/xmlnode.h"

#include "support/exceptions.h"

#include <cstring>

namespace {
const char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD
}

void toUtf8(const QString& s, std::string& out) {
  const qsizetype n = s.size();
  out.resize(std::size_t(n) * 3);
  char* d = out.data();
  const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
  const char16_t* e = p + n;
  while (p < e) {
    unsigned c = *p++;
    if (c < 0x80) {
      *d++ = char(c);
    } else if (c < 0x800) {
      *d++ = char(0xC0 | (c >> 6));
      *d++ = char(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c < 0xDC00 && p < e && *p >= 0xDC00 && *p < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
      *d++ = char(0xF0 | (c >> 18));
      *d++ = char(0x80 | ((c >> 12) & 0x3F));
      *d++ = char(0x80 | ((c >> 6) & 0x3F));
      *d++ = char(0x80 | (c & 0x3F));
    } else {
      if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // unpaired surrogate
      *d++ = char(0xE0 | (c >> 12));
      *d++ = char(0x80 | ((c >> 6) & 0x3F));
      *d++ = char(0x80 | (c & 0x3F));
    }
  }
  out.resize(std::size_t(d - out.data()));
}

namespace {
// Malformed UTF-8 as Qt's decoder reads it, each malformed sequence as
// U+FFFD; AReplaced grows by their number (the U+FFFD the bytes spell out
// themselves, EF BF BD, do not count).
QString decodeMalformed(const char* s, std::size_t n, std::size_t* AReplaced) {
  QString text = QString::fromUtf8(s, qsizetype(n));
  if (AReplaced) {
    std::size_t marks = 0;
    for (const QChar c : text) marks += c.unicode() == 0xFFFD ? 1 : 0;
    std::size_t spelled = 0;
    const char* const end = s + n;
    for (const char* p = s; p < end;) {
      const void* found = memmem(p, std::size_t(end - p), kReplacementUtf8, 3);
      if (!found) break;
      ++spelled;
      p = static_cast<const char*>(found) + 3;
    }
    if (marks > spelled) *AReplaced += marks - spelled;
  }
  return text;
}
}  // namespace

QString fromUtf8Exact(const char* s, std::size_t n, std::size_t* AReplaced) {
  // Count the UTF-16 units first, so the string gets exactly its size: a
  // decoder that guesses from the byte count wastes up to two thirds of the
  // memory of every CJK caption. Anything but well-formed UTF-8 (overlong
  // forms, surrogates, code points above U+10FFFF, stray or missing
  // continuation bytes) goes to Qt's decoder, which makes it U+FFFD.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  const unsigned char* e = p + n;
  std::size_t units = 0;
  for (const unsigned char* q = p; q < e; ++q) {
    const unsigned char c = *q;
    if (c < 0x80 || c >= 0xC0) ++units;
    if (c >= 0xF0) ++units;  // a surrogate pair
  }
  QString out(qsizetype(units), Qt::Uninitialized);
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  char16_t* const dEnd = d + units;
  // The smallest code point of each sequence length: below it the form is overlong.
  static const unsigned kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  while (p < e) {
    unsigned c = *p;
    std::size_t len = c < 0x80 ? 1 : c < 0xC0 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 0;
    if (len == 0 || std::size_t(e - p) < len) return decodeMalformed(s, n, AReplaced);
    if (len == 1) {
      if (d == dEnd) return decodeMalformed(s, n, AReplaced);
      *d++ = char16_t(c);
      ++p;
      continue;
    }
    c &= 0xFFu >> (len + 1);
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[k] & 0xC0) != 0x80) return decodeMalformed(s, n, AReplaced);
      c = (c << 6) | (p[k] & 0x3F);
    }
    if (c < kMinimum[len] || (c >= 0xD800 && c < 0xE000)) return decodeMalformed(s, n, AReplaced);
    p += len;
    if (c >= 0x10000) {
      if (c > 0x10FFFF || dEnd - d < 2) return decodeMalformed(s, n, AReplaced);
      c -= 0x10000;
      *d++ = char16_t(0xD800 + (c >> 10));
      *d++ = char16_t(0xDC00 + (c & 0x3FF));
    } else {
      if (d == dEnd) return decodeMalformed(s, n, AReplaced);
      *d++ = char16_t(c);
    }
  }
  return d == dEnd ? out : decodeMalformed(s, n, AReplaced);
}

QString documentText(const char* s, std::size_t n, std::size_t* AReplaced) {
  // Only a byte below 0x20 or an EF lead can start such a character; most
  // values have neither, and they cost this one pass over their bytes.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  unsigned odd = 0;
  for (std::size_t i = 0; i < n; ++i) odd |= unsigned(p[i] < 0x20) | unsigned(p[i] == 0xEF);
  QString text = fromUtf8Exact(s, n, AReplaced);
  if (!odd) return text;
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
      c = QChar(QChar::ReplacementCharacter);
  }
  return text;
}

void TXNode::SetText(std::string_view AText) const {
  // pugixml's strings end at a NUL: it is stored as U+FFFD (see kEscape).
  std::string copy;
  if (std::memchr(AText.data(), 0, AText.size())) {
    copy.reserve(AText.size() + 8);
    for (const char c : AText) {
      if (c) copy += c;
      else copy += kReplacementUtf8;
    }
    AText = copy;
  }
  if (Attr) {
    pugi::xml_attribute a = Attr;
    a.set_value(AText.data(), AText.size());
  } else if (Elem) {
    Elem.text().set(AText.data(), AText.size());
  }
}

void RaiseInvalidNodeName(std::string_view APath) {
  throw Exception(QStringLiteral("Invalid XML node name \"%1\".")
                      .arg(QString::fromUtf8(APath.data(), qsizetype(APath.size()))));
}

namespace {

pugi::xml_node childByName(pugi::xml_node ANode, std::string_view AName) {
  for (pugi::xml_node c = ANode.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const char* n = c.name();
    if (std::strlen(n) == AName.size() && std::memcmp(n, AName.data(), AName.size()) == 0) return c;
  }
  return {};
}

pugi::xml_attribute attributeByName(pugi::xml_node ANode, std::string_view AName) {
  for (pugi::xml_attribute a = ANode.first_attribute(); a; a = a.next_attribute()) {
    const char* n = a.name();
    if (std::strlen(n) == AName.size() && std::memcmp(n, AName.data(), AName.size()) == 0) return a;
  }
  return {};
}

pugi::xml_node appendElement(pugi::xml_node ANode, std::string_view AName) {
  pugi::xml_node n = ANode.append_child(pugi::node_element);
  n.set_name(std::string(AName).c_str());
  return n;
}

}  // namespace

TXNode FindNodePath(pugi::xml_node ANode, std::string_view APath, bool ACreate, bool AForceNew) {
  if (!ANode || APath.empty() || APath == ".") return TXNode(ANode);
  pugi::xml_node node = ANode;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = APath.find('/', start);
    if (slash == std::string_view::npos) break;
    const std::string_view seg = APath.substr(start, slash - start);
    pugi::xml_node next = childByName(node, seg);
    if (!next) {
      if (!ACreate) return {};
      next = appendElement(node, seg);
    }
    node = next;
    start = slash + 1;
  }
  const std::string_view last = APath.substr(start);
  if (last.empty()) RaiseInvalidNodeName(APath);
  if (last.front() == '@') {
    const std::string_view name = last.substr(1);
    pugi::xml_attribute a;
    if (!AForceNew) a = attributeByName(node, name);
    if (!a && ACreate) a = node.append_attribute(std::string(name).c_str());
    return a ? TXNode(node, a) : TXNode();
  }
  if (AForceNew) return TXNode(appendElement(node, last));
  pugi::xml_node c = childByName(node, last);
  if (!c && ACreate) c = appendElement(node, last);
  return c ? TXNode(c) : TXNode();
}

TXNode FindNodePath(pugi::xml_node ANode, const QString& APath, bool ACreate, bool AForceNew) {
  const QByteArray p = APath.toUtf8();
  return FindNodePath(ANode, std::string_view(p.constData(), std::size_t(p.size())), ACreate, AForceNew);
}

bool GetNodeText(pugi::xml_node ANode, const QString& APath, QString& AText) {
  AText.clear();
  const int slash = int(APath.lastIndexOf(QLatin1Char('/')));
  const QString prefix = slash < 0 ? QString() : APath.left(slash);
  QString name = slash < 0 ? APath : APath.mid(slash + 1);
  const TXNode node = prefix.isEmpty() ? TXNode(ANode) : FindNodePath(ANode, prefix, false);
  if (node.IsNull() || name.isEmpty() || !node.IsElement()) return false;
  if (name.startsWith(QLatin1Char('.'))) {
    AText = documentText(node.Elem.text().get());
    return true;
  }
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  const QByteArray n = name.toUtf8();
  if (pugi::xml_attribute a = node.Elem.attribute(n.constData())) {
    AText = documentText(a.value());
    return true;
  }
  if (pugi::xml_node c = node.Elem.child(n.constData())) {
    for (pugi::xml_node t = c.first_child(); t; t = t.next_sibling())
      if (t.type() != pugi::node_pcdata && t.type() != pugi::node_cdata) return false;
    AText = documentText(c.text().get());
    return true;
  }
  return false;
}

QString GetNodeText(pugi::xml_node ANode, const QString& APath, const QString& ADefault) {
  QString text;
  return GetNodeText(ANode, APath, text) ? text : ADefault;
}

bool SetNodeText(pugi::xml_node ANode, const QString& APath, const QString& AText) {
  if (AText.isEmpty()) return true;
  const TXNode node = FindNodePath(ANode, APath, true);
  if (node.IsNull()) return false;
  std::string text;
  toUtf8(AText, text);
  node.SetText(text);
  return true;
}

QString VersionToText(std::uint16_t AVersion) {
  if (AVersion == 0) return QString();
  return QString::asprintf("%2.2X.%2.2X", unsigned(AVersion >> 8), unsigned(AVersion & 0xFF));
}

std::uint16_t TextToVersion(const QString& AText) {
  auto hex = [](const QString& s) -> unsigned {
    bool ok = false;
    const unsigned v = s.trimmed().toUInt(&ok, 16);
    return ok ? v : 0;
  };
  const int dot = int(AText.indexOf(QLatin1Char('.')));
  if (dot < 0) return std::uint16_t(hex(AText) & 0xFF);
  return std::uint16_t(((hex(AText.left(dot)) & 0xFF) << 8) | (hex(AText.mid(dot + 1)) & 0xFF));
}

namespace {

// Characters that need escaping: in attribute values & < > " CR LF TAB, in
// text only & < > CR.
//
// Characters XML 1.0 cannot carry are written as U+FFFD, so that every saved
// file is well-formed and loads back to exactly what the next save writes
// again (nothing after such a character is lost): NUL (in a document already
// replaced when the text enters it, as pugixml's strings end there), the other C0
// controls but TAB, LF and CR, U+FFFE and U+FFFF (EF BF BE/BF), and unpaired
// surrogates (replaced by toUtf8, as UTF-8 has no form for them).
struct EscapeTable {
  unsigned char attr[256] = {};
  unsigned char text[256] = {};
  EscapeTable() {
    for (unsigned char c : {'&', '<', '>', '"', '\r', '\n', '\t'}) attr[c] = 1;
    for (unsigned char c : {'&', '<', '>', '\r'}) text[c] = 1;
    for (unsigned c = 0; c < 0x20; ++c)
      if (c != '\t' && c != '\n' && c != '\r') attr[c] = text[c] = 1;
    attr[0xEF] = text[0xEF] = 1;
  }
};
const EscapeTable kEscape;

// True at EF BF BE and EF BF BF, the UTF-8 of U+FFFE and U+FFFF.
bool isNonCharacter(const char* s, const char* e) {
  return e - s >= 3 && static_cast<unsigned char>(s[1]) == 0xBF && (static_cast<unsigned char>(s[2]) & 0xFE) == 0xBE;
}

void appendEscaped(std::string& out, std::string_view text, const unsigned char* table) {
  const char* s = text.data();
  const char* const e = s + text.size();
  const char* run = s;
  for (; s < e; ++s) {
    const unsigned char c = static_cast<unsigned char>(*s);
    if (!table[c] || (c == 0xEF && !isNonCharacter(s, e))) continue;
    out.append(run, std::size_t(s - run));
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      case '\t': out += "&#9;"; break;
      case 0xEF:
        out += kReplacementUtf8;
        s += 2;
        break;
      default: out += kReplacementUtf8; break;  // a C0 control, NUL included
    }
    run = s + 1;
  }
  out.append(run, std::size_t(s - run));
}

void writeAttributes(pugi::xml_node n, std::string& out) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    out += ' ';
    out += a.name();
    out += "=\"";
    AppendEscapedAttribute(out, a.value());
    out += '"';
  }
}

class TXmlWriter {
public:
  TXmlWriter(std::string& out, bool format, const std::string& indent, bool started = false)
      : FOut(out), FFormat(format), FIndent(indent), FStarted(started) {}
  bool Started() const { return FStarted; }

  void node(pugi::xml_node n, int depth) {
    switch (n.type()) {
      case pugi::node_element: element(n, depth); break;
      case pugi::node_pcdata: AppendEscapedText(FOut, n.value()); break;
      case pugi::node_cdata:
        FOut += "<![CDATA[";
        FOut += n.value();
        FOut += "]]>";
        break;
      case pugi::node_comment:
        lineStart(depth);
        FOut += "<!--";
        FOut += n.value();
        FOut += "-->";
        break;
      case pugi::node_pi:
      case pugi::node_declaration:
        lineStart(depth);
        FOut += "<?";
        FOut += n.name();
        if (n.type() == pugi::node_declaration) writeAttributes(n, FOut);
        else if (*n.value()) (FOut += ' ') += n.value();
        FOut += "?>";
        break;
      case pugi::node_doctype:
        lineStart(depth);
        (FOut += "<!DOCTYPE ") += n.value();
        FOut += '>';
        break;
      default: break;
    }
  }

  void document(pugi::xml_node doc) {
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) node(c, 0);
    if (FFormat) FOut += "\r\n";
  }

private:
  void lineStart(int depth) {
    if (!FFormat) return;
    if (FStarted) FOut += "\r\n";
    FStarted = true;
    for (int i = 0; i < depth; ++i) FOut += FIndent;
  }

  void element(pugi::xml_node n, int depth) {
    lineStart(depth);
    FOut += '<';
    FOut += n.name();
    writeAttributes(n, FOut);
    pugi::xml_node first = n.first_child();
    if (!first) {
      FOut += "/>";
      return;
    }
    FOut += '>';
    bool hasText = false;
    for (pugi::xml_node c = first; c; c = c.next_sibling())
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) hasText = true;
    if (hasText) {
      // Text content stays on the element's line: added line breaks would change it.
      const bool saved = FFormat;
      FFormat = false;
      for (pugi::xml_node c = first; c; c = c.next_sibling()) node(c, 0);
      FFormat = saved;
    } else {
      for (pugi::xml_node c = first; c; c = c.next_sibling()) node(c, depth + 1);
      lineStart(depth);
    }
    FOut += "</";
    FOut += n.name();
    FOut += '>';
  }

  std::string& FOut;
  bool FFormat;
  const std::string& FIndent;
  bool FStarted;
};

}  // namespace

void AppendEscapedAttribute(std::string& AOut, std::string_view AValue) {
  appendEscaped(AOut, AValue, kEscape.attr);
}

void AppendEscapedText(std::string& AOut, std::string_view AText) {
  // Text of white space only would be dropped by the parser: its first
  // character goes as a reference, which keeps the text.
  std::size_t i = 0;
  while (i < AText.size() && (AText[i] == ' ' || AText[i] == '\t' || AText[i] == '\n')) ++i;
  if (i != 0 && i == AText.size()) {
    AOut += AText[0] == ' ' ? "&#32;" : AText[0] == '\t' ? "&#9;" : "&#10;";
    AText.remove_prefix(1);
  }
  appendEscaped(AOut, AText, kEscape.text);
}

void WriteXmlNode(pugi::xml_node ANode, std::string& AOut, bool AFormat, const std::string& AIndent, int ADepth,
                  bool& AStarted) {
  TXmlWriter w(AOut, AFormat, AIndent, AStarted);
  w.node(ANode, ADepth);
  AStarted = w.Started();
}

void WriteXmlText(pugi::xml_node ANode, std::string& AOut, bool AFormat, const std::string& AIndent) {
  TXmlWriter w(AOut, AFormat, AIndent);
  if (ANode.type() == pugi::node_document) w.document(ANode);
  else w.node(ANode, 0);
}

bool NestingWithin(pugi::xml_node ANode, int ALimit) {
  if (!ANode) return true;
  int depth = 0;
  pugi::xml_node n = ANode;
  for (;;) {
    if (pugi::xml_node c = n.first_child()) {
      if (++depth > ALimit) return false;
      n = c;
      continue;
    }
    while (n != ANode && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n == ANode) return true;
    n = n.next_sibling();
  }
}

QString NodeMarkup(pugi::xml_node ANode) {
  std::string out;
  WriteXmlText(ANode, out, false, std::string());
  return QString::fromStdString(out);
}
