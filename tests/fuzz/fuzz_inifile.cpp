// INI text from arbitrary bytes. Reading never crashes and every section and
// key reads the same way through each read function; one write (rewrite of a
// key, new key, new section or deleted key) changes only its own lines, reads
// back, and the bytes written load again to the same text.
//
// Input: the first byte chooses the edit and the value, the rest is the file.
// With KORVEX_FUZZ_INI_EXACT the bytes of an unedited file must come back
// exactly; the encodings the file may have are all stateless, so with that
// and the line checks below every untouched line keeps its bytes.

#include "fuzzsupport.h"

#include "support/inifile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct TValueCase {
  const char* Value;     // UTF-8
  const char* ReadBack;  // what ReadString then gives
};

const TValueCase kValues[] = {
    {"2.00", "2.00"},
    {"", ""},
    {"a b", "a b"},
    {"  padded\t ", "padded"},
    {"line\r\nbreak\rand\nmore", "line break and more"},
    {"\"quoted\"", "quoted"},
    {"'q", "'q"},
    {"\xC3\x84\xC3\x96\xC3\x9C \xE2\x82\xAC", "\xC3\x84\xC3\x96\xC3\x9C \xE2\x82\xAC"},
    {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"x=y;z", "x=y;z"},
};

// The text's lines with their line ends, split as the INI reader splits them.
QStringList lines(const QString& AText) {
  QStringList out;
  qsizetype pos = 0;
  const qsizetype len = AText.size();
  while (pos < len) {
    qsizetype end = pos;
    while (end < len && AText[end] != QLatin1Char('\n') && AText[end] != QLatin1Char('\r')) ++end;
    if (end < len) end += (AText[end] == QLatin1Char('\r') && end + 1 < len && AText[end + 1] == QLatin1Char('\n')) ? 2 : 1;
    out << AText.mid(pos, end - pos);
    pos = end;
  }
  return out;
}

// Lines that stay the same at the start and at the end of both texts.
qsizetype unchanged(const QStringList& A, const QStringList& B) {
  qsizetype p = 0;
  while (p < A.size() && p < B.size() && A[p] == B[p]) ++p;
  qsizetype q = 0;
  while (q < A.size() - p && q < B.size() - p && A[A.size() - 1 - q] == B[B.size() - 1 - q]) ++q;
  return p + q;
}

// A line written with CR LF where it had a lone CR: what an edit that puts an
// empty LF line right after it must do, or the two would read back as one.
bool crBecameCrLf(const QString& Before, const QString& After) {
  return Before.endsWith(QLatin1Char('\r')) && After == Before + QLatin1Char('\n');
}

// Every line of After is a line of Before, in order, unchanged (but for a
// lone CR that had to become CR LF).
bool isSubsequence(const QStringList& After, const QStringList& Before) {
  qsizetype k = 0;
  for (const QString& line : Before)
    if (k < After.size() && (After[k] == line || crBecameCrLf(line, After[k]))) ++k;
  return k == After.size();
}

QString describe(const QStringList& A, const QStringList& B) {
  return Visible(A.join(QString())) + QStringLiteral("\n----- became -----\n") + Visible(B.join(QString()));
}

// Every read function agrees on every section and key.
void readEverything(const TIniFile& AIni) {
  for (const QString& section : AIni.Sections()) {
    FuzzCheck(AIni.SectionExists(section), "a listed section exists", Visible(section));
    const auto values = AIni.ReadSectionValues(section);
    const QStringList keys = AIni.ReadSection(section);
    FuzzCheck(keys.size() == values.size(), "ReadSection and ReadSectionValues list the same keys", Visible(section));
    for (qsizetype i = 0; i < values.size(); ++i) {
      FuzzCheck(keys[i] == values[i].first, "ReadSection and ReadSectionValues list the same keys", Visible(keys[i]));
      FuzzCheck(AIni.ValueExists(section, keys[i]), "a listed key exists", Visible(section) + Visible(keys[i]));
      const QString value = AIni.ReadString(section, keys[i], QStringLiteral("\x01missing"));
      FuzzCheck(value == values[i].second, "ReadString gives the value ReadSectionValues lists",
                Visible(section) + QLatin1Char('/') + Visible(keys[i]) + QLatin1Char(' ') + Visible(value) +
                    QStringLiteral(" vs ") + Visible(values[i].second));
    }
  }
}

struct TTarget {
  QString Section;
  QString Ident;
};

// An existing key chosen by Pick, or a new key or section.
TTarget chooseTarget(const TIniFile& AIni, unsigned Pick, bool AExisting) {
  const QStringList sections = AIni.Sections();
  if (sections.isEmpty() || !AExisting) {
    if (!sections.isEmpty() && Pick % 2 == 0) return {sections[qsizetype(Pick / 2) % sections.size()], QStringLiteral("FuzzKey")};
    return {QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey")};
  }
  const QString section = sections[qsizetype(Pick) % sections.size()];
  const QStringList keys = AIni.ReadSection(section);
  if (keys.isEmpty()) return {section, QStringLiteral("FuzzKey")};
  return {section, keys[qsizetype(Pick / 3) % keys.size()]};
}

void checkWrite(TIniFile& AIni, const TTarget& ATarget, const TValueCase& AValue) {
  const QStringList before = lines(AIni.ToText());
  const bool hadSection = AIni.SectionExists(ATarget.Section);
  const bool hadKey = AIni.ValueExists(ATarget.Section, ATarget.Ident);
  const bool written = AIni.WriteString(ATarget.Section, ATarget.Ident, QString::fromUtf8(AValue.Value));
  const QStringList after = lines(AIni.ToText());
  if (!written) {
    // Refused: an unnamed section or key, or a character the file's encoding cannot hold.
    FuzzCheck(after == before, "a refused write changes nothing", describe(before, after));
    return;
  }
  FuzzCheck(!ATarget.Section.isEmpty(), "a write to an unnamed section is refused");
  const qsizetype added = !hadSection ? 2 : hadKey ? 0 : 1;
  FuzzCheck(after.size() == before.size() + added, "a write adds only its own lines", describe(before, after));
  // A rewrite changes one line; a new line may end the line before it, and a
  // lone CR before it or before the blank line after it may become CR LF.
  FuzzCheck(unchanged(before, after) >= before.size() - 2, "a write leaves every other line alone",
            describe(before, after));
  const QString read = AIni.ReadString(ATarget.Section, ATarget.Ident);
  FuzzCheck(read == QString::fromUtf8(AValue.ReadBack), "a written value reads back",
            Visible(ATarget.Section) + QLatin1Char('/') + Visible(ATarget.Ident) + QLatin1Char(' ') + Visible(read));
}

void checkDelete(TIniFile& AIni, const TTarget& ATarget) {
  const QStringList before = lines(AIni.ToText());
  const bool hadKey = AIni.ValueExists(ATarget.Section, ATarget.Ident);
  FuzzCheck(AIni.DeleteKey(ATarget.Section, ATarget.Ident) == hadKey, "DeleteKey tells whether it removed a line");
  const QStringList after = lines(AIni.ToText());
  FuzzCheck(!AIni.ValueExists(ATarget.Section, ATarget.Ident), "a deleted key is gone", Visible(ATarget.Ident));
  FuzzCheck(isSubsequence(after, before), "a delete leaves every other line alone", describe(before, after));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 1) return 0;
  const unsigned control = Data[0];
  const QByteArray input = QByteArray(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));

  TIniFile ini;
  ini.LoadFromBytes(input);
  readEverything(ini);
  const QByteArray bytes = ini.ToBytes();
#if KORVEX_FUZZ_INI_EXACT
  FuzzCheck(bytes == input, "an unedited file is written back byte for byte",
            QString::fromLatin1(input.toHex(' ')) + QStringLiteral("\n----- became -----\n") +
                QString::fromLatin1(bytes.toHex(' ')));
#endif
  {
    TIniFile again;
    again.LoadFromBytes(bytes);
    FuzzCheck(again.ToText() == ini.ToText() && again.Encoding() == ini.Encoding(),
              "the written bytes load to the same text", describe(lines(ini.ToText()), lines(again.ToText())));
  }

  const unsigned op = control & 3;
  const TValueCase& value = kValues[(control >> 2) % (sizeof(kValues) / sizeof(kValues[0]))];
  const TTarget target = chooseTarget(ini, control >> 2, op != 1);
  if (op == 3) checkDelete(ini, target);
  else checkWrite(ini, target, value);
  readEverything(ini);

  const QByteArray edited = ini.ToBytes();
  TIniFile reread;
  reread.LoadFromBytes(edited);
  // A write the file's encoding cannot hold is refused, so whatever was
  // written reads back as it stands in memory. A delete may take away the only
  // bytes that were not UTF-8: the same bytes then read as UTF-8.
  if (reread.Encoding() == ini.Encoding())
    FuzzCheck(reread.ToText() == ini.ToText(), "an edited file loads again to the same text",
              describe(lines(ini.ToText()), lines(reread.ToText())));
  else
    FuzzCheck(op == 3 && ini.Encoding() == TIniFile::ieAnsi, "only a delete changes how the file reads",
              describe(lines(ini.ToText()), lines(reread.ToText())));
  return 0;
}
