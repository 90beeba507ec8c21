// Texts in documents: UTF-8 decoding at the exact size and exactly as Qt decodes.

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
    if (expected.toUtf8() == QByteArray(c.Bytes.data(), qsizetype(c.Bytes.size()))) {
      EXPECT_EQ(got.capacity(), got.size()) << "valid input is decoded at its exact size";
    }
  }
}

struct TTexts {
  QString Attr;
  QString Text;
  TStringList Lines;
};

const TTypeInfo* textsType() {
  static const TTypeInfo type = TTypeBuilder<TTexts>("TTexts")
                                    .field<&TTexts::Attr>("Attr", TXMLPersistAttribute("@Cap"))
                                    .field<&TTexts::Text>("Text", TXMLPersistAttribute("Text"))
                                    .field<&TTexts::Lines>("Lines", TXMLPersistAttribute("Lines", xfStrings))
                                    .build();
  return &type;
}

TTexts readTexts(const QByteArray& AFile) {
  TXMLStream doc;
  TTexts texts;
  EXPECT_TRUE(doc.LoadFrom(AFile)) << str(doc.ParseError());
  doc.Serializer().XMLInValue(&texts, textsType(), doc.RootNode(), QStringLiteral("Rec"));
  EXPECT_EQ(str(doc.Serializer().Error()), "");
  return texts;
}

TEST(Utf8Exact, DocumentTextsAndAttributesReadAsQtDecodes) {
  for (const auto& c : kUtf8Cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray bytes(c.Bytes.data(), qsizetype(c.Bytes.size()));
    QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><K><Rec Cap=\"@@\"><Text>@@</Text>"
                      "<Lines><Item Value=\"@@\"/></Lines></Rec></K>";
    file.replace("@@", bytes);
    const QString expected = QString::fromUtf8(bytes);
    const TTexts texts = readTexts(file);
    EXPECT_EQ(texts.Attr, expected);
    EXPECT_EQ(texts.Text, expected);
    EXPECT_EQ(texts.Lines.Lines, QStringList{expected});
  }
}

}  // namespace
