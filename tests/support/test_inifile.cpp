/*
 * Exercises the INI code at two levels: TIniFile objects in memory, and WriteIniString and
 * ReadIniString on real files in a temporary folder. The rule behind the byte tests is that a
 * write changes only the line it is asked to change, so they compare whole files instead of single
 * values. Most file tests follow one path: writeBytes puts exact bytes on disk, WriteIniString
 * edits them, readBytes fetches the result, and ReadIniString shows that the new value can be
 * found again. The other tests cover lookup rules, deletion, line ends, length limits and writes
 * that must fail without touching the old file.
 */
#include "support/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Gives a marker text when the file cannot be opened, so a missing file is not mistaken for an
// empty one in a comparison.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The ASSERT lines end only this helper, not the test that called it. A failed write is still
// reported, but the caller goes on with whatever the file holds.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // Truncate matters because the tables reuse one path: a shorter input must not keep the tail of
  // the case before it.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The encoder adds no byte order mark by default, so the two mark bytes are put in front by hand.
// The result is a complete file, not a piece to append to another one.
QByteArray utf16le(const QString& text) {
  return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
}

QByteArray utf16be(const QString& text) {
  return QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
}

// One edit and the whole file expected after it. The three char pointers hold UTF-8 and are
// converted with fromUtf8 where they are used.
struct TEditCase {
  const char* Name;
  QByteArray Input;
  const char* Section;
  const char* Ident;
  const char* Value;
  // The complete file, untouched lines included. In the case with blanks around the equals sign, "
  // Version = 1.00  " becomes "  Version = 2.00": the indent and the blanks beside the sign stay,
  // the blanks after the old value go with it.
  QByteArray Expected;
};

// One value changed through the file functions: every other byte stays.
TEST(IniFileTest, ChangingOneValueKeepsEveryOtherByte) {
  // Each row changes one existing value or adds one key. When a key is added after a last line
  // without a line end, that line first gets one: "[Project]\nProjectName=P" becomes
  // "[Project]\nProjectName=P\nRequiredVersion=2014.0301\n", with LF taken from the file and not
  // the CR LF used for new files.
  const TEditCase cases[] = {
      {"comments, order and unknown keys, CR LF",
       "; project of the demo\r\n[Project]\r\nProjectName=Demo\r\n# keep me\r\nUnknown=1\r\n\r\n"
       "[Options]\r\nVersion=1.00\r\nValidLanguagesEdit=ENU,DEU\r\n",
       "Options", "Version", "2.00",
       "; project of the demo\r\n[Project]\r\nProjectName=Demo\r\n# keep me\r\nUnknown=1\r\n\r\n"
       "[Options]\r\nVersion=2.00\r\nValidLanguagesEdit=ENU,DEU\r\n"},
      {"LF file, blanks around the equals sign",
       "[Options]\n  Version = 1.00  \nX=1\n", "Options", "Version", "2.00",
       "[Options]\n  Version = 2.00\nX=1\n"},
      {"names in other letter case keep their spelling",
       "[OPTIONS]\r\nVERSION=1\r\n", "options", "version", "2.00", "[OPTIONS]\r\nVERSION=2.00\r\n"},
      {"UTF-8 BOM kept", "\xEF\xBB\xBF[Options]\r\nVersion=1\r\n", "Options", "Version", "2.00",
       "\xEF\xBB\xBF[Options]\r\nVersion=2.00\r\n"},
      {"ANSI bytes that are not UTF-8 kept",
       "[Project]\r\nProjectName=\xDC" "bersetzung\r\n[Options]\r\nVersion=1\r\n", "Options", "Version", "2.00",
       "[Project]\r\nProjectName=\xDC" "bersetzung\r\n[Options]\r\nVersion=2.00\r\n"},
      {"UTF-16 file with BOM", utf16le("[Options]\r\nVersion=1\r\n[\u00dc]\r\nK=\u00e4\r\n"), "Options", "Version",
       "2.00", utf16le("[Options]\r\nVersion=2.00\r\n[\u00dc]\r\nK=\u00e4\r\n")},
      {"mixed line ends stay per line", "[A]\r\nK=1\nL=2\r\n", "A", "K", "9", "[A]\r\nK=9\nL=2\r\n"},
      {"new key before the section's trailing blank lines",
       "[Options]\r\nVersion=1\r\n\r\n\r\n[Test]\r\nEXE=a.exe\r\n", "Options", "ValidLanguagesRun", "ENU",
       "[Options]\r\nVersion=1\r\nValidLanguagesRun=ENU\r\n\r\n\r\n[Test]\r\nEXE=a.exe\r\n"},
      {"new key in the last section", "[Project]\nProjectName=P", "Project", "RequiredVersion", "2014.0301",
       "[Project]\nProjectName=P\nRequiredVersion=2014.0301\n"},
      {"new section at the end, line end of the file", "[Project]\nProjectName=P", "Options", "Version", "2.00",
       "[Project]\nProjectName=P\n[Options]\nVersion=2.00\n"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("demo.tradux"));
  for (const TEditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Loading and writing back without an edit comes first, so a fault in parsing or encoding
    // shows up apart from one in the edit itself.
    TIniFile unchanged;
    unchanged.LoadFromBytes(c.Input);
    EXPECT_EQ(unchanged.ToBytes(), c.Input);

    writeBytes(path, c.Input);
    QString error;
    // ASSERT ends the whole test at the first refused write, and the rows after it do not run. The
    // error text tells why.
    ASSERT_TRUE(WriteIniString(path, QString::fromUtf8(c.Section), QString::fromUtf8(c.Ident),
                               QString::fromUtf8(c.Value), &error))
        << error.toStdString();
    EXPECT_EQ(readBytes(path), c.Expected);
    // Reads with the names of the row, not those of the file, so the row with "options" and
    // "version" also proves that lookup finds "[OPTIONS]" and "VERSION".
    EXPECT_EQ(ReadIniString(path, QString::fromUtf8(c.Section), QString::fromUtf8(c.Ident), QString()),
              QString::fromUtf8(c.Value));
  }
}

// A file as some tool left it. Writing [Options] Version=2.00 must give
// Expected: every line the write does not touch keeps its bytes, whatever
// they are; Reads are values as the program must see them after the write.
struct TBytesCase {
  // Becomes part of the test name, so it may hold only letters, digits and underscores and must be
  // unique within its table.
  const char* Name;
  QByteArray Input;
  QByteArray Expected;
  // The test takes entries 0 to 2 of each inner list without checking its size, so all three must
  // be given. An empty outer list means that only the bytes and the written value are checked.
  std::vector<std::vector<const char*>> Reads;  // section, key, value (UTF-8)
};

// Google Test finds this overload through the argument's type. Without it a failure would print
// the parameter as a dump of the object's raw memory.
void PrintTo(const TBytesCase& c, std::ostream* os) { *os << c.Name; }

// Holds no state of its own. The two tables below both feed the one test body, so a rule added
// there applies to hostile and plain files alike.
class IniBytesTest : public testing::TestWithParam<TBytesCase> {};

TEST_P(IniBytesTest, WriteKeepsUntouchedLinesAndReadsTheirText) {
  const TBytesCase& c = GetParam();
  TIniFile unchanged;
  // An untouched file must survive loading and saving byte for byte, even where its bytes are not
  // valid text.
  unchanged.LoadFromBytes(c.Input);
  EXPECT_EQ(unchanged.ToBytes(), c.Input);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("hostile.tradux"));
  writeBytes(path, c.Input);
  QString error;
  ASSERT_TRUE(
      WriteIniString(path, QStringLiteral("Options"), QStringLiteral("Version"), QStringLiteral("2.00"), &error))
      << error.toStdString();
  EXPECT_EQ(readBytes(path), c.Expected);
  // Asks in small letters for what was written as Options and Version, so lookup without regard to
  // case is checked for every encoding in the tables.
  EXPECT_EQ(ReadIniString(path, QStringLiteral("options"), QStringLiteral("version"), QString()),
            QStringLiteral("2.00"));
  for (const auto& read : c.Reads) {
    SCOPED_TRACE(std::string(read[0]) + "/" + read[1]);
    EXPECT_EQ(ReadIniString(path, QString::fromUtf8(read[0]), QString::fromUtf8(read[1]), QStringLiteral("<none>")),
              QString::fromUtf8(read[2]));
  }
}

QByteArray everyHighByte() {
  QByteArray bytes;
  // The counter is an int so that it can pass 0xFF and end the loop; an 8-bit counter would wrap
  // round and never stop.
  for (int b = 0x80; b <= 0xFF; ++b) bytes += char(b);
  return bytes;
}

// A UTF-16 comment holding a lone high surrogate: not text, but it must stay.
QByteArray utf16leLoneSurrogate(const QString& before, const QString& after) {
  // The length 2 is needed because the first byte is NUL, which would otherwise end the literal at
  // once. In little-endian order the two bytes are the unit 0xD800, a high surrogate with no
  // partner. mid(2) drops the second byte order mark, as utf16le adds one to each part.
  return utf16le(before) + QByteArray("\x00\xD8", 2) + utf16le(after).mid(2);
}

// Files that fit no single encoding. In the first, \xE9 would open a three-byte UTF-8 sequence but
// is the last byte, so the line is read as Windows-1252 and gives "café". In the odd-length files
// the last byte is half a UTF-16 unit: it must stay at the very end, so a new section goes in
// before it and not after it.
const TBytesCase kHostileFiles[] = {
    {"AnsiFileEndingInsideAUtf8Sequence",
     "[Options]\r\nVersion=1\r\n[Project]\r\nProjectName=caf\xE9",
     "[Options]\r\nVersion=2.00\r\n[Project]\r\nProjectName=caf\xE9",
     {{"Project", "ProjectName", "café"}}},
    {"Utf8BomBeforeAnsiBytes",
     "\xEF\xBB\xBF[Project]\r\nProjectName=Men\xFC \x80 5\r\n[Options]\r\nVersion=1\r\n",
     "\xEF\xBB\xBF[Project]\r\nProjectName=Men\xFC \x80 5\r\n[Options]\r\nVersion=2.00\r\n",
     {{"Project", "ProjectName", "Menü € 5"}}},
    {"DoubledBom",
     "\xEF\xBB\xBF\xEF\xBB\xBF[Options]\r\nVersion=1\r\nTitle=\xC3\xA9t\xC3\xA9\r\n",
     "\xEF\xBB\xBF\xEF\xBB\xBF[Options]\r\nVersion=2.00\r\nTitle=\xC3\xA9t\xC3\xA9\r\n",
     {{"Options", "Title", "été"}}},
    {"OddLengthUtf16LE",
     utf16le("[Options]\r\nVersion=1\r\nK=\u00e4") + "x",
     utf16le("[Options]\r\nVersion=2.00\r\nK=\u00e4") + "x",
     {{"Options", "K", "ä"}}},
    {"OddLengthUtf16BENewSectionBeforeTheOddByte",
     utf16be("[Project]\r\nProjectName=\u00e4\r\n") + QByteArray(1, '\0'),
     utf16be("[Project]\r\nProjectName=\u00e4\r\n[Options]\r\nVersion=2.00\r\n") + QByteArray(1, '\0'),
     {{"Project", "ProjectName", "ä"}}},
    {"Utf16LoneSurrogate",
     utf16leLoneSurrogate("; broken ", "\r\n[Options]\r\nVersion=1\r\n"),
     utf16leLoneSurrogate("; broken ", "\r\n[Options]\r\nVersion=2.00\r\n"),
     {}},
    {"AnsiEveryHighByte",
     "; " + everyHighByte() +
         "\r\n[Project]\r\nProjectName=\x93"
         "Caf\xE9\x94 \x80\x81\r\n[Options]\r\nVersion=1\r\n",
     "; " + everyHighByte() +
         "\r\n[Project]\r\nProjectName=\x93"
         "Caf\xE9\x94 \x80\x81\r\n[Options]\r\nVersion=2.00\r\n",
     {{"Project", "ProjectName", "“Café” €\u0081"}}},
    {"AnsiKeyName",
     "[Optionen]\r\nGr\xF6\xDF"
     "e=10",
     "[Optionen]\r\nGr\xF6\xDF"
     "e=10\r\n[Options]\r\nVersion=2.00\r\n",
     {{"Optionen", "Größe", "10"}}},
};
// The generator turns Name into the last part of the test name, which lets one file be run alone
// with a filter.
INSTANTIATE_TEST_SUITE_P(Hostile, IniBytesTest, testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

// Well-formed files with unusual line ends or hardly any content. CR, LF and CR LF each end a
// line, even when mixed, and a new section in a CR file gets CR. An empty file gets CR LF. A file
// holding only a byte order mark keeps it, and the new text follows in that encoding.
const TBytesCase kPlainFiles[] = {
    {"MixedLineEnds",
     "[Project]\r\nProjectName=P\n[Options]\rVersion=1\r\nX=1\n\r\nY=2",
     "[Project]\r\nProjectName=P\n[Options]\rVersion=2.00\r\nX=1\n\r\nY=2",
     {{"Options", "X", "1"}, {"Options", "Y", "2"}}},
    {"CrOnlyNewSection",
     "[Project]\rProjectName=P\r",
     "[Project]\rProjectName=P\r[Options]\rVersion=2.00\r",
     {{"Project", "ProjectName", "P"}}},
    {"LfNoFinalLineEnd",
     "[Options]\nVersion=1\n[Project]\nProjectName=Caf\xC3\xA9",
     "[Options]\nVersion=2.00\n[Project]\nProjectName=Caf\xC3\xA9",
     {{"Project", "ProjectName", "Café"}}},
    {"Utf16LEWithBom",
     utf16le("; \U0001F600\r\n[Options]\r\nVersion=1\n[Project]\r\nProjectName=\u00dc \u20ac\r\n"),
     utf16le("; \U0001F600\r\n[Options]\r\nVersion=2.00\n[Project]\r\nProjectName=\u00dc \u20ac\r\n"),
     {{"Project", "ProjectName", "Ü €"}}},
    {"Utf16BEWithBom",
     utf16be("[Project]\r\nProjectName=\u041f\u0440\u043e\u0435\u043a\u0442\r\n"),
     utf16be("[Project]\r\nProjectName=\u041f\u0440\u043e\u0435\u043a\u0442\r\n[Options]\r\nVersion=2.00\r\n"),
     {{"Project", "ProjectName", "Проект"}}},
    {"EmptyFile", "", "[Options]\r\nVersion=2.00\r\n", {}},
    {"OnlyUtf8Bom", "\xEF\xBB\xBF", "\xEF\xBB\xBF[Options]\r\nVersion=2.00\r\n", {}},
    {"OnlyUtf16Bom", "\xFF\xFE", utf16le("[Options]\r\nVersion=2.00\r\n"), {}},
};
// A second instantiation of the same suite; the prefix keeps its test names apart from those of
// the hostile files.
INSTANTIATE_TEST_SUITE_P(Plain, IniBytesTest, testing::ValuesIn(kPlainFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

// An ANSI file takes characters of Windows-1252 in its own bytes while another
// line keeps it ANSI; others fail, naming the file and the character, and the
// file stays as it was. A line that was the file's last non-UTF-8 one is
// written as UTF-8 when it would otherwise read back as other characters.
TEST(IniFileTest, AnsiFileTakesOnlyWhatItCanHold) {
  // The \xE9 in the ProjectName line is what makes this file ANSI. While that line stays, a new
  // value must fit Windows-1252: "€’ é" becomes \x80\x92 \xE9, but U+0141 has no byte there and is
  // refused. Once that very line is rewritten, nothing holds the file to ANSI and the same
  // character goes in as UTF-8.
  const QByteArray ansi = "[Project]\r\nProjectName=Caf\xE9\r\n[Options]\r\nVersion=1\r\n";
  const struct {
    const char* Name;
    QByteArray Input;
    const char* Section;
    const char* Ident;
    const char* Value;
    QByteArray Expected;  // equal to Input: refused
    // This pointer, and not a comparison of Expected with Input, tells the loop whether the write
    // should succeed; nullptr means it should.
    const char* Refused;  // part of the message when refused
  } cases[] = {
      {"code page characters in code page bytes", ansi, "Options", "Version", "\u20ac\u2019 \u00e9",
       "[Project]\r\nProjectName=Caf\xE9\r\n[Options]\r\nVersion=\x80\x92 \xE9\r\n", nullptr},
      {"other character beside ANSI lines", ansi, "Options", "Version", "\u0141\u00f3d\u017a", ansi, "U+0141"},
      {"new key beside ANSI lines", ansi, "Test", "EXE", "\U0001F600.exe", ansi, "U+1F600"},
      {"only ANSI line rewritten", ansi, "Project", "ProjectName", "\u0141\u00f3d\u017a",
       "[Project]\r\nProjectName=\xC5\x81\xC3\xB3"
       "d\xC5\xBA\r\n[Options]\r\nVersion=1\r\n",
       nullptr},
      {"code page bytes that would read as UTF-8", "[Project]\r\nProjectName=Caf\xE9\r\n", "Project", "ProjectName",
       "\u00c3\u00a9", "[Project]\r\nProjectName=\xC3\x83\xC2\xA9\r\n", nullptr},
      {"code page bytes that keep the file ANSI", "[Project]\r\nProjectName=Caf\xE9\r\n", "Project", "ProjectName",
       "Th\u00e9", "[Project]\r\nProjectName=Th\xE9\r\n", nullptr},
      {"BOM kept when the file turns UTF-8", "\xEF\xBB\xBF[Project]\r\nProjectName=Caf\xE9\r\n", "Project",
       "ProjectName", "\u0141", "\xEF\xBB\xBF[Project]\r\nProjectName=\xC5\x81\r\n", nullptr},
      // "Ã©" in a code page line is also UTF-8 for "é": once the only other
      // line turned UTF-8, it would read differently.
      {"turning UTF-8 would change another line", "[Project]\r\nProjectName=Caf\xE9\r\nNote=\xC3\xA9\r\n",
       "Project", "ProjectName", "Cafe", "[Project]\r\nProjectName=Caf\xE9\r\nNote=\xC3\xA9\r\n",
       "other lines read"},
      {"a line starting with the bytes of a BOM counts as UTF-8",
       "[Project]\r\nProjectName=Caf\xE9\r\n\xEF\xBB\xBFNote=x\r\n", "Project", "ProjectName", "Cafe",
       "[Project]\r\nProjectName=Caf\xE9\r\n\xEF\xBB\xBFNote=x\r\n", "other lines read"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("ansi.tradux"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    writeBytes(path, c.Input);
    const QString section = QString::fromUtf8(c.Section);
    const QString ident = QString::fromUtf8(c.Ident);
    const QString value = QString::fromUtf8(c.Value);
    QString error;
    // Success is expected exactly when the row names no message.
    EXPECT_EQ(WriteIniString(path, section, ident, value, &error), c.Refused == nullptr);
    // Checked for refused writes too: a refusal must leave every byte on disk as it was.
    EXPECT_EQ(readBytes(path), c.Expected);
    if (c.Refused) {
      EXPECT_TRUE(error.contains(QStringLiteral("ansi.tradux")) && error.contains(QString::fromUtf8(c.Refused)))
          << error.toStdString();
    } else {
      // Reads from disk again, so the chosen encoding must give back the same characters. For the
      // value "Ã©" the code page bytes would be \xC3\xA9, which read as "é" once no other line
      // keeps the file ANSI; hence the four UTF-8 bytes in that row.
      EXPECT_EQ(ReadIniString(path, section, ident, QString()), value);
    }
  }
}

// Lookup as the profile functions do it: names without regard to case, values
// trimmed and unquoted, comments invisible, the first key and section win.
TEST(IniFileTest, ReadsValuesAsProfileFunctionsDo) {
  TIniFile ini;
  // Each line stands for one rule: blanks round a name or value, both kinds of quotes, a quote
  // that is never closed, comments, a line without an equals sign, a repeated key and a repeated
  // section. The first line stands before any section and so belongs to none.
  ini.LoadFromText(QStringLiteral("top=outside\r\n"
                                  "[Project]\r\n"
                                  "ProjectName = Demo project \r\n"
                                  "Quoted=\"  padded  \"\r\n"
                                  "Single='x'\r\n"
                                  "Half=\"open\r\n"
                                  "Empty=\r\n"
                                  "Tab=\tvalue\t\r\n"
                                  "; Commented=yes\r\n"
                                  "#Hashed=yes\r\n"
                                  "NoEquals\r\n"
                                  "Dup=first\r\n"
                                  "dup=second\r\n"
                                  "[ Options ]\r\n"
                                  "Version=2.00\r\n"
                                  "[project]\r\n"
                                  "ProjectName=Second section\r\n"
                                  "Late=only here\r\n"));
  // "<default>" in the last column means that the key must not be found. "Late" is such a key
  // although the text holds it: it stands only in the second [project], and lookup stops at the
  // first section of that name.
  const struct {
    const char* Section;
    const char* Ident;
    const char* Expected;
  } cases[] = {
      {"PROJECT", "projectname", "Demo project"},
      {"Project", " ProjectName ", "Demo project"},
      {"Project", "Quoted", "  padded  "},
      {"Project", "Single", "x"},
      {"Project", "Half", "\"open"},
      {"Project", "Empty", ""},
      {"Project", "Tab", "value"},
      {"Project", "; Commented", "<default>"},
      {"Project", "Commented", "<default>"},
      {"Project", "#Hashed", "<default>"},
      {"Project", "NoEquals", "<default>"},
      {"Project", "DUP", "first"},
      {"options", "VERSION", "2.00"},
      {"Project", "Late", "<default>"},
      {"Project", "top", "<default>"},
      {"Missing", "Version", "<default>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Section) + "/" + c.Ident);
    EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.Section), QString::fromUtf8(c.Ident), QStringLiteral("<default>")),
              QString::fromUtf8(c.Expected));
    // The expected answer comes from the same column. "Empty" shows the difference: its value is
    // an empty string, yet the key exists.
    EXPECT_EQ(ini.ValueExists(QString::fromUtf8(c.Section), QString::fromUtf8(c.Ident)),
              std::string(c.Expected) != "<default>");
  }
  // The repeated [project] adds no second entry, and the blanks inside "[ Options ]" are not part
  // of the name.
  EXPECT_EQ(ini.Sections(), QStringList({QStringLiteral("Project"), QStringLiteral("Options")}));
  // "Dup" is listed once, in its first spelling. Comments, the line without an equals sign and the
  // keys of the second [project] are left out.
  EXPECT_EQ(ini.ReadSection(QStringLiteral("project")),
            QStringList({"ProjectName", "Quoted", "Single", "Half", "Empty", "Tab", "Dup"}));
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("OPTIONS")));
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("Autoload")));
}

TEST(IniFileTest, SectionValuesComeInFileOrder) {
  TIniFile ini;
  // The numbers are out of order and 1 comes twice, so sorting by key or keeping the later value
  // would both show.
  ini.LoadFromText(QStringLiteral("[Autoload]\r\n2=b.lng\r\n1=a.lng\r\n; 5=skipped.lng\r\n10=c.lng\r\n1=again.lng\r\n"
                                  "[TreeInfo]\r\nmain=Program\r\ndialogs=Program\\Dialogs\r\n"));
  using TPairs = QList<QPair<QString, QString>>;
  // The order is 2, 1, 10 as in the file, and the first value of key 1 is kept.
  EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("autoload")),
            TPairs({{"2", "b.lng"}, {"1", "a.lng"}, {"10", "c.lng"}}));
  EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("TreeInfo")),
            TPairs({{"main", "Program"}, {"dialogs", "Program\\Dialogs"}}));
  // A section that does not exist gives an empty list, the same as one without keys would.
  EXPECT_TRUE(ini.ReadSectionValues(QStringLiteral("Test")).isEmpty());
}

TEST(IniFileTest, DeleteKeyRemovesEveryLineOfTheKeyInItsSectionOnly) {
  TIniFile ini;
  // K stands twice in [A], in different letter case. If only the first were removed, "k=3" would
  // come to light as the new value.
  ini.LoadFromText(QStringLiteral("[A]\r\nK=1\r\nL=2\r\nk=3\r\n[B]\r\nK=4\r\n"));
  EXPECT_TRUE(ini.DeleteKey(QStringLiteral("a"), QStringLiteral("K")));
  EXPECT_EQ(ini.ToText(), QStringLiteral("[A]\r\nL=2\r\n[B]\r\nK=4\r\n"));
  // False tells that nothing was removed, be it that the key is gone, as here, or that the section
  // does not exist, as in the next line.
  EXPECT_FALSE(ini.DeleteKey(QStringLiteral("A"), QStringLiteral("K")));
  EXPECT_FALSE(ini.DeleteKey(QStringLiteral("C"), QStringLiteral("K")));
}

// Files with lone CR line ends: an edit that brings a CR line next to an
// empty LF line must not let the two read back as one CR LF (a blank line
// would vanish and the next write would see another file).
TEST(IniFileTest, EditsBesideLoneCrLineEndsKeepEveryLine) {
  struct TCase {
    const char* Name;
    QByteArray File;
    bool Delete;  // delete [P] K, else write [P] New=1
    QByteArray Expected;
  };
  // In the first row the lines are "[P]" with CR, "K=" with LF and an empty one with LF. Taking
  // out the middle one would leave CR directly before LF, which reads as one line end, so "[P]"
  // gets a full CR LF and the blank line keeps its own LF. In the last row the next line starts
  // with a letter, and the lone CR can stay.
  const TCase cases[] = {
      {"delete between a CR line and a blank LF line", QByteArray("[P]\rK=\n\n"), true, QByteArray("[P]\r\n\n")},
      {"new key before a blank LF line in a CR file", QByteArray("[P]\rp\n\n"), false,
       QByteArray("[P]\rp\nNew=1\r\n\n")},
      {"delete between two CR lines", QByteArray("[P]\rK=\rL=2\r"), true, QByteArray("[P]\rL=2\r")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TIniFile ini;
    ini.LoadFromBytes(c.File);
    if (c.Delete) EXPECT_TRUE(ini.DeleteKey(QStringLiteral("P"), QStringLiteral("K")));
    else EXPECT_TRUE(ini.WriteString(QStringLiteral("P"), QStringLiteral("New"), QStringLiteral("1")));
    const QByteArray written = ini.ToBytes();
    EXPECT_EQ(written, c.Expected);
    TIniFile again;
    again.LoadFromBytes(written);
    // The text in memory must equal what a new load sees; otherwise a second edit would work on
    // other lines than the first one left.
    EXPECT_EQ(again.ToText(), ini.ToText());
    EXPECT_EQ(again.ToBytes(), written);
  }
}

TEST(IniFileTest, LineBreaksInAValueCannotBreakTheFile) {
  TIniFile ini;
  ini.LoadFromText(QStringLiteral("[A]\r\nK=1\r\nL=2\r\n"));
  // Written as it is, this value would open a section [B] and pull "L=2" into it. Instead each
  // line break becomes one blank, with CR LF counting as a single break: "x [B] y=z".
  ini.WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("x\r\n[B]\ny=z"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("x [B] y=z"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("L")), QStringLiteral("2"));
  EXPECT_EQ(ini.Sections(), QStringList({QStringLiteral("A")}));
}

TEST(IniFileTest, WriteIniStringCreatesAMissingFileWithCrLf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("new.tradux"));
  // No error pointer is passed here, so the call must work without one.
  ASSERT_TRUE(WriteIniString(path, QStringLiteral("Options"), QStringLiteral("ValidLanguagesEdit"),
                             QStringLiteral("ENU,DEU")));
  // The section is named in small letters but must be found, not added again; the key joins the
  // existing [Options].
  ASSERT_TRUE(WriteIniString(path, QStringLiteral("options"), QStringLiteral("Version"), QStringLiteral("2.00")));
  EXPECT_EQ(readBytes(path), QByteArray("[Options]\r\nValidLanguagesEdit=ENU,DEU\r\nVersion=2.00\r\n"));
}

TEST(IniFileTest, ReadIniStringCutsAtTheProfileBufferAndFallsBackToDefault) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("long.tradux"));
  QString longValue;
  // Repeats a to z, so a value cut at the right length but taken from the wrong place would not
  // match.
  for (int i = 0; i < 3000; ++i) longValue += QChar(u'a' + i % 26);
  writeBytes(path, "[Test]\r\nSetupParam=" + longValue.toUtf8() + "\r\nEXE=demo.exe\r\n");

  const QString value = ReadIniString(path, QStringLiteral("Test"), QStringLiteral("SetupParam"), QString());
  // Of 3000 characters the first 2047 come back. The next check shows that the same limit holds
  // for the default value.
  EXPECT_EQ(value, longValue.left(2047));
  EXPECT_EQ(ReadIniString(path, QStringLiteral("Test"), QStringLiteral("Missing"), longValue), longValue.left(2047));
  // The limit applies to the returned value and not to the line in the file, so the key after the
  // long line is still found.
  EXPECT_EQ(ReadIniString(path, QStringLiteral("TEST"), QStringLiteral("exe"), QString()), QStringLiteral("demo.exe"));
  EXPECT_EQ(ReadIniString(dir.filePath(QStringLiteral("none.tradux")), QStringLiteral("Test"), QStringLiteral("EXE"),
                          QStringLiteral("dflt")),
            QStringLiteral("dflt"));
}

// A failed write returns false, names the file and leaves the old file as it was.
void expectFailedWriteKeepsFile(const QString& path) {
  // Must equal what the caller wrote beforehand, as the helper does not create the file itself.
  const QByteArray old = "[Options]\r\nVersion=1\r\n";
  QString error;
  EXPECT_FALSE(WriteIniString(path, QStringLiteral("Options"), QStringLiteral("Version"), QStringLiteral("2.00"),
                              &error));
  EXPECT_TRUE(error.contains(QFileInfo(path).fileName())) << error.toStdString();
  EXPECT_EQ(readBytes(path), old);
  // Counts hidden files as well, so a temporary file left behind by the failed write is noticed.
  // The caller's folder must therefore hold nothing but the one file.
  EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(IniFileTest, WriteIntoReadOnlyFolderFailsAndKeepsTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("ro.tradux"));
  writeBytes(path, "[Options]\r\nVersion=1\r\n");
  // Takes away the right to create files in the folder, while the file keeps its own write
  // permission. Overwriting it in place could still succeed, so the test expects the write to need
  // a new file beside it.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Finds out whether the permission bits have any effect, which they do not for root.
  QFile probe(dir.filePath(QStringLiteral("probe")));
  const bool permissionsIgnored = probe.open(QIODevice::WriteOnly);
  // Goes before the folder is locked or checked any further, so that no stray file is left in it.
  if (permissionsIgnored) probe.remove();
  if (!permissionsIgnored) expectFailedWriteKeepsFile(path);
  // Must run before the skip below, which leaves the function: without write permission the
  // temporary folder could not be emptied and removed.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (permissionsIgnored) GTEST_SKIP() << "running with rights that ignore permission bits";
}

// Works also for root: the file name leaves no room for the name of the
// temporary file that replaces it, so the replacement step must fail.
TEST(IniFileTest, WriteThatCannotReplaceTheFileKeepsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Common file systems allow 255 bytes for a name. With 250 the file itself can be created, but
  // only five are left for any suffix.
  const QString path = dir.filePath(QString(250, QLatin1Char('p')));
  writeBytes(path, "[Options]\r\nVersion=1\r\n");
  expectFailedWriteKeepsFile(path);
}

TEST(IniFileTest, WriteIntoMissingFolderFailsWithoutCreatingIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("missing/x.tradux"));
  QString error;
  EXPECT_FALSE(WriteIniString(path, QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("v"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("x.tradux"))) << error.toStdString();
  // The missing parent folder must be reported, not quietly made.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

}  // namespace
