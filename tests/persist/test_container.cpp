// XML container documents: node paths and texts, version texts, the saved
// text form, loading with header checks, and the header kept across saves.

#include "persisttest.h"

#include "persist/xmlstream.h"
#include "persist/xmlvalue.h"
#include "persist/xmlwriter.h"
#include "support/exceptions.h"
#include "support/userprompt.h"
#include "support/version.h"

#include <QBuffer>
#include <QDate>
#include <QRegularExpression>

using namespace persisttest;

namespace {

// Checks the XML container from its node helpers up to whole files: finding and writing nodes by
// path, version texts, the exact saved text, and loading with a check of title and version.
// Objects are mapped through their type descriptions to elements below a content path, while the
// header is a separate set of properties that is written into the document on saving. The format
// options have to be set before content is written or loaded, since setting them starts an empty
// document. Most tests go through saveText and quickLoad, which put an in-memory buffer in the
// place of a file.
const QString kTitle = QStringLiteral("Korvex Language File");
const QString kContent = QStringLiteral("Content/LanguageUnits/LanguageUnit");

class TUnit : public TPersistentObject {
  KX_OBJECT(TUnit)
public:
  QString UnitID;
  TStringList Header;
};

// The description is a function-local static: it is built on the first call, and the returned
// pointer stays valid for the rest of the run.
const TTypeInfo* TUnit::staticType() {
  static const TTypeInfo info = TTypeBuilder<TUnit, TPersistentObject>("TUnit")
                                    .describe(TXMLPersistAttribute("LanguageUnit"))
                                    .field<&TUnit::UnitID>("UnitID", TXMLPersistAttribute("UnitID"))
                                    .field<&TUnit::Header>("Header", TXMLPersistAttribute("Header", xfStrings))
                                    .build();
  return &info;
}

// A unit whose attribute comes after an element: its start tag has gone out
// by then, so a stream cannot write it.
class TLateUnit : public TPersistentObject {
  KX_OBJECT(TLateUnit)
public:
  QString UnitID;
  QString Late;
};

const TTypeInfo* TLateUnit::staticType() {
  // Members are written in the order of the field calls, and "@" makes a member an attribute.
  // Moving Late before UnitID would let the stream write this object and take away the case it
  // exists for.
  static const TTypeInfo info = TTypeBuilder<TLateUnit, TPersistentObject>("TLateUnit")
                                    .describe(TXMLPersistAttribute("LanguageUnit"))
                                    .field<&TLateUnit::UnitID>("UnitID", TXMLPersistAttribute("UnitID"))
                                    .field<&TLateUnit::Late>("Late", TXMLPersistAttribute("@late"))
                                    .build();
  return &info;
}

// 2014-09-24T12:24:54.415 as days since 1899-12-30.
double stamp() {
  // The whole part is 41906 days. The time of day is 44694415 ms of 86400000, about 0.5173, so the
  // result is about 41906.5173.
  return double(QDate(1899, 12, 30).daysTo(QDate(2014, 9, 24))) +
         (12 * 3600000.0 + 24 * 60000.0 + 54 * 1000.0 + 415) / 86400000.0;
}

// Saves into a fresh buffer, so the result is the whole document text from its first byte.
std::string saveText(TXMLStream& ADoc) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(ADoc.SaveToStream(&buffer));
  return buffer.data().toStdString();
}

// Version 512 is 0x0200, written "02.00" in the header. A false result may mean text that does not
// parse or a header that does not match; ErrorMessage tells which.
bool quickLoad(TXMLFileDocProp& ADoc, const QByteArray& AData) {
  QBuffer buffer;
  buffer.setData(AData);
  buffer.open(QIODevice::ReadOnly);
  return ADoc.QuickLoadAndCheck(&buffer, kTitle, 512);
}

// Records the messages shown instead of showing them.
class TRecordingPrompt : public IUserPrompt {
public:
  // SetUserPrompt returns the prompt it replaces. The destructor puts that one back, so the
  // recorder works for as long as it is in scope and later tests are not affected.
  TRecordingPrompt() : FPrevious(SetUserPrompt(this)) {}
  ~TRecordingPrompt() override { SetUserPrompt(FPrevious); }
  TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                             TMsgDlgBtn) override {
    // Messages and Types grow together, so the same index belongs to the same dialog. Of the
    // buttons just the last set is kept.
    Messages.push_back(str(Msg));
    Types.push_back(DlgType);
    LastButtons = Buttons;
    return mrOk;
  }
  std::vector<std::string> Messages;
  std::vector<TMsgDlgType> Types;
  TMsgDlgButtons LastButtons = 0;

private:
  IUserPrompt* FPrevious;
};

// ---------------------------------------------------------------- node helpers

TEST(NodePathTest, FindCreateAndForceNew) {
  // Rows with nullptr in After expect an unchanged document. Without ForceNew the first match is
  // taken, so "x/b/@k" finds nothing although the second b has a k. ForceNew acts on the last
  // segment: "x/b" adds a b to the existing x. For an attribute it also needs Create, as the "@a"
  // rows show, and a missing parent such as z is made with Create alone.
  const struct {
    const char* Path;
    bool Create, ForceNew;
    const char* Found;  // markup of an element, "@name=value" of an attribute, "" when absent
    const char* After;  // the document afterwards
  } cases[] = {
      {"", false, false, "<R a=\"1\"><x><b/><b k=\"v\"/></x><c/></R>", nullptr},
      {".", true, true, "<R a=\"1\"><x><b/><b k=\"v\"/></x><c/></R>", nullptr},
      {"x/b", false, false, "<b/>", nullptr},
      {"x/b", true, false, "<b/>", nullptr},
      {"x/b", true, true, "<b/>", "<R a=\"1\"><x><b/><b k=\"v\"/><b/></x><c/></R>"},
      {"X/b", false, false, "", nullptr},
      {"x/b/@k", false, false, "", nullptr},
      {"x/@k", false, false, "", nullptr},
      {"x/@k", true, false, "@k=", "<R a=\"1\"><x k=\"\"><b/><b k=\"v\"/></x><c/></R>"},
      {"@a", false, false, "@a=1", nullptr},
      {"@a", true, false, "@a=1", nullptr},
      {"@a", false, true, "", nullptr},
      {"@a", true, true, "@a=", "<R a=\"1\" a=\"\"><x><b/><b k=\"v\"/></x><c/></R>"},
      {"z/w", false, false, "", nullptr},
      {"z/w", false, true, "", nullptr},
      {"z/w", true, false, "<w/>", "<R a=\"1\"><x><b/><b k=\"v\"/></x><c/><z><w/></z></R>"},
      {"x/new", true, false, "<new/>", "<R a=\"1\"><x><b/><b k=\"v\"/><new/></x><c/></R>"},
      // With ForceNew a child element is always appended.
      {"c", false, true, "<c/>", "<R a=\"1\"><x><b/><b k=\"v\"/></x><c/><c/></R>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Path) + (c.Create ? " create" : "") + (c.ForceNew ? " force" : ""));
    // Parsed anew for each row, because several rows change the document.
    TEST_XML(doc, "<R a=\"1\"><x><b/><b k=\"v\"/></x><c/></R>");
    const TXNode n = FindNodePath(doc.document_element(), QString::fromUtf8(c.Path), c.Create, c.ForceNew);
    std::string found;
    // An attribute has no markup of its own, so it is shown as "@name=value". A null node leaves
    // found empty, which the table uses for "absent".
    if (n.IsAttribute()) found = std::string("@") + n.Attr.name() + "=" + n.Attr.value();
    else if (!n.IsNull()) found = markup(n.Elem);
    EXPECT_EQ(found, c.Found);
    EXPECT_EQ(markup(doc.document_element()), c.After ? c.After : "<R a=\"1\"><x><b/><b k=\"v\"/></x><c/></R>");
  }
  // Create cannot help without a node to start from; the result is null and nothing raises.
  EXPECT_TRUE(FindNodePath(pugi::xml_node(), QStringLiteral("x"), true).IsNull());
}

TEST(NodePathTest, EmptyLastSegmentIsAnError) {
  for (const char* path : {"x/", "x/b/", "c/"}) {
    SCOPED_TRACE(path);
    TEST_XML(doc, "<R><x><b/></x><c/></R>");
    // The empty name after the last slash is refused when only searching too, not just when a node
    // would be created. The message repeats the whole path, not the bad segment.
    for (bool create : {false, true}) {
      try {
        FindNodePath(doc.document_element(), QString::fromUtf8(path), create);
        ADD_FAILURE() << "no exception";
      } catch (const Exception& e) {
        EXPECT_EQ(str(e.Message()), std::string("Invalid XML node name \"") + path + "\".");
      }
    }
  }
}

TEST(NodeTextTest, GetNodeTextRules) {
  TEST_XML(doc, "<R t=\"attr\">own<x>only text</x><y>mixed<z/></y><n k=\"v\">nested</n><e/></R>");
  const pugi::xml_node root = doc.document_element();
  // A last segment is tried as child element and as attribute whichever way it is written: "t"
  // finds the attribute and "@x" the element. A leading "." reads the node itself, even in ".x".
  // The element y, with text followed by an element, gives no text, and neither does a path that
  // goes on below an attribute.
  const struct {
    const char* Path;
    bool Ok;
    const char* Text;
  } cases[] = {
      {".", true, "own"},         {".x", true, "own"},        {"@t", true, "attr"},      {"t", true, "attr"},
      {"x", true, "only text"},   {"@x", true, "only text"},  {"x/.", true, "only text"}, {"y", false, ""},
      {"n", true, "nested"},      {"n/@k", true, "v"},        {"n/k", true, "v"},        {"missing", false, ""},
      {"q/x", false, ""},         {"", false, ""},            {"x/", false, ""},         {"@t/x", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    QString text = QStringLiteral("before");
    EXPECT_EQ(GetNodeText(root, QString::fromUtf8(c.Path), text), c.Ok);
    // On failure the first form clears the variable, so "before" must not survive. The second form
    // returns the given default instead.
    EXPECT_EQ(str(text), c.Text);
    EXPECT_EQ(str(GetNodeText(root, QString::fromUtf8(c.Path), QStringLiteral("default"))),
              c.Ok ? c.Text : "default");
  }
  QString text;
  // A null node counts as not found and does not raise.
  EXPECT_FALSE(GetNodeText(pugi::xml_node(), QStringLiteral("x"), text));
}

TEST(NodeTextTest, SetNodeTextCreatesButEmptyTextDoesNothing) {
  TEST_XML(doc, "<R><x>old</x></R>");
  const pugi::xml_node root = doc.document_element();
  // An empty text is reported as success but neither clears the old text of x nor creates the path
  // a/@b. Callers cannot use it to erase a value.
  EXPECT_TRUE(SetNodeText(root, QStringLiteral("x"), QString()));
  EXPECT_TRUE(SetNodeText(root, QStringLiteral("a/@b"), QString()));
  EXPECT_EQ(markup(root), "<R><x>old</x></R>");
  EXPECT_TRUE(SetNodeText(root, QStringLiteral("x"), QStringLiteral("new")));
  EXPECT_TRUE(SetNodeText(root, QStringLiteral("a/@b"), QStringLiteral("v")));
  // The missing parts of the path are created on the way; a exists by now and is used again. The
  // "<" is stored escaped and comes back plain below.
  EXPECT_TRUE(SetNodeText(root, QStringLiteral("a/c"), QStringLiteral("\u00e9<")));
  EXPECT_EQ(markup(root), "<R><x>new</x><a b=\"v\"><c>\u00e9&lt;</c></a></R>");
  EXPECT_EQ(str(GetNodeText(root, QStringLiteral("a/c"), QString())), "\u00e9<");
}

TEST(VersionTextTest, BothDirections) {
  // The high byte stands before the dot and the low byte after it, each as two hexadecimal digits:
  // 528 is 0x0210 and gives "02.10". Version 0 gives an empty text, not "00.00".
  const struct {
    std::uint16_t Version;
    const char* Text;
  } written[] = {{0, ""}, {512, "02.00"}, {528, "02.10"}, {0xABCD, "AB.CD"}, {1, "00.01"}};
  for (const auto& c : written) EXPECT_EQ(str(VersionToText(c.Version)), c.Text) << c.Version;

  // Without a dot the text fills the low byte, so "2" is 2 and not 512. Digits are hexadecimal, so
  // "10" is 16. A part that is no number counts as 0: "1.2.3" splits into "1" and "2.3" and gives
  // 256. Longer parts keep their low byte, so "123.456" becomes 0x2356.
  const struct {
    const char* Text;
    std::uint16_t Version;
  } read[] = {
      {"02.10", 528}, {"02.00", 512}, {"2", 2},       {"10", 16},     {"", 0},          {"x.5", 5},
      {"1.", 256},    {".1", 1},      {"ab.CD", 0xABCD}, {"1.2.3", 256}, {"123.456", 0x2356},
  };
  for (const auto& c : read) EXPECT_EQ(TextToVersion(QString::fromUtf8(c.Text)), c.Version) << c.Text;
}

// ---------------------------------------------------------------- saving

TEST(ContainerSaveTest, LanguageFileLayoutExactly) {
  TXMLFileDocProp doc;
  // Formatting with an empty indent gives a line break after each tag but no leading blanks.
  doc.SetFormatOptions(true, QString());
  doc.DocumentProperties().Setup(kTitle, 512);
  // Setup has filled in the current time and the running program. Both are replaced by fixed
  // values, otherwise the text could not be compared exactly.
  doc.DocumentProperties().SaveInfo.SaveDate.Value = stamp();
  doc.DocumentProperties().SaveInfo.AppInfo.Setup(QStringLiteral("Test Program"), QStringLiteral("V9"));
  TUnit unit;
  unit.UnitID = QStringLiteral("demo");
  unit.Header.Lines = QStringList{QStringLiteral("h1")};
  // The path names the element of the unit itself; Content and LanguageUnits above it are created
  // as needed.
  doc.XMLOut(&unit, kContent);
  EXPECT_EQ(saveText(doc),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
            "<Korvex_XML>\r\n"
            "<DocumentProperties>\r\n"
            "<Title>Korvex Language File</Title>\r\n"
            "<Version>02.00</Version>\r\n"
            "<SaveInfo>\r\n"
            "<SaveDate>2014-09-24T12:24:54.415Z</SaveDate>\r\n"
            "<ApplicationInfo>\r\n"
            "<Title>Test Program</Title>\r\n"
            "<Version>V9</Version>\r\n"
            "</ApplicationInfo>\r\n"
            "</SaveInfo>\r\n"
            "</DocumentProperties>\r\n"
            "<Content>\r\n"
            "<LanguageUnits>\r\n"
            "<LanguageUnit>\r\n"
            "<UnitID>demo</UnitID>\r\n"
            "<Header>\r\n"
            "<Item Value=\"h1\"/>\r\n"
            "</Header>\r\n"
            "</LanguageUnit>\r\n"
            "</LanguageUnits>\r\n"
            "</Content>\r\n"
            "</Korvex_XML>\r\n");
}

TEST(ContainerSaveTest, SetupFillsTheSaveInformation) {
  // Taken before and after Setup, the two times enclose the save date without a need to know it.
  const double before = NowDateTime();
  TXMLFileDocProp doc;
  doc.SetFormatOptions(true, QString());
  doc.DocumentProperties().Setup(kTitle, 512);
  const double after = NowDateTime();
  const TXMLSaveInfo& info = doc.DocumentProperties().SaveInfo;
  // The unit is days, so 1e-6 allows for about 86 ms of rounding.
  EXPECT_GE(info.SaveDate.Value, before - 1e-6);
  EXPECT_LE(info.SaveDate.Value, after + 1e-6);
  EXPECT_EQ(str(info.AppInfo.Title), str(ApplicationTitle()));
  EXPECT_EQ(str(info.AppInfo.Version), "R" + str(ReleaseText()));

  const QString text = QString::fromStdString(saveText(doc));
  // The pattern is anchored at both ends, so the header has to be all there is in the root. Date
  // and release number are matched by their form because they change between runs.
  const QRegularExpression layout(QStringLiteral(
      "^<\\?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"\\?>\r\n<Korvex_XML>\r\n"
      "<DocumentProperties>\r\n<Title>Korvex Language File</Title>\r\n<Version>02.00</Version>\r\n"
      "<SaveInfo>\r\n<SaveDate>\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z</SaveDate>\r\n"
      "<ApplicationInfo>\r\n<Title>[^<]+</Title>\r\n<Version>R\\d{4}\\.\\d{4}</Version>\r\n"
      "</ApplicationInfo>\r\n</SaveInfo>\r\n</DocumentProperties>\r\n</Korvex_XML>\r\n$"));
  EXPECT_TRUE(layout.match(text).hasMatch()) << str(text);
}

TEST(ContainerSaveTest, FormatOptionsIndentAndEscaping) {
  const char* decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
  // Quotes are escaped inside attributes and stay plain in element text, while "&" and "<" are
  // escaped in the text of both rows. With Format off the indent is ignored and there is no line
  // break at all, not even after the declaration or at the end.
  const struct {
    bool Format;
    const char* Indent;
    std::string Expected;
  } cases[] = {
      {true, "\t",
       std::string(decl) +
           "\r\n<Root>\r\n\t<Body>\r\n\t\t<UnitID>a&amp;b&lt;c&gt;\"q\"</UnitID>\r\n\t\t<Header>\r\n"
           "\t\t\t<Item Value=\"x&quot;y&lt;\"/>\r\n\t\t\t<Item Value=\"\"/>\r\n\t\t</Header>\r\n\t</Body>\r\n"
           "</Root>\r\n"},
      {false, "\t",
       std::string(decl) +
           "<Root><Body><UnitID>a&amp;b&lt;c&gt;\"q\"</UnitID><Header><Item Value=\"x&quot;y&lt;\"/>"
           "<Item Value=\"\"/></Header></Body></Root>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format);
    TXMLStream doc;
    doc.SetRootName(QStringLiteral("Root"));
    doc.SetFormatOptions(c.Format, QString::fromUtf8(c.Indent));
    TUnit unit;
    unit.UnitID = QStringLiteral("a&b<c>\"q\"");
    // The empty second line is written as an Item with an empty Value. Leaving it out would
    // shorten the list when the text is read back.
    unit.Header.Lines = QStringList{QStringLiteral("x\"y<"), QString()};
    doc.XMLOut(&unit, QStringLiteral("Body"));
    EXPECT_EQ(saveText(doc), c.Expected);
    // The text reads back to the same values.
    TXMLStream back;
    // The expected text is loaded, not the saved one, so reading is checked even if the comparison
    // above failed.
    ASSERT_TRUE(back.LoadFrom(QByteArray::fromStdString(c.Expected)));
    TUnit read;
    back.XMLIn(&read, QStringLiteral("Body"));
    EXPECT_EQ(read.UnitID, unit.UnitID);
    EXPECT_EQ(read.Header.Lines, unit.Header.Lines);
  }
}

TEST(ContainerSaveTest, SetFormatOptionsDiscardsWhatWasWritten) {
  TXMLFileDocProp doc;
  TUnit unit;
  unit.UnitID = QStringLiteral("lost");
  doc.XMLOut(&unit, kContent);
  // The call drops the document and the unit in it. For this reason the other tests set the
  // options first and write or load afterwards.
  doc.SetFormatOptions(true, QString());
  // The header element is always made, even when the header is empty.
  EXPECT_EQ(saveText(doc),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Korvex_XML>\r\n"
            "<DocumentProperties/>\r\n</Korvex_XML>\r\n");
}

TEST(ContainerSaveTest, HeaderIsTheFirstElementWhateverTheOrderOfCalls) {
  TXMLFileDocProp doc;
  doc.SetFormatOptions(false, QString());
  TUnit unit;
  unit.UnitID = QStringLiteral("u");
  // The content goes in before the header is set up. Saving still has to put the header element in
  // front of it.
  doc.XMLOut(&unit, kContent);
  doc.DocumentProperties().Setup(kTitle, 512);
  const std::string text = saveText(doc);
  // rfind with position 0 looks at the start of the text alone, so this is a prefix test.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<Korvex_XML><DocumentProperties><Title>Korvex Language File</Title>",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("</DocumentProperties><Content><LanguageUnits>"), std::string::npos) << text;
  // Saving again writes the same header in place.
  EXPECT_EQ(saveText(doc), text);
}

// Counts the rewinds of a device sink.
struct TCountingSink : TXmlDeviceSink {
  using TXmlDeviceSink::TXmlDeviceSink;
  // Goes up once for each time the save has to throw away what was streamed.
  int Rewinds = 0;
  // Counts and then lets the base class do the real work, so the device is really set back.
  bool Rewind() override {
    ++Rewinds;
    return TXmlDeviceSink::Rewind();
  }
};

// The streamed save gives the text of the document at the device's position;
// a layout the stream cannot follow is written from the document after the
// device dropped what the stream had written.
TEST(ContainerSaveTest, StreamedSaveWritesTheDocumentText) {
  TUnit unit;
  unit.UnitID = QStringLiteral("u <&> \"1\"");
  unit.Header.Lines = QStringList{QStringLiteral("h1"), QStringLiteral("line\r\nbreak")};
  TLateUnit late;
  late.UnitID = QStringLiteral("u");
  late.Late = QStringLiteral("written after UnitID");
  // Rewinds is the expected number of restarts. The first two layouts can be streamed straight
  // through; the last has an attribute after an element and needs one restart.
  const struct {
    const char* Name;
    TPersistentObject* Object;
    bool Header;
    bool Format;
    int Rewinds;
  } cases[] = {
      {"unit", &unit, true, true, 0},
      {"no header, not formatted", &unit, false, false, 0},
      {"attribute after an element", &late, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Sets up both documents alike. The save date is fixed because the two Setup calls happen at
    // different times and would give different texts.
    auto prepare = [&](TXMLFileDocProp& ADoc) {
      ADoc.SetFormatOptions(c.Format, QStringLiteral("\t"));
      if (!c.Header) return;
      ADoc.DocumentProperties().Setup(kTitle, 512);
      ADoc.DocumentProperties().SaveInfo.SaveDate.Value = stamp();
    };
    TXMLFileDocProp built;
    prepare(built);
    built.XMLOut(c.Object, kContent);
    // The text from the complete document is the reference for the streamed one.
    const std::string expected = saveText(built);

    TXMLFileDocProp streamed;
    prepare(streamed);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Puts the device at position 5 before the save. A rewind to 0 instead of 5 would lose this
    // prefix, which the comparison below would show.
    buffer.write("head:");
    TCountingSink sink(&buffer);
    // The content is written by the callback while the save runs, not before it; the document was
    // given nothing but its header so far.
    EXPECT_TRUE(streamed.SaveStreamed(sink, [&] { streamed.XMLOut(c.Object, kContent); }));
    EXPECT_EQ(buffer.data().toStdString(), "head:" + expected);
    EXPECT_EQ(sink.Rewinds, c.Rewinds);
  }
}

TEST(ContainerSaveTest, SaveWritesAtTheStreamPosition) {
  TXMLStream doc;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  buffer.write("head:");
  ASSERT_TRUE(doc.SaveToStream(&buffer));
  EXPECT_TRUE(buffer.data().startsWith("head:<?xml version=\"1.0\""));
  // This buffer was never opened, so the save has to report failure by its result.
  QBuffer closed;
  EXPECT_FALSE(doc.SaveToStream(&closed));
}

// ---------------------------------------------------------------- loading

TEST(ContainerLoadTest, QuickLoadAndCheckMessages) {
  // The name of the root is not checked, and the title matches in any case. The title is checked
  // before the version: "Other File" with version 02.01 reports the format and not the version. A
  // missing version is shown as an empty text in the message, and text without a complete root
  // element gives "invalid format".
  const struct {
    QByteArray Data;
    bool Ok;
    const char* Message;
  } cases[] = {
      {"<Other><DocumentProperties><Title>KORVEX language file</Title><Version>02.00</Version>"
       "</DocumentProperties></Other>",
       true, ""},
      {"<Korvex_XML><DocumentProperties><Title>Korvex Language File</Title><Version>02.01</Version>"
       "</DocumentProperties></Korvex_XML>",
       false, "version mismatch (version expected 02.00, found 02.01)"},
      {"<Korvex_XML><DocumentProperties><Title>Korvex Language File</Title></DocumentProperties></Korvex_XML>", false,
       "version mismatch (version expected 02.00, found )"},
      {"<Korvex_XML><DocumentProperties><Version>02.00</Version></DocumentProperties></Korvex_XML>", false,
       "unexpected format"},
      {"<Korvex_XML><Content/></Korvex_XML>", false, "unexpected format"},
      {"<Korvex_XML><DocumentProperties><Title>Other File</Title><Version>02.01</Version>"
       "</DocumentProperties></Korvex_XML>",
       false, "unexpected format"},
      {"", false, "invalid format"},
      {"<Korvex_XML><DocumentProperties><Title>Korvex", false, "invalid format"},
      {"this is not XML", false, "invalid format"},
      {"<?xml version=\"1.0\"?>", false, "invalid format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Data.toStdString());
    // A new document for each row, so no header or message of an earlier row remains.
    TXMLFileDocProp doc;
    EXPECT_EQ(quickLoad(doc, c.Data), c.Ok);
    EXPECT_EQ(str(doc.ErrorMessage()), c.Message);
  }
}

TEST(ContainerLoadTest, EncodingFromDeclarationOrByteOrderMark) {
  const QByteArray body = "<K><DocumentProperties><Title>Caf\xc3\xa9</Title><Version>02.00</Version>"
                          "</DocumentProperties></K>";
  QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><K><DocumentProperties><Title>Caf\xe9"
                      "</Title><Version>02.00</Version></DocumentProperties></K>";
  // The length is given because the two bytes of the mark are raw data. They announce
  // little-endian text, and utf16() returns units in the byte order of the machine, so the data is
  // right on a little-endian one.
  QByteArray utf16("\xff\xfe", 2);
  const QString text = QString::fromUtf8(body);
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  // In order: a UTF-8 mark, an encoding named in the declaration, a UTF-16 mark, and neither of
  // them, which is read as UTF-8.
  for (const QByteArray& data : {QByteArray("\xef\xbb\xbf") + body, latin1, utf16, body}) {
    SCOPED_TRACE(data.toHex().left(16).toStdString());
    TXMLFileDocProp doc;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The title is asked for in capitals but with the same accented letter, so a wrong decoding of
    // that letter fails the check.
    EXPECT_TRUE(doc.QuickLoadAndCheck(&buffer, QStringLiteral("CAF\u00e9"), 512)) << str(doc.ErrorMessage());
    EXPECT_EQ(doc.DocumentProperties().Title(), QStringLiteral("Caf\u00e9"));
  }
}

TEST(ContainerLoadTest, ReadsFromTheStartWhateverThePosition) {
  QBuffer buffer;
  buffer.setData("<K><DocumentProperties><Title>Korvex Language File</Title><Version>02.00</Version>"
                 "</DocumentProperties><Content/></K>");
  buffer.open(QIODevice::ReadOnly);
  // Reading on from the end would give an empty text and "invalid format"; the load has to go back
  // to the start by itself.
  buffer.seek(buffer.size());
  TXMLFileDocProp doc;
  EXPECT_TRUE(doc.QuickLoadAndCheck(&buffer, kTitle, 512));
  // Position 10 lies inside the first tags, where reading on would not parse.
  buffer.seek(10);
  EXPECT_TRUE(doc.LoadFromStream(&buffer));
  EXPECT_STREQ(doc.RootNode().name(), "K");
}

TEST(ContainerLoadTest, HeaderValuesAndContentAfterLoad) {
  TXMLFileDocProp doc;
  // One load serves both parts: the check fills the header properties, and the content stays in
  // the document for XMLIn.
  ASSERT_TRUE(quickLoad(doc,
                        "<Korvex_XML><DocumentProperties><Title>Korvex Language File</Title><Version>02.00</Version>"
                        "<SaveInfo><SaveDate>2014-09-24T12:24:54.415Z</SaveDate><Author>Alice</Author>"
                        "<Company>ACME</Company><ApplicationInfo><Title>Editor</Title><Version>R2014.0924</Version>"
                        "</ApplicationInfo></SaveInfo></DocumentProperties><Content><LanguageUnits><LanguageUnit>"
                        "<UnitID>u1</UnitID></LanguageUnit></LanguageUnits></Content></Korvex_XML>"));
  const TXMLDocProps& header = doc.DocumentProperties();
  EXPECT_EQ(header.Version(), 512);
  // The date text has milliseconds, so it gives back the same moment as stamp() up to the last
  // bits of the double.
  EXPECT_DOUBLE_EQ(header.SaveInfo.SaveDate.Value, stamp());
  EXPECT_EQ(str(header.SaveInfo.Author + "|" + header.SaveInfo.Company), "Alice|ACME");
  EXPECT_EQ(str(header.SaveInfo.AppInfo.Title + "|" + header.SaveInfo.AppInfo.Version), "Editor|R2014.0924");
  TUnit unit;
  doc.XMLIn(&unit, kContent);
  EXPECT_EQ(str(unit.UnitID), "u1");
}

TEST(ContainerLoadTest, ResavingKeepsElementsThatTheNewHeaderLeavesEmpty) {
  TXMLFileDocProp doc;
  doc.SetFormatOptions(true, QString());
  ASSERT_TRUE(quickLoad(doc,
                        "<Korvex_XML><DocumentProperties><Title>Korvex Language File</Title><Version>02.00</Version>"
                        "<SaveInfo><SaveDate>2001-01-01T00:00:00.000Z</SaveDate><Author>Alice</Author></SaveInfo>"
                        "</DocumentProperties><Content><Kept/></Content></Korvex_XML>"));
  // Setup resets the save information, and with it the author. Saving writes into the header
  // elements that were loaded and skips empty values, so the old Author element stays.
  doc.DocumentProperties().Setup(kTitle, 512);
  ASSERT_TRUE(doc.DocumentProperties().SaveInfo.Author.isEmpty());
  const std::string text = saveText(doc);
  EXPECT_NE(text.find("<Author>Alice</Author>"), std::string::npos) << text;
  EXPECT_EQ(text.find("2001-01-01"), std::string::npos) << text;  // the save date is updated in place
  EXPECT_NE(text.find("<Content>\r\n<Kept/>\r\n</Content>"), std::string::npos) << text;
  // The inner find gives the end of the first header, and the outer one searches from there. A
  // second header appended by the save would be found.
  EXPECT_EQ(text.find("<DocumentProperties>", text.find("</DocumentProperties>")), std::string::npos) << text;
}

TEST(ContainerLoadTest, FailedLoadLeavesAnEmptyDocument) {
  TXMLStream doc;
  // A good load comes first, so that the failing one has a document to drop.
  ASSERT_TRUE(doc.LoadFrom("<K><Content/></K>"));
  EXPECT_FALSE(doc.LoadFrom("<K><Content></K>"));
  EXPECT_FALSE(doc.XMLDoc()->document_element());
  ASSERT_TRUE(doc.LoadFrom("<K/>"));
  // Empty data is a failure as well and clears the document in the same way.
  EXPECT_FALSE(doc.LoadFrom(QByteArray()));
  EXPECT_FALSE(doc.XMLDoc()->document_element());
  // The next save starts a new root of the configured name.
  EXPECT_STREQ(doc.RootNode().name(), "Korvex_XML");
}

// A header, then ADepth elements nested in one another below the root.
QByteArray nestedDocument(int ADepth) {
  QByteArray text = "<K><DocumentProperties><Title>Korvex Language File</Title><Version>02.00</Version>"
                    "</DocumentProperties>";
  // The opening and closing loops run equally often, so the text is well formed at any depth and
  // the nesting is the one reason to refuse it.
  for (int i = 0; i < ADepth; ++i) text += "<a>";
  text += "x";
  for (int i = 0; i < ADepth; ++i) text += "</a>";
  return text + "</K>";
}

TEST(ContainerLoadTest, NestingBeyondTheLimitIsRefused) {
  // The root lies one level below the document, its text one level below the innermost element.
  const struct {
    int Depth;
    bool Ok;
  } cases[] = {{kMaxXmlNesting - 2, true}, {kMaxXmlNesting - 1, false}, {200000, false}};
  // With a limit of 1000, 998 elements lie on levels 2 to 999 and the text on level 1000, which
  // still fits. One more element moves the text to 1001. The last depth is far beyond the limit.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Depth);
    TXMLFileDocProp doc;
    EXPECT_EQ(quickLoad(doc, nestedDocument(c.Depth)), c.Ok) << str(doc.ParseError());
    EXPECT_EQ(str(doc.ErrorMessage()), c.Ok ? "" : "invalid format");
    if (c.Ok) {
      // What the limit lets through is walked and released recursively without harm.
      EXPECT_NE(saveText(doc).find("<a>x</a>\r\n"), std::string::npos);
      pugi::xml_node root = doc.RootNode();
      EXPECT_TRUE(root.remove_child(root.child("a")));
    } else {
      // ErrorMessage stays the general text for the user, and ParseError gives the exact reason.
      EXPECT_EQ(str(doc.ParseError()), "Elements nested more than 1000 levels deep");
      EXPECT_FALSE(doc.XMLDoc()->document_element());
    }
  }
}

TEST(NodePathTest, NestingWithinCountsEveryLevelBelowTheNode) {
  TEST_XML(doc, "<R><a><b>text</b></a><c/><d><e><f/></e></d></R>");
  const pugi::xml_node root = doc.document_element();
  // The deepest nodes are the text in b and the element f, both three levels below the root.
  // Starting from the document adds the root as one more level, hence 4.
  EXPECT_TRUE(NestingWithin(root, 3));
  EXPECT_FALSE(NestingWithin(root, 2));
  EXPECT_TRUE(NestingWithin(doc, 4));
  EXPECT_FALSE(NestingWithin(doc, 3));
  // A node without children has no level below it, so even a limit of 0 holds. The same goes for a
  // null node.
  EXPECT_TRUE(NestingWithin(root.child("c"), 0));
  EXPECT_FALSE(NestingWithin(root.child("a"), 1)) << "the text counts as a level";
  EXPECT_TRUE(NestingWithin(pugi::xml_node(), 0));
}

// pugixml writes a referenced character 0 into the text, which then ends
// there; such a document is refused instead of being read short.
TEST(ContainerLoadTest, ReferenceToCharacterZeroIsRefused) {
  const QByteArray head = "<K><DocumentProperties><Title>Korvex Language File</Title><Version>02.00</Version>"
                          "</DocumentProperties><Content>";
  // Turns the text into UTF-16 with its mark, so the reference is spelled with two-byte units and
  // a search over single bytes would miss it.
  auto utf16 = [](const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  };
  // Both 4294967296 and hexadecimal 100000000 are 2 to the power of 32, which becomes 0 in a
  // 32-bit number. In the accepted rows the escaped ampersand makes "#0;" plain text, 10 and
  // hexadecimal 30 are other characters, and a capital X or missing digits form no reference to 0.
  const struct {
    const char* Name;
    QByteArray Data;
    bool Ok;
  } cases[] = {
      {"attribute", head + "<V Cap=\"before&#0;after\"/></Content></K>", false},
      {"text", head + "<V>before&#0;after</V></Content></K>", false},
      {"hexadecimal", head + "<V Cap=\"a&#x0000;b\"/></Content></K>", false},
      {"decimal with zeros", head + "<V Cap=\"a&#000;b\"/></Content></K>", false},
      {"wraps to 0 in 32 bits", head + "<V Cap=\"a&#4294967296;b\"/></Content></K>", false},
      {"hexadecimal wraps to 0", head + "<V Cap=\"a&#x100000000;b\"/></Content></K>", false},
      {"UTF-16", utf16(head + "<V Cap=\"a&#0;b\"/></Content></K>"), false},
      {"escaped ampersand", head + "<V Cap=\"a&amp;#0;b\"/></Content></K>", true},
      {"not a reference to 0", head + "<V Cap=\"a&#10;&#x30;&#X0;&#;&#x;b\"/></Content></K>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TXMLFileDocProp doc;
    EXPECT_EQ(quickLoad(doc, c.Data), c.Ok);
    if (c.Ok) {
      QString cap;
      EXPECT_TRUE(GetNodeText(doc.RootNode(), QStringLiteral("Content/V/@Cap"), cap));
      // The "b" stands behind the doubtful part, so finding it at the end shows that the value was
      // not cut short.
      EXPECT_TRUE(cap.endsWith(QLatin1Char('b'))) << str(cap);
    } else {
      EXPECT_EQ(str(doc.ErrorMessage()), "invalid format");
      // The offset differs from row to row, so just the start of the message is compared.
      EXPECT_TRUE(doc.ParseError().startsWith(QStringLiteral("Reference to character 0 at offset ")))
          << str(doc.ParseError());
    }
  }
}

TEST(ContainerLoadTest, CheckShowsItsMessageUnlessSilent) {
  TRecordingPrompt prompt;
  TXMLFileDocProp doc;
  // The version does not match, but the text parsed, so the document and its header stay loaded
  // for the checks below.
  ASSERT_FALSE(quickLoad(doc, "<K><DocumentProperties><Title>Korvex Language File</Title><Version>02.01</Version>"
                              "</DocumentProperties></K>"));
  // The last argument is the silent flag: the result is the same, but the prompt is not called.
  EXPECT_FALSE(doc.Check(kTitle, 512, true));
  EXPECT_TRUE(prompt.Messages.empty());
  EXPECT_FALSE(doc.Check(kTitle, 512, false));
  ASSERT_EQ(prompt.Messages.size(), 1u);
  EXPECT_EQ(prompt.Messages[0], "version mismatch (version expected 02.00, found 02.01)");
  EXPECT_EQ(prompt.Types[0], mtError);
  EXPECT_EQ(prompt.LastButtons, btn(mbOK));
  // Asked for the version the file has, the check succeeds even without the silent flag and adds
  // no message, so the count stays 1.
  EXPECT_TRUE(doc.Check(kTitle, 0x0201, false));
  EXPECT_EQ(prompt.Messages.size(), 1u);
}

TEST(ContainerLoadTest, HeaderCheckRules) {
  TXMLDocProps header;
  // Starts with a text so that a successful check has to clear it.
  QString message = QStringLiteral("stale");
  EXPECT_TRUE(header.IsEmpty());
  EXPECT_TRUE(header.CheckMessage(QString(), 0, message));  // two empty titles are equal
  EXPECT_EQ(str(message), "");
  header.Setup(QStringLiteral("Title"), 0x0102);
  EXPECT_FALSE(header.IsEmpty());
  EXPECT_TRUE(header.Check(QStringLiteral("tITLE"), 0x0102));
  // A title that merely begins alike is not enough; the whole title must match.
  EXPECT_FALSE(header.CheckMessage(QStringLiteral("Titles"), 0x0102, message));
  EXPECT_EQ(str(message), "unexpected format");
  // Version 0 does not mean "any version". It is compared like the others and appears as an empty
  // text in the message.
  EXPECT_FALSE(header.CheckMessage(QStringLiteral("Title"), 0, message));
  EXPECT_EQ(str(message), "version mismatch (version expected , found 01.02)");
}

TEST(ContainerLoadTest, MappingErrorsReachTheCaller) {
  TXMLFileDocProp doc;
  ASSERT_TRUE(doc.LoadFrom("<K><Content/></K>"));
  TUnit unit;
  unit.UnitID = QStringLiteral("u");
  // Runs the bad path through reading and writing. Both have to raise an exception, so a caller
  // that ignores results still learns of the error.
  for (bool writing : {false, true}) {
    SCOPED_TRACE(writing);
    try {
      if (writing) doc.XMLOut(&unit, QStringLiteral("Content/"));
      else doc.XMLIn(&unit, QStringLiteral("Content/"));
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(str(e.Message()), "Invalid XML node name \"Content/\".");
    }
  }
}

TEST(ContainerLoadTest, SavedLanguageFileLoadsBackUnchanged) {
  TXMLFileDocProp out;
  out.SetFormatOptions(true, QString());
  out.DocumentProperties().Setup(kTitle, 512);
  // Sets date, author and company directly. The "&" in the company has to be escaped on saving and
  // restored on loading.
  out.DocumentProperties().SaveInfo.Setup(stamp(), QStringLiteral("Bob"), QStringLiteral("Co & Co"));
  TUnit unit;
  unit.UnitID = QStringLiteral("\u00fcnit <1>");
  // The empty line stands between two others, so losing it would also move the last line.
  unit.Header.Lines = QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")};
  out.XMLOut(&unit, kContent);
  const std::string first = saveText(out);

  TXMLFileDocProp in;
  // Set before the load, because setting the options afterwards would empty the document. They are
  // the same as for the first save, which the comparison at the end needs.
  in.SetFormatOptions(true, QString());
  ASSERT_TRUE(quickLoad(in, QByteArray::fromStdString(first))) << str(in.ErrorMessage());
  TUnit back;
  in.XMLIn(&back, kContent);
  EXPECT_EQ(back.UnitID, unit.UnitID);
  EXPECT_EQ(back.Header.Lines, unit.Header.Lines);
  EXPECT_EQ(str(in.DocumentProperties().SaveInfo.Company), "Co & Co");
  // Loaded and saved again without changes, the text is byte for byte the same.
  EXPECT_EQ(saveText(in), first);
}

}  // namespace
