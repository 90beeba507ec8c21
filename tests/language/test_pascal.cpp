// The Pascal unit export of a file's constants.

#include "testutil.h"

#include "../common/filesizelimit.h"

#include "support/exceptions.h"

#include <QRegularExpression>

namespace {

// Checks the Pascal unit that a TLanguage writes from its constants: the exact lines, the wrapping
// of a long text, and what a failed export raises and leaves on disk. The tests build the language
// in memory. Those that look at the text go through exportLines, which checks the byte order mark
// and line ends before it hands back the lines; the failure tests call the export directly and
// compare the exception or the folder.
const QString ENU = QStringLiteral("ENU");

class PascalTest : public LanguageTest {
protected:
  // Gives back the unit as lines without the byte order mark. The last CR LF is chopped before the
  // split, so the list ends with "end." and not with an empty entry.
  QStringList exportLines(TLanguage& l) {
    const QString file = path(QStringLiteral("out.lng.pas"));
    l.ExportAsPascal(file);
    const QByteArray bytes = readFile(file);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("end.\r\n"));
    QString text = QString::fromUtf8(bytes.mid(3));
    // Matches a line feed after any character but a carriage return, so a bare LF inside the unit
    // fails the test.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
  }
};

TEST_F(PascalTest, ConstantsWithPaddingQuotingAndLineBreaks) {
  TLanguage l(QStringLiteral("demo"));
  l.Add(QStringLiteral("*slngHello"), false)->SetCaption(ENU, QStringLiteral("Hello"));
  l.Add(QStringLiteral("Form1.Caption"), false)->SetCaption(ENU, QStringLiteral("Not exported"));
  l.Add(QStringLiteral("*slngTwo"), false)->SetCaption(ENU, QStringLiteral("Line one\r\nLine two"));
  l.Add(QStringLiteral("*slngEmpty"), false)->SetCaption(ENU, QString());
  l.Add(QStringLiteral("*slngIts"), false)->SetCaption(ENU, QStringLiteral("It's"));
  l.Add(QStringLiteral("*slngRef"), false)->SetCaption(ENU, QStringLiteral("!$!ShRef!*slngSave"));
  l.Add(QStringLiteral("*slngSave"), false)->SetCaption(ENU, QStringLiteral("&Save"));
  const QStringList expected = {
      QStringLiteral("unit demo;"),
      QStringLiteral("interface"),
      QStringLiteral("const"),
      QStringLiteral("  slngHello     = 'Hello';"),
      QStringLiteral("  slngTwo       ="),
      QStringLiteral("    'Line one'#13#10 +"),
      QStringLiteral("    'Line two';"),
      QStringLiteral("  slngIts       = 'It''s';"),
      QStringLiteral("  slngRef       = 'Save';"),
      QStringLiteral("  slngSave      = '&Save';"),
      QStringLiteral("implementation"),
      QStringLiteral("end."),
  };
  // The equals signs stand where the longest item name plus a blank ends: "Form1.Caption" has 13
  // characters and counts although it gives no constant. slngEmpty has no line because its caption
  // is empty, and slngRef loses the "&" through ShRef.
  EXPECT_EQ(exportLines(l), expected);
}

TEST_F(PascalTest, LongTextsAreWrappedAtBlanksOutsideQuotes) {
  TLanguage l(QStringLiteral("wrap"));
  QString text;
  for (int i = 0; i < 15; ++i) text += QStringLiteral("word%1 ").arg(i, 3, 10, QLatin1Char('0'));
  text = text.trimmed();  // 15 words of 7 characters: 119 characters
  l.Add(QStringLiteral("*slngLong"), false)->SetCaption(ENU, text);
  const QStringList lines = exportLines(l);
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[3], QStringLiteral("  slngLong  ="));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("    'word000 ")));
  EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" ' +"))) << lines[4].toStdString();
  // The 8 characters outside the text are four blanks, two quotes and " +". Twelve words with
  // their blanks make 96 characters; a thirteenth would make 104.
  EXPECT_LE(lines[4].size() - 8, 100);
  EXPECT_TRUE(lines[5].endsWith(QStringLiteral("word014';")));
  // The pieces give back the text.
  QString joined = lines[4].mid(5, lines[4].size() - 5 - 3) + lines[5].mid(5, lines[5].size() - 5 - 2);
  EXPECT_EQ(joined, text);
}

TEST_F(PascalTest, UnwritableTargetRaises) {
  TLanguage l(QStringLiteral("x"));
  l.Add(QStringLiteral("*slngA"), false)->SetCaption(ENU, QStringLiteral("A"));
  EXPECT_THROW(l.ExportAsPascal(path(QStringLiteral("missing/folder/x.lng.pas"))), Exception);
}

// Small: under Qt's 16 KB write buffer, so only the final flush sees the limit.
TEST_F(PascalTest, AFailedExportKeepsTheOldUnit) {
  const QString file = path(QStringLiteral("x.lng.pas"));
  const QByteArray old("unit old;\r\n");
  // A line takes about 39 bytes, so 150 constants make about 6 KB and 1000 about 39 KB, which no
  // longer fits the write buffer.
  for (const int constants : {150, 1000}) {
    SCOPED_TRACE(constants);
    writeFile(QStringLiteral("x.lng.pas"), old);
    TLanguage l(QStringLiteral("x"));
    for (int i = 0; i < constants; ++i)
      l.Add(QStringLiteral("*slngText%1").arg(i), false)->SetCaption(ENU, QStringLiteral("Constant text %1").arg(i));
    QString message;
    UnderFileSizeLimit(kSaveTestLimit, [&] {
      try {
        l.ExportAsPascal(file);
      } catch (const Exception& e) {
        message = e.Message();
      }
    });
    EXPECT_EQ(message, QStringLiteral("Cannot write file \"%1\". File too large").arg(file));
    EXPECT_EQ(readFile(file), old);
    // No temporary file may stay beside the old unit.
    EXPECT_EQ(FolderFiles(Dir.path()), QStringList{QStringLiteral("x.lng.pas")});
  }
}

}  // namespace
