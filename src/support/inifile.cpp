#include "support/inifile.h"

#include "support/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Only blanks and tabs, as the profile functions trim; other white space is data.
QString trimBlanks(const QString& s) {
  int first = 0;
  int last = int(s.size());
  while (first < last && isBlank(s.at(first))) ++first;
  while (last > first && isBlank(s.at(last - 1))) --last;
  return s.mid(first, last - first);
}

bool sameAsciiNoCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a.at(i).unicode();
    char16_t y = b.at(i).unicode();
    if (x >= 'A' && x <= 'Z') x = char16_t(x + ('a' - 'A'));
    if (y >= 'A' && y <= 'Z') y = char16_t(y + ('a' - 'A'));
    if (x != y) return false;
  }
  return true;
}

bool containsNoCase(const QStringList& list, const QString& name) {
  for (const QString& entry : list)
    if (sameAsciiNoCase(entry, name)) return true;
  return false;
}

QString withoutLineBreaks(QString value) {
  value.replace(QLatin1String("\r\n"), QLatin1String(" "));
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return value;
}

// Bytes 0x80 to 0x9F of Windows-1252. The five bytes the code page leaves
// undefined stand for the C1 controls of the same number, as Windows reads
// them, so every byte has its own character and comes back as itself.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of c, or -1 when the code page has none.
int cp1252Byte(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  const auto* found = std::find(std::begin(kCp1252High), std::end(kCp1252High), u);
  return found == std::end(kCp1252High) ? -1 : 0x80 + int(found - std::begin(kCp1252High));
}

QString fromCp1252(const QByteArray& bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes.at(i));
    text[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

QByteArray toCp1252(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int b = cp1252Byte(text.at(i));
    bytes[i] = char(b < 0 ? '?' : b);  // not reached: WriteString refuses such characters
  }
  return bytes;
}

// Code units taken as they are, unpaired surrogates too, so they write back unchanged.
QString fromUtf16(const QByteArray& bytes, bool bigEndian) {
  QString text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes.at(2 * i));
    const auto second = static_cast<unsigned char>(bytes.at(2 * i + 1));
    text[i] = QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
  }
  return text;
}

QByteArray toUtf16(const QString& text, bool bigEndian) {
  QByteArray bytes(2 * text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text.at(i).unicode();
    bytes[2 * i] = char(bigEndian ? u >> 8 : u & 0xFF);
    bytes[2 * i + 1] = char(bigEndian ? u & 0xFF : u >> 8);
  }
  return bytes;
}

// Invalid and cut-off sequences do not come back as the same bytes.
// Well-formed UTF-8, a leading EF BB BF included (QString::fromUtf8 would
// drop it, and a line starting with it would count as not UTF-8).
bool isUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError() && text.toUtf8() == bytes;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString writeError(const QString& fileName, const QString& reason) {
  return QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

}  // namespace

TIniFile::TIniLine TIniFile::parseLine(const QString& Text, const QString& Eol) {
  TIniLine line;
  line.Text = Text;
  line.Eol = Eol;
  int i = 0;
  const int len = int(Text.size());
  while (i < len && isBlank(Text.at(i))) ++i;
  if (i == len) return line;
  const QChar c = Text.at(i);
  if (c == QLatin1Char(';') || c == QLatin1Char('#')) return line;
  if (c == QLatin1Char('[')) {
    int close = int(Text.indexOf(QLatin1Char(']'), i + 1));
    if (close < 0) close = len;
    line.Kind = lkSection;
    line.Name = trimBlanks(Text.mid(i + 1, close - i - 1));
    return line;
  }
  const int eq = int(Text.indexOf(QLatin1Char('='), i));
  if (eq < 0) return line;
  line.Name = trimBlanks(Text.mid(i, eq - i));
  if (line.Name.isEmpty()) return line;
  line.Kind = lkKey;
  int v = eq + 1;
  while (v < len && isBlank(Text.at(v))) ++v;
  line.ValuePos = v;
  return line;
}

void TIniFile::clear() {
  FLines.clear();
  FEncoding = ieUtf8;
  FPrefix.clear();
  FSuffix.clear();
  FLineEnd = QStringLiteral("\r\n");
}

bool TIniFile::LoadFromFile(const QString& FileName, QString* errorText) {
  FFileName = FileName;
  clear();
  QFile file(FileName);
  if (!file.exists()) {
    if (errorText) *errorText = QStringLiteral("File \"%1\" not found.").arg(QDir::toNativeSeparators(FileName));
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    if (errorText)
      *errorText = QStringLiteral("Unable to read %1: %2").arg(QDir::toNativeSeparators(FileName), file.errorString());
    return false;
  }
  LoadFromBytes(file.readAll());
  return true;
}

void TIniFile::LoadFromBytes(const QByteArray& Data) {
  clear();
  QByteArray bom;
  if (Data.startsWith(kUtf8Bom)) {
    FEncoding = ieUtf8Bom;
    bom = kUtf8Bom;
  } else if (Data.startsWith("\xFF\xFE")) {
    FEncoding = ieUtf16LE;
    bom = "\xFF\xFE";
  } else if (Data.startsWith("\xFE\xFF")) {
    FEncoding = ieUtf16BE;
    bom = "\xFE\xFF";
  }
  // Tools that add a BOM without looking leave it twice; the repeats belong to
  // the BOM, not to the first line, so its section header is still found.
  qsizetype start = 0;
  while (!bom.isEmpty() && Data.indexOf(bom, start) == start) start += bom.size();
  FPrefix = Data.left(start);
  QByteArray body = Data.mid(start);
  QString text;
  if (FEncoding == ieUtf16LE || FEncoding == ieUtf16BE) {
    if (body.size() % 2 != 0) {
      FSuffix = body.right(1);
      body.chop(1);
    }
    text = fromUtf16(body, FEncoding == ieUtf16BE);
  } else {
    // Not UTF-8: an ANSI file from Windows, BOM or not. Windows-1252 gives
    // every byte a character of its own, so untouched lines write back exactly.
    if (isUtf8(body)) {
      text = QString::fromUtf8(body);
    } else {
      FEncoding = ieAnsi;
      text = fromCp1252(body);
    }
  }
  splitLines(text);
}

void TIniFile::LoadFromText(const QString& Text) {
  clear();
  qsizetype start = 0;
  while (start < Text.size() && Text.at(start) == QChar(0xFEFF)) {
    FEncoding = ieUtf8Bom;
    FPrefix += kUtf8Bom;
    ++start;
  }
  splitLines(Text.mid(start));
}

void TIniFile::splitLines(const QString& Text) {
  const QChar* data = Text.constData();
  const qsizetype len = Text.size();
  bool eolSeen = false;
  qsizetype pos = 0;
  while (pos < len) {
    qsizetype end = pos;
    while (end < len && data[end] != QLatin1Char('\n') && data[end] != QLatin1Char('\r')) ++end;
    QString eol;
    if (end < len) {
      const bool crlf = data[end] == QLatin1Char('\r') && end + 1 < len && data[end + 1] == QLatin1Char('\n');
      eol = Text.mid(end, crlf ? 2 : 1);
    }
    if (!eolSeen && !eol.isEmpty()) {
      FLineEnd = eol;
      eolSeen = true;
    }
    FLines.push_back(parseLine(Text.mid(pos, end - pos), eol));
    pos = end + eol.size();
  }
}

bool TIniFile::findSection(const QString& Section, int* Header, int* End) const {
  const QString name = trimBlanks(Section);
  const int count = int(FLines.size());
  for (int i = 0; i < count; ++i) {
    if (FLines[i].Kind != lkSection || !sameAsciiNoCase(FLines[i].Name, name)) continue;
    int end = i + 1;
    while (end < count && FLines[end].Kind != lkSection) ++end;
    *Header = i;
    *End = end;
    return true;
  }
  return false;
}

int TIniFile::findKey(int Header, int End, const QString& Ident) const {
  const QString name = trimBlanks(Ident);
  if (name.isEmpty()) return -1;
  for (int i = Header + 1; i < End; ++i)
    if (FLines[i].Kind == lkKey && sameAsciiNoCase(FLines[i].Name, name)) return i;
  return -1;
}

QString TIniFile::lineValue(const TIniLine& Line) const {
  QString value = trimBlanks(Line.Text.mid(Line.ValuePos));
  if (value.size() >= 2) {
    const QChar first = value.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
      value = value.mid(1, value.size() - 2);
  }
  return value;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
  int header = 0;
  int end = 0;
  if (!findSection(Section, &header, &end)) return Default;
  const int line = findKey(header, end, Ident);
  return line < 0 ? Default : lineValue(FLines[line]);
}

void TIniFile::ensureLastLineEnded() {
  if (!FLines.empty() && FLines.back().Eol.isEmpty()) FLines.back().Eol = FLineEnd;
}

// An ANSI file is read as ANSI while one of its lines is not UTF-8. A line
// written in it must read back as written without touching the other lines'
// bytes (rewriting them all as UTF-8 would, and a '?' would lose characters):
// while another line keeps the file ANSI, the new line goes in Windows-1252 and
// a character outside it is refused; when the new line was the last one that
// is not UTF-8 and is not one again in Windows-1252, it goes in UTF-8 and the
// file is UTF-8 from then on — when the other lines are ASCII, which reads the
// same either way; otherwise they would read differently, and it is refused.
bool TIniFile::makeRoomFor(const QString& NewText, int ChangedLine, QString* errorText) {
  if (FEncoding != ieAnsi) return true;
  const auto bad = std::find_if(NewText.begin(), NewText.end(), [](QChar c) { return cp1252Byte(c) < 0; });
  bool othersUtf8 = true;
  bool othersAscii = true;
  for (int i = 0; i < int(FLines.size()) && othersUtf8; ++i) {
    if (i == ChangedLine) continue;
    const QByteArray bytes = toCp1252(FLines[i].Text);
    othersUtf8 = isUtf8(bytes);
    othersAscii = othersAscii && std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
  }
  if (othersUtf8) {
    if (bad == NewText.end() && !isUtf8(toCp1252(NewText))) return true;
    // The file turns UTF-8: only ASCII lines read the same in both encodings.
    if (!othersAscii) {
      if (errorText)
        *errorText = QStringLiteral("the file is ANSI (Windows-1252) and this value would change how its other "
                                    "lines read");
      return false;
    }
    FEncoding = FPrefix.isEmpty() ? ieUtf8 : ieUtf8Bom;
    return true;
  }
  if (bad == NewText.end()) return true;
  const qsizetype at = bad - NewText.begin();
  const bool pair = bad->isHighSurrogate() && at + 1 < NewText.size() && NewText.at(at + 1).isLowSurrogate();
  const char32_t code = pair ? QChar::surrogateToUcs4(*bad, NewText.at(at + 1)) : bad->unicode();
  if (errorText)
    *errorText = QStringLiteral("the file is ANSI (Windows-1252) and cannot hold the character \"%1\" (U+%2)")
                     .arg(NewText.mid(at, pair ? 2 : 1), QString::number(code, 16).toUpper().rightJustified(4, u'0'));
  return false;
}

bool TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value, QString* errorText) {
  const QString section = trimBlanks(Section);
  const QString ident = trimBlanks(Ident);
  if (section.isEmpty() || ident.isEmpty()) {
    if (errorText) *errorText = QStringLiteral("no section or key name given");
    return false;
  }
  const QString value = withoutLineBreaks(Value);
  int header = 0;
  int end = 0;
  const bool sectionFound = findSection(section, &header, &end);
  const int found = sectionFound ? findKey(header, end, ident) : -1;
  const QString keyLine = ident + QLatin1Char('=') + value;
  const QString newText = !sectionFound ? QLatin1Char('[') + section + QStringLiteral("]\n") + keyLine
                          : found >= 0  ? FLines[found].Text.left(FLines[found].ValuePos) + value
                                        : keyLine;
  if (!makeRoomFor(newText, found, errorText)) return false;
  if (!sectionFound) {
    ensureLastLineEnded();
    FLines.push_back(parseLine(QLatin1Char('[') + section + QLatin1Char(']'), FLineEnd));
    FLines.push_back(parseLine(keyLine, FLineEnd));
    return true;
  }
  if (found >= 0) {
    TIniLine& line = FLines[found];
    line.Text = line.Text.left(line.ValuePos) + value;
    return true;
  }
  // Blank lines at the end of a section separate it from the next one; keep them there.
  int insert = end;
  while (insert - 1 > header && trimBlanks(FLines[insert - 1].Text).isEmpty()) --insert;
  if (FLines[insert - 1].Eol.isEmpty()) FLines[insert - 1].Eol = FLineEnd;
  FLines.insert(FLines.begin() + insert, parseLine(keyLine, FLineEnd));
  return true;
}

bool TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  int header = 0;
  int end = 0;
  if (!findSection(Section, &header, &end)) return false;
  bool removed = false;
  for (int line = findKey(header, end, Ident); line >= 0; line = findKey(header, end, Ident)) {
    FLines.erase(FLines.begin() + line);
    --end;
    removed = true;
  }
  return removed;
}

bool TIniFile::SectionExists(const QString& Section) const {
  int header = 0;
  int end = 0;
  return findSection(Section, &header, &end);
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
  int header = 0;
  int end = 0;
  return findSection(Section, &header, &end) && findKey(header, end, Ident) >= 0;
}

QStringList TIniFile::ReadSection(const QString& Section) const {
  QStringList keys;
  for (const auto& pair : ReadSectionValues(Section)) keys << pair.first;
  return keys;
}

QList<QPair<QString, QString>> TIniFile::ReadSectionValues(const QString& Section) const {
  QList<QPair<QString, QString>> values;
  int header = 0;
  int end = 0;
  if (!findSection(Section, &header, &end)) return values;
  QStringList seen;
  for (int i = header + 1; i < end; ++i) {
    const TIniLine& line = FLines[i];
    if (line.Kind != lkKey || containsNoCase(seen, line.Name)) continue;
    seen << line.Name;
    values.append({line.Name, lineValue(line)});
  }
  return values;
}

QStringList TIniFile::Sections() const {
  QStringList names;
  for (const TIniLine& line : FLines)
    if (line.Kind == lkSection && !containsNoCase(names, line.Name)) names << line.Name;
  return names;
}

QString TIniFile::ToText() const {
  QString text;
  const std::size_t n = FLines.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TIniLine& line = FLines[i];
    text += line.Text;
    // A file as read never has a lone CR right before an empty LF line (the
    // two would be one CR LF), but an edit can bring them together. Written as
    // they are, the blank line would vanish on the next read; the CR becomes
    // CR LF instead, so every line reads back as a line of its own.
    if (line.Eol == QLatin1String("\r") && i + 1 < n && FLines[i + 1].Text.isEmpty() &&
        FLines[i + 1].Eol.startsWith(QLatin1Char('\n')))
      text += QLatin1String("\r\n");
    else
      text += line.Eol;
  }
  return text;
}

QByteArray TIniFile::ToBytes() const {
  const QString text = ToText();
  QByteArray body;
  switch (FEncoding) {
    case ieUtf8:
    case ieUtf8Bom:
      body = text.toUtf8();
      break;
    case ieUtf16LE:
      body = toUtf16(text, false);
      break;
    case ieUtf16BE:
      body = toUtf16(text, true);
      break;
    case ieAnsi:
      body = toCp1252(text);
      break;
  }
  return FPrefix + body + FSuffix;
}

bool TIniFile::SaveToFile(const QString& FileName, QString* errorText) const {
  if (FileName.isEmpty()) {
    if (errorText) *errorText = QStringLiteral("Unable to write INI text: no file name given.");
    return false;
  }
  QString reason;
  if (SaveFileAtomically(FileName, ToBytes(), reason) == srSaved) return true;
  if (errorText) *errorText = writeError(FileName, reason);
  return false;
}

bool TIniFile::UpdateFile(QString* errorText) const { return SaveToFile(FFileName, errorText); }

QString ReadIniString(const QString& FileName, const QString& Section, const QString& Ident,
                      const QString& Default) {
  TIniFile ini;
  const QString value = ini.LoadFromFile(FileName) ? ini.ReadString(Section, Ident, Default) : Default;
  return value.left(kMaxIniStringLength);
}

bool WriteIniString(const QString& FileName, const QString& Section, const QString& Ident,
                    const QString& Value, QString* errorText) {
  TIniFile ini;
  QString readError;
  // A file that exists but cannot be read must not be replaced by a one-line file.
  if (!ini.LoadFromFile(FileName, &readError) && QFileInfo::exists(FileName)) {
    if (errorText) *errorText = readError;
    return false;
  }
  QString reason;
  if (!ini.WriteString(Section, Ident, Value, &reason)) {
    if (errorText) *errorText = writeError(FileName, reason);
    return false;
  }
  return ini.UpdateFile(errorText);
}
