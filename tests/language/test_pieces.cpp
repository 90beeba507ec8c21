// Reading a language file's item list in runs gives exactly what reading the
// whole document gives: the same model, the same errors, the same messages.

#include "testutil.h"

#include "persist/xmlstream.h"

#include <QBuffer>

namespace {

class PiecesTest : public LanguageTest {
protected:
  // What loading AText yields: result, load error, messages, saved text.
  struct TOutcome {
    bool Loaded = false;
    QString Error;
    QStringList Messages;
    std::string Text;
    int Items = 0;
  };

  TOutcome load(const QByteArray& AText, std::size_t AFrom, std::size_t APerPiece) {
    ResetLanguagesManager();
    Prompt.Messages.clear();
    TOutcome out;
    TLanguage l(QStringLiteral("test"));
    QBuffer buffer;
    buffer.setData(AText);
    buffer.open(QIODevice::ReadOnly);
    out.Loaded = l.LoadFromStream(&buffer, AFrom, APerPiece);
    out.Error = l.LoadError();
    out.Messages = Prompt.Messages;
    out.Items = l.ItemCount();
    TXMLFileDocProp doc;
    TLanguage::PrepareDocument(doc);
    const std::string text = l.DocumentText(doc);
    // The save date differs from save to save: compare from the content on.
    out.Text = text.substr(std::min(text.size(), text.find("<Content>")));
    return out;
  }

  void expectSameAsWhole(const QByteArray& AText) {
    const TOutcome whole = load(AText, 0, 0);
    for (const std::size_t perPiece : {std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(1000)}) {
      SCOPED_TRACE(perPiece);
      const TOutcome pieces = load(AText, 1, perPiece);
      EXPECT_EQ(pieces.Loaded, whole.Loaded);
      EXPECT_EQ(pieces.Error, whole.Error);
      EXPECT_EQ(pieces.Messages, whole.Messages);
      EXPECT_EQ(pieces.Items, whole.Items);
      EXPECT_TRUE(pieces.Text == whole.Text);
    }
  }
};

QByteArray languageFile(const QByteArray& AItems) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Korvex_XML>\n<DocumentProperties>"
         "<Title>Korvex Language File</Title><Version>02.00</Version></DocumentProperties>\n"
         "<Content><LanguageUnits><LanguageUnit><UnitID>test</UnitID><LanguageItems>\n" +
         AItems + "</LanguageItems></LanguageUnit></LanguageUnits></Content>\n</Korvex_XML>\n";
}

QByteArray item(int AIndex, const QByteArray& ACaption) {
  return "<Item Name=\"F.L" + QByteArray::number(AIndex) + ".Caption\"><Values><Val Lng=\"ENU\" Cap=\"" + ACaption +
         "\"/></Values></Item>\n";
}

// Items with markup between and inside them that a naive search for
// element boundaries would cut in the wrong place.
QByteArray craftedItems() {
  QByteArray items;
  items += item(0, "a &gt; b") + "<!-- <Item Name=\"not.an.item\"/> -->\n";
  items += item(1, "x/>y") + "<![CDATA[ </LanguageItems> <Item> ]]>\n";
  items += "<Item Name='F.L2.Caption'><Values><Val Lng='ENU' Cap='q>\"</Item>'/></Values></Item>\n";
  items += "<?korvex note </Item> ?>\n" + item(3, "&amp;&#x263A;&lt;") + "<Item Name=\"F.Empty\"/>\n";
  items += "<Item Name=\"F.L5.Caption\"><!-- > --><Values><Val Lng=\"ENU\"><Cap>text <b>in</b></Cap></Val>"
           "<Val Lng=\"DEU\" Cap=\"d\"></Val></Values></Item>\n";
  items += "stray text\n" + item(6, "six") + item(7, "seven") + item(8, "eight");
  return items;
}

}  // namespace

TEST_F(PiecesTest, CraftedItemsReadAsInTheWholeDocument) {
  const QByteArray file = languageFile(craftedItems());
  expectSameAsWhole(file);
  const TOutcome whole = load(file, 0, 0);
  EXPECT_TRUE(whole.Loaded);
  EXPECT_EQ(whole.Items, 9);
  // The stream really keeps the items in pieces for this text.
  TXMLFileDocProp doc;
  doc.SetReadInPieces(1, 2);
  ASSERT_TRUE(doc.LoadFrom(file));
  EXPECT_TRUE(doc.InPieces());
}

// Damage in one run of items, in the header, or an unusual document: the
// same result and error as reading the whole document.
TEST_F(PiecesTest, DamagedOrUnusualFilesGiveTheSameErrors) {
  const QByteArray good = craftedItems();
  const struct {
    const char* Name;
    QByteArray Text;
    bool InPieces;
  } cases[] = {
      {"bad attribute in an item", languageFile(good + "<Item Name=\"x\" Bad></Item>\n" + item(9, "nine")), true},
      {"mismatched end tag", languageFile(good + "<Item Name=\"x\"><Values></Item></Values>\n"), true},
      {"unknown entity", languageFile(good + item(9, "&nope;")), true},
      {"reference to NUL", languageFile(good + item(9, "a&#0;b")), false},
      {"NUL byte in an end tag", languageFile(good + item(9, "n").replace("</Item>", QByteArray("</Item\0\0>", 9))), false},
      {"declaration among items", languageFile(good + "<?xml version=\"1.0\"?>\n" + item(9, "n")), false},
      {"document type", "<!DOCTYPE x>\n" + languageFile(good), false},
      {"unterminated comment", languageFile(good + "<!-- open\n"), false},
      {"bad header", languageFile(good).replace("<Content>", "<Content x=>"), false},
      {"cut short", languageFile(good).left(languageFile(good).size() - 40), false},
      {"wrong title", languageFile(good).replace("Korvex Language File", "Other"), true},
      // The parse error of the items comes before the header's.
      {"wrong title and a broken item",
       languageFile(good + "<Item Name=\"x\" Bad></Item>\n" + item(9, "nine")).replace("Korvex Language File", "Other"),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    expectSameAsWhole(c.Text);
    TXMLFileDocProp doc;
    doc.SetReadInPieces(1, 2);
    doc.LoadFrom(c.Text);
    EXPECT_EQ(doc.InPieces(), c.InPieces);
  }
}

// The demo project's files, the files the fuzzers keep and a generated
// corpus (S) read in runs as they read whole.
TEST_F(PiecesTest, KnownFilesReadAsInTheWholeDocument) {
  QStringList files = knownLanguageFiles();
  ASSERT_GE(files.size(), 5);
  const QString corpus = generatedCorpus();
  ASSERT_FALSE(corpus.isEmpty());
  files << corpus;
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    expectSameAsWhole(readFile(file));
  }
  // Damage near the end of the corpus: the runs before it were read and
  // their text given back when the whole file has to be read again.
  QByteArray damaged = readFile(files.last());
  const qsizetype last = damaged.lastIndexOf("<Val ");
  ASSERT_GT(last, damaged.size() / 2);
  damaged.insert(last + 5, "<");
  const TOutcome whole = load(damaged, 0, 0);
  EXPECT_FALSE(whole.Loaded);
  EXPECT_EQ(whole.Error, QStringLiteral("invalid format"));
  expectSameAsWhole(damaged);
}
