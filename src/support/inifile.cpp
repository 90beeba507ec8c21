#include "support/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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
  QString text;
  TIniEncoding encoding = ieUtf8;
  if (Data.startsWith("\xEF\xBB\xBF")) {
    encoding = ieUtf8Bom;
    text = QString::fromUtf8(Data.mid(3));
  } else if (Data.startsWith("\xFF\xFE")) {
    encoding = ieUtf16LE;
    text = QStringDecoder(QStringDecoder::Utf16LE).decode(Data.mid(2));
  } else if (Data.startsWith("\xFE\xFF")) {
    encoding = ieUtf16BE;
    text = QStringDecoder(QStringDecoder::Utf16BE).decode(Data.mid(2));
  } else {
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(Data);
    // Not UTF-8: an ANSI file from Windows. Latin-1 maps every byte to one
    // character and back, so the lines the program leaves alone survive exactly.
    if (utf8.hasError()) {
      encoding = ieLatin1;
      text = QString::fromLatin1(Data);
    }
  }
  LoadFromText(text);
  FEncoding = encoding;
}

void TIniFile::LoadFromText(const QString& Text) {
  clear();
  qsizetype start = 0;
  const QChar* data = Text.constData();
  const qsizetype len = Text.size();
  if (len > 0 && data[0] == QChar(0xFEFF)) {
    FEncoding = ieUtf8Bom;
    start = 1;
  }
  bool eolSeen = false;
  qsizetype pos = start;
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

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  const QString section = trimBlanks(Section);
  const QString ident = trimBlanks(Ident);
  if (section.isEmpty() || ident.isEmpty()) return;
  const QString value = withoutLineBreaks(Value);
  int header = 0;
  int end = 0;
  if (!findSection(section, &header, &end)) {
    ensureLastLineEnded();
    FLines.push_back(parseLine(QLatin1Char('[') + section + QLatin1Char(']'), FLineEnd));
    FLines.push_back(parseLine(ident + QLatin1Char('=') + value, FLineEnd));
    return;
  }
  const int found = findKey(header, end, ident);
  if (found >= 0) {
    TIniLine& line = FLines[found];
    line.Text = line.Text.left(line.ValuePos) + value;
    return;
  }
  // Blank lines at the end of a section separate it from the next one; keep them there.
  int insert = end;
  while (insert - 1 > header && trimBlanks(FLines[insert - 1].Text).isEmpty()) --insert;
  if (FLines[insert - 1].Eol.isEmpty()) FLines[insert - 1].Eol = FLineEnd;
  FLines.insert(FLines.begin() + insert, parseLine(ident + QLatin1Char('=') + value, FLineEnd));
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
  for (const TIniLine& line : FLines) text += line.Text + line.Eol;
  return text;
}

QByteArray TIniFile::ToBytes() const {
  const QString text = ToText();
  switch (FEncoding) {
    case ieUtf8: return text.toUtf8();
    case ieUtf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case ieUtf16LE: return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
    case ieUtf16BE: return QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
    case ieLatin1: return text.toLatin1();
  }
  return text.toUtf8();
}

bool TIniFile::SaveToFile(const QString& FileName, QString* errorText) const {
  if (FileName.isEmpty()) {
    if (errorText) *errorText = QStringLiteral("Unable to write INI text: no file name given.");
    return false;
  }
  const QByteArray bytes = ToBytes();
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) {
    if (errorText) *errorText = writeError(FileName, file.errorString());
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    if (errorText) *errorText = writeError(FileName, file.errorString());
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    // Qt gives no text of its own when the finished copy cannot be renamed over the file.
    if (errorText)
      *errorText = writeError(FileName, file.error() == QFileDevice::RenameError
                                            ? QStringLiteral("the new content could not replace the file")
                                            : file.errorString());
    return false;
  }
  return true;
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
  ini.WriteString(Section, Ident, Value);
  return ini.UpdateFile(errorText);
}
