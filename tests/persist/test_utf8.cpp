// Texts in documents: UTF-8 decoding at the exact size and exactly as Qt
// decodes, and texts with characters the XML text cannot carry, which must
// come back from a save and a load with nothing after them lost.

#include "persisttest.h"

#include "persist/xmlstream.h"

#include <cstring>
#include <string_view>

using namespace persisttest;
using namespace std::literals;

namespace {

// Malformed and borderline UTF-8: each must read as QString::fromUtf8 reads it.
const struct {
  const char* Name;
  // Holds the length along with the bytes, so nothing depends on a terminator. Where text follows
  // an escape it starts with z or a space: neither is a hex digit, so it ends the escape, and it
  // shows that decoding goes on correctly after a malformed sequence.
  std::string_view Bytes;
} kUtf8Cases[] = {
    {"empty", ""sv},
    {"plain ASCII", "plain ASCII"sv},
    {"two- and three-byte", "Ünïcødé ß 日本語のキャプション(&O)"sv},
    {"astral", "\xF0\x9F\x98\x80 emoji \xF0\x90\x8D\x88"sv},
    {"largest code points", "\xDF\xBF\xEF\xBF\xBD\xF4\x8F\xBF\xBF"sv},
    {"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF"sv},
    {"overlong NUL, 2 bytes", "a\xC0\x80z"sv},
    {"overlong NUL, 3 bytes", "a\xE0\x80\x80z"sv},
    {"overlong NUL, 4 bytes", "a\xF0\x80\x80\x80z"sv},
    {"overlong slash, 2 bytes", "a\xC0\xAFz"sv},
    {"overlong U+07FF, 3 bytes", "a\xE0\x9F\xBFz"sv},
    {"overlong U+FFFF, 4 bytes", "a\xF0\x8F\xBF\xBFz"sv},
    {"C1 lead", "a\xC1\xBFz"sv},
    {"high surrogate", "a\xED\xA0\x80z"sv},
    {"low surrogate", "a\xED\xBF\xBFz"sv},
    {"surrogate pair in CESU form", "a\xED\xA0\xBD\xED\xB8\x80z"sv},
    {"above U+10FFFF", "a\xF4\x90\x80\x80z"sv},
    {"F5 lead", "a\xF5\x80\x80\x80z"sv},
    {"F7 lead", "a\xF7\xBF\xBF\xBFz"sv},
    {"five-byte form", "a\xF8\x88\x80\x80\x80z"sv},
    {"six-byte form", "a\xFC\x84\x80\x80\x80\x80z"sv},
    {"FE and FF", "a\xFE\xFFz"sv},
    {"lone continuation", "bad \x80 continuation"sv},
    {"continuations only", "\x80\xBF\x80"sv},
    {"truncated in the middle", "bad \xC3 lead"sv},
    {"truncated three-byte", "a\xE6\x97z"sv},
    {"truncated four-byte", "a\xF0\x9F\x98z"sv},
    {"cut at the end", "end \xE6\x97"sv},
    {"cut four-byte at the end", "end \xF0\x9F"sv},
};

TEST(Utf8Exact, DecodesLikeQtAndAllocatesNoMore) {
  for (const auto& c : kUtf8Cases) {
    SCOPED_TRACE(c.Name);
    const QString expected = QString::fromUtf8(c.Bytes.data(), qsizetype(c.Bytes.size()));
    const QString got = fromUtf8Exact(c.Bytes.data(), c.Bytes.size());
    EXPECT_EQ(got, expected);
    // Valid input is recognised by encoding the result again: malformed bytes become U+FFFD and no
    // longer give the same bytes. The lone C3 in "bad \xC3 lead", for example, comes back as EF BF
    // BD. For such input just the decoded text is compared, not the capacity.
    if (expected.toUtf8() == QByteArray(c.Bytes.data(), qsizetype(c.Bytes.size()))) {
      EXPECT_EQ(got.capacity(), got.size()) << "valid input is decoded at its exact size";
    }
  }
}

// Carries the same text on three ways through the document: as an attribute, as element text and
// as an item of a string list.
struct TTexts {
  QString Attr;
  QString Text;
  TStringList Lines;
};

// The type has no storage name, so the callers pass "Rec". With xfStrings a line is stored as an
// Item element with the text in its Value attribute.
const TTypeInfo* textsType() {
  static const TTypeInfo type = TTypeBuilder<TTexts>("TTexts")
                                    .field<&TTexts::Attr>("Attr", TXMLPersistAttribute("@Cap"))
                                    .field<&TTexts::Text>("Text", TXMLPersistAttribute("Text"))
                                    .field<&TTexts::Lines>("Lines", TXMLPersistAttribute("Lines", xfStrings))
                                    .build();
  return &type;
}

// Returns the texts by value, so they outlive the document. The checks are EXPECT and not ASSERT
// because a fatal assertion can be used just in functions that return void.
TTexts readTexts(const QByteArray& AFile) {
  TXMLStream doc;
  TTexts texts;
  EXPECT_TRUE(doc.LoadFrom(AFile)) << str(doc.ParseError());
  doc.Serializer().XMLInValue(&texts, textsType(), doc.RootNode(), QStringLiteral("Rec"));
  EXPECT_EQ(str(doc.Serializer().Error()), "");
  return texts;
}

QByteArray saveTexts(const TTexts& ATexts) {
  TXMLStream doc;
  // XMLOutValue gets a pointer to an object that is not const, so a copy is handed over and the
  // argument stays untouched.
  TTexts copy = ATexts;
  doc.Serializer().XMLOutValue(&copy, textsType(), doc.RootNode(), QStringLiteral("Rec"));
  EXPECT_EQ(str(doc.Serializer().Error()), "");
  return QByteArray::fromStdString(doc.SaveToText());
}

TEST(Utf8Exact, DocumentTextsAndAttributesReadAsQtDecodes) {
  for (const auto& c : kUtf8Cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray bytes(c.Bytes.data(), qsizetype(c.Bytes.size()));
    QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><K><Rec Cap=\"@@\"><Text>@@</Text>"
                      "<Lines><Item Value=\"@@\"/></Lines></Rec></K>";
    // Replaces the three placeholders at once. The bytes go in raw, without any escaping, so the
    // case with "(&O)" also puts a bare ampersand into the document and expects it back unchanged.
    file.replace("@@", bytes);
    const QString expected = QString::fromUtf8(bytes);
    const TTexts texts = readTexts(file);
    EXPECT_EQ(texts.Attr, expected);
    EXPECT_EQ(texts.Text, expected);
    EXPECT_EQ(texts.Lines.Lines, QStringList{expected});
  }
}

// Builds a string from raw UTF-16 units, lone surrogates included. A text with a NUL inside must
// be passed with the sv suffix: a plain literal is converted up to its first zero, so u"\0" would
// become an empty string.
QString utf16(std::u16string_view s) { return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size())); }

// Characters XML 1.0 cannot carry are saved as U+FFFD; everything else,
// markup characters and line ends included, comes back as it was.
TEST(OddTextTest, SaveLoadSaveKeepsWhatFollowsAndIsStable) {
  // Each unit that cannot be stored gives one U+FFFD, so a reversed surrogate pair becomes two of
  // them. Some literals are split, as in u"\xD800" u"b", because b is a hex digit and would
  // otherwise be read as part of the escape.
  const struct {
    const char* Name;
    QString Text;
    QString Loaded;
  } cases[] = {
      {"NUL in the middle", utf16(u"before\0after"sv), utf16(u"before\xFFFD" u"after")},
      {"NUL only", utf16(u"\0"sv), utf16(u"\xFFFD")},
      {"C0 controls", utf16(u"a\x01\x08\x0B\x0C\x0E\x1F" u"b"), utf16(u"a\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD" u"b")},
      {"TAB, LF, CR", utf16(u"a\tb\nc\rd\r\ne\n\rf"), utf16(u"a\tb\nc\rd\r\ne\n\rf")},
      {"lone high surrogate", utf16(u"a\xD800" u"b"), utf16(u"a\xFFFD" u"b")},
      {"lone low surrogate", utf16(u"a\xDC00" u"b"), utf16(u"a\xFFFD" u"b")},
      {"reversed pair", utf16(u"a\xDC00\xD800"), utf16(u"a\xFFFD\xFFFD")},
      {"high surrogate at the end", utf16(u"a\xDBFF"), utf16(u"a\xFFFD")},
      {"U+FFFE and U+FFFF", utf16(u"a\xFFFE\xFFFF" u"b"), utf16(u"a\xFFFD\xFFFD" u"b")},
      {"U+FFFD and U+FFEF stay", utf16(u"a\xFFFD\xFFEF" u"b"), utf16(u"a\xFFFD\xFFEF" u"b")},
      {"markup", QStringLiteral("& < > \" ' &amp; <![CDATA[x]]> --> ]]>"),
       QStringLiteral("& < > \" ' &amp; <![CDATA[x]]> --> ]]>")},
      {"astral", QStringLiteral("😀 𐍈 𝄞"), QStringLiteral("😀 𐍈 𝄞")},
      {"white space only", QStringLiteral(" \t "), QStringLiteral(" \t ")},
      {"line end only", QStringLiteral("\n"), QStringLiteral("\n")},
      {"leading and trailing spaces", QStringLiteral("  x  "), QStringLiteral("  x  ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTexts texts;
    texts.Attr = texts.Text = c.Text;
    // The second line checks that an odd text does not cost the items that come after it.
    texts.Lines.Lines = QStringList{c.Text, QStringLiteral("next")};
    const QByteArray first = saveTexts(texts);
    const TTexts back = readTexts(first);
    EXPECT_EQ(back.Attr, c.Loaded);
    EXPECT_EQ(back.Text, c.Loaded);
    EXPECT_EQ(back.Lines.Lines, (QStringList{c.Loaded, QStringLiteral("next")}));
    // U+FFFD can itself be stored, so the replacement happens on the first save and a further save
    // gives the same bytes.
    EXPECT_EQ(saveTexts(back), first);
    EXPECT_EQ(readTexts(first).Attr, back.Attr);
  }
}

// Characters XML cannot carry that a loaded document holds (pugixml reads
// raw controls and decodes references to them) are written as U+FFFD too.
TEST(OddTextTest, LoadedDocumentIsWrittenWellFormed) {
  TXMLStream doc;
  doc.SetFormatOptions(false, QString());
  // The attribute holds a raw control character, a reference to one and the bytes of U+FFFE; the
  // text holds U+001F, a reference to U+001E and U+FFFF. Each of them is expected as the bytes EF
  // BF BD, and the letters between them show that nothing else is lost.
  ASSERT_TRUE(doc.LoadFrom("<K a=\"x\x01y&#2;z\xEF\xBF\xBEw\">t\x1F&#x1E;u\xEF\xBF\xBF</K>"));
  EXPECT_EQ(doc.SaveToText(),
            "<K a=\"x\xEF\xBF\xBDy\xEF\xBF\xBDz\xEF\xBF\xBDw\">t\xEF\xBF\xBD\xEF\xBF\xBDu\xEF\xBF\xBD</K>");
}

}  // namespace
