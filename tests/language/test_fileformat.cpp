// The language file format: exact layout, round trips, reading rules and
// every kind of bad input, and saving that never loses the old file.

#include "testutil.h"

#include "../common/filesizelimit.h"

#include "support/apppath.h"
#include "support/exceptions.h"

#include "persist/xmlstream.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <unistd.h>

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");

// Supplies the sample content that the layout, round trip and streaming tests share, so a change
// in fill also changes the exact text expected by the layout test.
class FileFormatTest : public LanguageTest {
protected:
  // A small file with every kind of content.
  void fill(TLanguage& l) {
    l.SetLngFileID(QStringLiteral("sample"));
    l.Header().Lines << QStringLiteral("Title:=Sample") << QStringLiteral("Contents:=A & B");
    l.Add(QStringLiteral("Form1 - main"), true);
    TLangItem* a = l.Add(QStringLiteral("Form1.Caption"), false);
    // The line break, quotes and angle brackets each need escaping inside an XML attribute.
    a->SetCaption(ENU, QStringLiteral("Line one\r\nLine \"two\" <link>x</link>"));
    a->SetCaption(QStringLiteral("ARA"), QStringLiteral("سطر"));
    // An empty caption set this way still counts as a change: it is saved as a Val with Cnt="1"
    // and no Cap.
    a->SetCaption(DEU, QString());
    TLangItem* b = l.Add(QStringLiteral("*slngNew"), false);
    // Writes the record's text directly instead of going through SetCaption, so no change is
    // counted and the saved Val has no Cnt.
    b->CapItem(ENU)->Caption = QStringLiteral("_empty_");
  }

  // Two saves of the same model may differ in their save date, so it is cut out before texts are
  // compared. The parameter is a copy, and the caller's string stays as it was.
  static QString withoutSaveDate(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("<SaveDate>[^<]*</SaveDate>")));
  }
};

TEST_F(FileFormatTest, SavedFileHasTheExactLayout) {
  TLanguage l;
  fill(l);
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(l.SaveToStream(&buf));
  QString text = QString::fromUtf8(buf.data());
  // The pattern spells out the full date form, down to three digits of milliseconds and the Z. A
  // date written in another form is not replaced and makes the comparison below fail.
  text.replace(QRegularExpression(QStringLiteral("<SaveDate>\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z</SaveDate>")),
               QStringLiteral("<SaveDate>D</SaveDate>"));
  // The leading R keeps this from touching the format version, <Version>02.00</Version>, which has
  // to match literally.
  text.replace(QRegularExpression(QStringLiteral("<Version>R\\d{4}\\.\\d{4}</Version>")),
               QStringLiteral("<Version>R</Version>"));
  // The captions come out ordered by language code, ARA, DEU, ENU, although fill added ENU first.
  // The line break in the caption is written as &#13;&#10;, because an XML reader turns a raw line
  // break in an attribute into a space.
  const QString expected = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<Korvex_XML>\r\n<DocumentProperties>\r\n<Title>Korvex Language File</Title>\r\n<Version>02.00</Version>\r\n"
      "<SaveInfo>\r\n<SaveDate>D</SaveDate>\r\n<ApplicationInfo>\r\n<Title>Korvex Language Editor</Title>\r\n"
      "<Version>R</Version>\r\n</ApplicationInfo>\r\n</SaveInfo>\r\n</DocumentProperties>\r\n"
      "<Content>\r\n<LanguageUnits>\r\n<LanguageUnit>\r\n<UnitID>sample</UnitID>\r\n"
      "<Header>\r\n<Item Value=\"Title:=Sample\"/>\r\n<Item Value=\"Contents:=A &amp; B\"/>\r\n</Header>\r\n"
      "<LanguageItems>\r\n<Item Name=\"Form1 - main\"/>\r\n<Item Name=\"Form1.Caption\">\r\n<Values>\r\n"
      "<Val Lng=\"ARA\" Cnt=\"1\" Cap=\"سطر\"/>\r\n<Val Lng=\"DEU\" Cnt=\"1\"/>\r\n"
      "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"Line one&#13;&#10;Line &quot;two&quot; &lt;link&gt;x&lt;/link&gt;\"/>\r\n"
      "</Values>\r\n</Item>\r\n<Item Name=\"*slngNew\">\r\n<Values>\r\n<Val Lng=\"ENU\" Cap=\"_empty_\"/>\r\n"
      "</Values>\r\n</Item>\r\n</LanguageItems>\r\n</LanguageUnit>\r\n</LanguageUnits>\r\n</Content>\r\n"
      "</Korvex_XML>\r\n");
  EXPECT_EQ(text, expected);
}

TEST_F(FileFormatTest, RoundTripKeepsTheModelAndResaveIsByteIdentical) {
  TLanguage l;
  fill(l);
  const QString first = path(QStringLiteral("a.lng"));
  const QString second = path(QStringLiteral("b.lng"));
  ASSERT_TRUE(l.SaveToFile(first));
  TLanguage back;
  ASSERT_TRUE(back.LoadFromFile(first));
  EXPECT_EQ(back.LngFileID(), QStringLiteral("sample"));
  EXPECT_EQ(back.Header().Lines, l.Header().Lines);
  ASSERT_EQ(back.ItemCount(), l.ItemCount());
  for (int i = 0; i < l.ItemCount(); ++i) {
    TLangItem* x = l.Item(i);
    TLangItem* y = back.Item(i);
    EXPECT_EQ(x->Name(), y->Name());
    EXPECT_EQ(x->IsComment(), y->IsComment());
    ASSERT_EQ(x->Captions().Count(), y->Captions().Count());
    for (int k = 0; k < x->Captions().Count(); ++k) {
      const TCaptionRecord* r = x->Captions().At(k);
      // Records are looked up by language rather than by position, so the order in which each list
      // keeps them does not matter. The equal counts checked above rule out extra records in the
      // loaded item.
      const TCaptionRecord* s = y->Captions().Find(r->ID());
      ASSERT_NE(s, nullptr) << r->ID().toStdString();
      EXPECT_EQ(r->Caption, s->Caption);
      EXPECT_EQ(r->Counter, s->Counter);
    }
  }
  // ENU leads the list although the file has ARA and DEU before it.
  EXPECT_EQ(back.Languages(), (QStringList{ENU, QStringLiteral("ARA"), DEU}));
  ASSERT_TRUE(back.SaveToFile(second));
  // Loading and saving again may change nothing but the save date, so repeated saves do not make a
  // file drift.
  EXPECT_EQ(withoutSaveDate(QString::fromUtf8(readFile(first))), withoutSaveDate(QString::fromUtf8(readFile(second))));
}

TEST_F(FileFormatTest, ReadingRules) {
  const QString file = writeFile(
      QStringLiteral("rules.lng"),
      LngText({QStringLiteral("<Item Name=\"Buttons\"/>"),
               QStringLiteral("<Item Name=\"Form1.Caption\"><Values>"
                              "<Val Lng=\"DEU\" Cnt=\"3\"/><Val Lng=\"ENU\" Cnt=\"4\" Cap=\"a&#10;b&#13;c&#13;&#10;d\"/>"
                              "<Val Lng=\"FRA\" Cap=\"_empty_\"/></Values></Item>"),
               QStringLiteral("<Item Name=\"Form1.Btn.Hint\"><Values><Val Lng=\"ITA\" Cnt=\"7\" Cap=\"x\"/></Values></Item>")}));
  TLanguage l;
  ASSERT_TRUE(l.LoadFromFile(file));
  // ENU comes first although DEU precedes it in the file; the others follow in the order they
  // first appear, with ITA found only in the third item.
  EXPECT_EQ(l.Languages(), (QStringList{ENU, DEU, QStringLiteral("FRA"), QStringLiteral("ITA")}));
  EXPECT_TRUE(l.Item(0)->IsComment());
  TLangItem* item = l.Item(1);
  // A lone line feed, a lone carriage return and the pair each become exactly one CR LF; the pair
  // is not doubled.
  EXPECT_EQ(item->DoGetCaption(ENU), QStringLiteral("a\r\nb\r\nc\r\nd"));
  EXPECT_EQ(item->GetCounter(DEU), 3u);
  // DEU has a counter but no Cap attribute, which reads as an empty caption and not as a missing
  // language.
  EXPECT_EQ(item->GetCaptionState(DEU), icEmpty);
  EXPECT_EQ(item->GetCaptionState(QStringLiteral("FRA")), icValid) << "loading does not evaluate";
  // The highest counter among the item's languages: DEU has 3, ENU has 4 and FRA has none, so the
  // result is 4.
  EXPECT_EQ(item->MaxTranslatedCounter(), 4u);
  EXPECT_FALSE(l.Item(2)->Options().Contains(ioHotKey));
  EXPECT_EQ(l.Item(2)->MaxTranslatedCounter(), 7u);
}

// Equal captions of an item (after line breaks are made CR LF) share their
// text in the model: changing one must leave the others as they were read.
TEST_F(FileFormatTest, EqualCaptionsOfAnItemStaySeparateWhenChanged) {
  // The file spells this line break in three ways, &#10;, &#13; and &#13;&#10;, and after reading
  // all four captions equal this text.
  const QString text = QStringLiteral("Open the selected file\r\nnow");
  const QString file = writeFile(
      QStringLiteral("equal.lng"),
      LngText({QStringLiteral("<Item Name=\"Form1.Open\"><Values>"
                              "<Val Lng=\"ENU\" Cap=\"Open the selected file&#10;now\"/>"
                              "<Val Lng=\"DEU\" Cap=\"Open the selected file&#13;&#10;now\"/>"
                              "<Val Lng=\"FRA\" Cap=\"Open the selected file&#13;now\"/>"
                              "<Val Lng=\"ITA\" Cap=\"Open the selected file&#13;&#10;now\"/></Values></Item>")}));
  TLanguage l;
  ASSERT_TRUE(l.LoadFromFile(file));
  TLangItem* item = l.Item(0);
  for (const QString& code : l.Languages()) EXPECT_EQ(item->DoGetCaption(code), text) << code.toStdString();
  // The three changes take different routes: SetCaption replaces the text, append grows it, and
  // data() writes into its characters in place. Each has to separate its own copy first, or ENU,
  // which is left alone, would change too.
  item->SetCaption(DEU, QStringLiteral("Datei öffnen"));
  item->CapItem(QStringLiteral("FRA"))->Caption.append(QLatin1Char('!'));
  item->CapItem(QStringLiteral("ITA"))->Caption.data()[0] = QLatin1Char('o');
  EXPECT_EQ(item->DoGetCaption(ENU), text);
  EXPECT_EQ(item->DoGetCaption(DEU), QStringLiteral("Datei öffnen"));
  EXPECT_EQ(item->DoGetCaption(QStringLiteral("FRA")), text + QLatin1Char('!'));
  EXPECT_EQ(item->DoGetCaption(QStringLiteral("ITA")), QLatin1Char('o') + text.mid(1));
}

TEST_F(FileFormatTest, ValidLanguagesOrderALoadedFile) {
  // The list must be set before loading, since it decides the language order of the loaded file.
  // ENU then loses its first place to DEU, and ITA, which the list does not name, goes to the end
  // although the file has it before DEU.
  LanguagesManager().SetValidLanguageList(QStringLiteral("DEU,ENU,FRA"));
  const QString file = writeFile(QStringLiteral("order.lng"),
                                 LngText({QStringLiteral("<Item Name=\"A.B\"><Values><Val Lng=\"ENU\"/><Val Lng=\"FRA\"/>"
                                                         "<Val Lng=\"ITA\"/><Val Lng=\"DEU\"/></Values></Item>")}));
  TLanguage l;
  ASSERT_TRUE(l.LoadFromFile(file));
  EXPECT_EQ(l.Languages(), (QStringList{DEU, ENU, QStringLiteral("FRA"), QStringLiteral("ITA")}));
}

TEST_F(FileFormatTest, DuplicateLanguageStopsReadingButKeepsWhatWasRead) {
  const QString file = writeFile(
      QStringLiteral("dup.lng"),
      LngText({QStringLiteral("<Item Name=\"A.One\"><Values><Val Lng=\"ENU\" Cap=\"1\"/></Values></Item>"),
               QStringLiteral("<Item Name=\"A.Two\"><Values><Val Lng=\"DEU\" Cap=\"d\"/><Val Lng=\"ENU\" Cap=\"2\"/>"
                              "<Val Lng=\"DEU\" Cap=\"again\"/></Values></Item>"),
               QStringLiteral("<Item Name=\"A.Three\"><Values><Val Lng=\"ENU\" Cap=\"3\"/></Values></Item>")}));
  TLanguage l;
  // A duplicate does not make loading fail: the result is true and only LoadError tells that the
  // file was cut short. A caller that checks just the result would take the partial model for the
  // whole file.
  ASSERT_TRUE(l.LoadFromFile(file));
  // A.One and A.Two are there, the latter with the DEU and ENU captions read before the second
  // DEU; A.Three comes after the duplicate and is not read.
  ASSERT_EQ(l.ItemCount(), 2);
  EXPECT_EQ(l.Item(1)->DoGetCaption(DEU), QStringLiteral("d"));
  EXPECT_EQ(l.Item(1)->Captions().Count(), 2);
  EXPECT_TRUE(l.LoadError().contains(QStringLiteral("Duplicates not allowed")));
}

TEST_F(FileFormatTest, ReferenceCycleDoesNotStopReading) {
  const QString file = writeFile(
      QStringLiteral("cycle.lng"),
      LngText({QStringLiteral("<Item Name=\"A.Self\"><Values><Val Lng=\"ENU\" Cap=\"!$!Ref!A.Self\"/></Values></Item>"),
               QStringLiteral("<Item Name=\"A.One\"><Values><Val Lng=\"ENU\" Cap=\"!$!Ref!A.Two\"/></Values></Item>"),
               QStringLiteral("<Item Name=\"A.Two\"><Values><Val Lng=\"ENU\" Cap=\"!$!Ref!A.One\"/></Values></Item>"),
               QStringLiteral("<Item Name=\"A.After\"><Values><Val Lng=\"ENU\" Cap=\"x\"/></Values></Item>")}));
  TLanguage l;
  ASSERT_TRUE(l.LoadFromFile(file));
  EXPECT_EQ(l.ItemCount(), 4) << "a cycle must not cut the file short";
  EXPECT_TRUE(l.LoadError().isEmpty()) << l.LoadError().toStdString();
  // Items in a cycle keep their reference flag; only the plain caption of A.After has none.
  EXPECT_TRUE(l.Item(0)->Options().Contains(ioReference));
  EXPECT_TRUE(l.Item(2)->Options().Contains(ioReference));
  EXPECT_FALSE(l.Item(3)->Options().Contains(ioReference));
}

TEST_F(FileFormatTest, BadInputIsRefusedAndLeavesTheModelAlone) {
  const QByteArray good = LngText({QStringLiteral("<Item Name=\"A.B\"><Values><Val Lng=\"ENU\" Cap=\"x\"/></Values></Item>")});
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  } cases[] = {
      {"empty", QByteArray(), "invalid format"},
      {"not xml", QByteArray("Hello, world"), "invalid format"},
      {"truncated", good.left(good.size() / 2), "invalid format"},
      {"binary", QByteArray("\x00\x01\x02\xFF\xFE", 5), "invalid format"},
      {"wrong title", LngText({}, QStringLiteral("x"), QStringLiteral("02.00"), QStringLiteral("Other File")),
       "unexpected format"},
      {"wrong version", LngText({}, QStringLiteral("x"), QStringLiteral("02.01")),
       "version mismatch (version expected 02.00, found 02.01)"},
      {"old version", LngText({}, QStringLiteral("x"), QStringLiteral("01.00")),
       "version mismatch (version expected 02.00, found 01.00)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLanguage l;
    // Each case starts from a model that already holds a language and an item. Were it empty, a
    // load that cleared the model before failing would go unnoticed.
    l.AddLanguage(DEU);
    l.Add(QStringLiteral("Keep.Me"), false);
    QBuffer buf;
    buf.setData(c.bytes);
    buf.open(QIODevice::ReadOnly);
    EXPECT_FALSE(l.LoadFromStream(&buf));
    EXPECT_EQ(l.LoadError(), QString::fromUtf8(c.reason));
    EXPECT_EQ(l.ItemCount(), 1);
    EXPECT_EQ(l.Languages(), (QStringList{ENU, DEU}));
  }
  TLanguage lower;
  QBuffer buf;
  buf.setData(LngText({}, QStringLiteral("x"), QStringLiteral("02.00"), QStringLiteral("korvex LANGUAGE file")));
  buf.open(QIODevice::ReadOnly);
  EXPECT_TRUE(lower.LoadFromStream(&buf)) << "the title is compared without regard to case";
}

TEST_F(FileFormatTest, MissingFileShowsTheMessage) {
  TLanguage l;
  const QString file = path(QStringLiteral("nope.lng"));
  EXPECT_FALSE(l.LoadFromFile(file));
  ASSERT_EQ(Prompt.Messages.size(), 1);
  EXPECT_EQ(Prompt.Messages[0], QStringLiteral("Could not find language file \"%1\"").arg(file));
  // The ID is taken from the file name without its extension even though the load failed, so
  // "nope.lng" leaves "nope".
  EXPECT_EQ(l.LngFileID(), QStringLiteral("nope"));
}

TEST_F(FileFormatTest, HugeCaptionSurvivesARoundTrip) {
  TLanguage l;
  TLangItem* item = l.Add(QStringLiteral("Big.Caption"), false);
  QString big;
  big.reserve(5 * 1024 * 1024);
  // Holds characters that need escaping and letters that take two bytes in UTF-8. Repeated over
  // five megabytes, they show whether reading or writing in pieces damages one at a boundary.
  const QString chunk = QStringLiteral("Ünïcødé <&> \"quoted\" text ");
  while (big.size() < 5 * 1024 * 1024) big += chunk;
  item->SetCaption(ENU, big);
  const QString file = path(QStringLiteral("big.lng"));
  ASSERT_TRUE(l.SaveToFile(file));
  TLanguage back;
  ASSERT_TRUE(back.LoadFromFile(file));
  EXPECT_EQ(back.Item(0)->DoGetCaption(ENU), big);
}

// A small file fits Qt's 16 KB write buffer, so only the final flush sees the
// limit; a large one fails in the middle of writing; one of several 64 KiB
// pieces stops the save at its first piece.
TEST_F(FileFormatTest, FailedWriteKeepsTheOldFile) {
  const QString file = path(QStringLiteral("keep.lng"));
  const QByteArray old("old content that must survive\r\n");
  for (const int size : {7000, 20000, 200000}) {
    SCOPED_TRACE(size);
    // The old content is written anew for every size, so a round that damaged the file cannot
    // affect the next one.
    writeFile(QStringLiteral("keep.lng"), old);
    TLanguage l;
    TLangItem* item = l.Add(QStringLiteral("A.Caption"), false);
    // A plain x is one byte and needs no escaping, so the saved file is larger than the given size
    // by just the markup around it.
    item->SetCaption(ENU, QString(size, QLatin1Char('x')));

    // A file size limit makes every write past it fail, as a full disk does (also for root).
    const bool saved_ok = UnderFileSizeLimit(kSaveTestLimit, [&] { return l.SaveToFile(file); });

    EXPECT_FALSE(saved_ok);
    // This is the system's own message for a write beyond the size limit, passed on to the caller
    // unchanged.
    EXPECT_EQ(l.SaveError(), QStringLiteral("File too large"));
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(FolderFiles(Dir.path()), QStringList{QStringLiteral("keep.lng")}) << "no temporary left";
  }
}

// Takes the streamed text and counts its pieces and rewinds.
struct TRecordingSink : TXmlRewindableSink {
  std::string Text;
  int Pieces = 0;
  int Rewinds = 0;
  bool Write(const char* AData, std::size_t ASize) override {
    Text.append(AData, ASize);
    ++Pieces;
    return true;
  }
  // A rewind starts the text over, so Text holds only what was written since the last one, while
  // Pieces goes on counting.
  bool Rewind() override {
    Text.clear();
    ++Rewinds;
    return true;
  }
};

// Offset of the first difference, or -1.
qsizetype firstDifference(const std::string& a, const std::string& b) {
  // The four-iterator form stops at the end of the shorter string. "abc" against "abd" gives 2,
  // and "abc" against "abcd" gives 3, because only one side has reached its end.
  const auto [pa, pb] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return pa == a.end() && pb == b.end() ? -1 : qsizetype(pa - a.begin());
}

// The streamed save writes, byte for byte, the text of the whole document the
// XML library builds: for the demo project's files, the files the fuzzers
// keep, the sample of every kind of content, and a generated corpus (S).
TEST_F(FileFormatTest, StreamedSaveWritesTheTextOfTheWholeDocument) {
  QStringList files = knownLanguageFiles();
  // Guards against a file search that finds nothing, which would let the loop below pass almost
  // without comparing anything.
  ASSERT_GE(files.size(), 5);
  TLanguage sample;
  fill(sample);
  files << path(QStringLiteral("sample.lng"));
  ASSERT_TRUE(sample.SaveToFile(files.last()));
  const QString corpus = generatedCorpus();
  ASSERT_FALSE(corpus.isEmpty());
  files << corpus;

  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    TLanguage l;
    if (!l.LoadFromFile(file)) continue;  // a fuzzer's file that is refused
    TXMLFileDocProp doc;
    // One prepared document serves both the streamed and the built text, so the header values put
    // into it are the same on both sides.
    TLanguage::PrepareDocument(doc);
    TRecordingSink sink;
    ASSERT_TRUE(l.SaveTo(doc, sink));
    // Without this check a save that gave up streaming and began again would still pass, since the
    // recorded text would end up right.
    EXPECT_EQ(sink.Rewinds, 0) << "streamed to the end";
    const std::string built = l.DocumentText(doc);
    // Comparing offsets makes a failure print one position instead of two whole documents.
    EXPECT_EQ(firstDifference(sink.Text, built), -1);
    EXPECT_EQ(sink.Text.size(), built.size());
    if (file.endsWith(QLatin1String("corpus01.lng"))) {
      EXPECT_GT(sink.Pieces, 20) << "in pieces";
      // The text of a file resaved unchanged is the file but for its header.
      const QByteArray original = readFile(file);
      // The part before <Content> holds the save date and program version, which may differ, so
      // the comparison starts here. The check that follows matters because a position of -1 would
      // make mid() return the whole file.
      const qsizetype content = original.indexOf("<Content>");
      ASSERT_GT(content, 0);
      EXPECT_EQ(QByteArray::fromStdString(built).mid(QByteArray::fromStdString(built).indexOf("<Content>")),
                original.mid(content));
    }
  }
}

TEST_F(FileFormatTest, SaveToAFullDeviceFails) {
  QFile full(QStringLiteral("/dev/full"));
  // The device opens normally and then fails each write for lack of space. Unbuffered mode makes
  // that failure reach the save itself, not a flush after it has returned.
  if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) GTEST_SKIP() << "/dev/full not available";
  TLanguage l;
  l.Add(QStringLiteral("A.Caption"), false)->SetCaption(ENU, QStringLiteral("x"));
  EXPECT_FALSE(l.SaveToStream(&full));
}

TEST_F(FileFormatTest, UnwritableFolderRaisesAndCreatesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  QDir(Dir.path()).mkdir(QStringLiteral("ro"));
  const QString folder = path(QStringLiteral("ro"));
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  TLanguage l;
  l.Add(QStringLiteral("A.Caption"), false)->SetCaption(ENU, QStringLiteral("x"));
  // A file that cannot be created raises an exception, unlike a write that fails midway, for which
  // SaveToFile returns false and sets SaveError.
  EXPECT_THROW(l.SaveToFile(folder + QStringLiteral("/x.lng")), Exception);
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(FileFormatTest, AutoLoadReadsFromTheProgramFolderAndSorts) {
  writeFile(QStringLiteral("unit1.lng"),
            LngText({QStringLiteral("<Item Name=\"Z.Last\"><Values><Val Lng=\"ENU\" Cap=\"z\"/></Values></Item>"),
                     QStringLiteral("<Item Name=\"a.First\"><Values><Val Lng=\"ENU\" Cap=\"a\"/></Values></Item>")},
                    QStringLiteral("unit1")));
  SetAppPath(Dir.path());
  TLanguage l;
  EXPECT_TRUE(l.AutoLoad(QStringLiteral("unit1")));
  // The program folder is a global setting, so it is put back right after loading, before any
  // check.
  SetAppPath(QString());
  EXPECT_TRUE(l.Items().Sorted());
  // The file has Z.Last first, and by character code Z (90) also comes before a (97), so this
  // order shows that sorting ignores case. The lookup of "z.last" below relies on the same rule.
  EXPECT_EQ(l.Item(0)->Name(), QStringLiteral("a.First"));
  EXPECT_NE(l.FindItem(QStringLiteral("z.last")), nullptr);
}

}  // namespace
