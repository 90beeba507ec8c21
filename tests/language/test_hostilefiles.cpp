// Damaged or hostile language files, as a translator may send them back:
// absurd nesting, malformed UTF-8 and character references the XML text
// cannot carry. The core refuses them or reads them without losing anything.

#include "testutil.h"

#include <QBuffer>
#include <QProcess>

namespace {

const QString ENU = QStringLiteral("ENU");

class HostileFileTest : public LanguageTest {
protected:
  static QByteArray saved(TLanguage& l) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(l.SaveToStream(&buf));
    return buf.data();
  }
  static bool load(TLanguage& l, const QByteArray& bytes) {
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return l.LoadFromStream(&buf);
  }
  // The saved text without the lines that change with every save.
  static QByteArray stable(QByteArray text) {
    const qsizetype from = text.indexOf("<SaveInfo>");
    const qsizetype to = text.indexOf("</SaveInfo>");
    return from < 0 || to < 0 ? text : text.remove(from, to - from);
  }
};

// 175,000 elements nested inside one item: 1.4 MB that used to overflow the
// stack when the read item was released.
QByteArray deeplyNestedFile() {
  const int depth = 175000;
  QByteArray nest;
  nest.reserve(depth * 8);
  for (int i = 0; i < depth; ++i) nest += "<a>\n";
  for (int i = 0; i < depth; ++i) nest += "</a>";
  QByteArray text =
      LngText({QStringLiteral("<Item Name=\"A.First\"><Values><Val Lng=\"ENU\" Cap=\"x\"/></Values></Item>"),
               QStringLiteral("<Item Name=\"A.Deep\"><Values><Val Lng=\"ENU\" Cap=\"y\"/></Values>@@</Item>")});
  return text.replace("@@", nest);
}

TEST_F(HostileFileTest, AbsurdNestingIsRefusedAsInvalidFormat) {
  const QByteArray bytes = deeplyNestedFile();
  ASSERT_GE(bytes.size(), 1400000);
  const QString file = writeFile(QStringLiteral("deep.lng"), bytes);
  TLanguage l;
  l.Add(QStringLiteral("Keep.Me"), false);
  EXPECT_FALSE(l.LoadFromFile(file));
  EXPECT_EQ(l.LoadError(), QStringLiteral("invalid format"));
  ASSERT_EQ(l.ItemCount(), 1);
  EXPECT_EQ(l.Item(0)->Name(), QStringLiteral("Keep.Me"));

  // The command-line tool, as its own process: a stack overflow would show as a crash.
  QProcess p;
  p.setWorkingDirectory(Dir.path());
  p.start(QStringLiteral(KORVEX_LNG_BINARY), {QStringLiteral("stats"), file});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 2);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  EXPECT_TRUE(err.contains(file) && err.contains(QStringLiteral("invalid format"))) << err.toStdString();
}

TEST_F(HostileFileTest, NestingOfARealFileDepthIsRead) {
  // Unknown elements a few dozen levels deep are not the format's, but harmless: they are skipped.
  QByteArray nest;
  for (int i = 0; i < 50; ++i) nest += "<a>";
  for (int i = 0; i < 50; ++i) nest += "</a>";
  QByteArray text =
      LngText({QStringLiteral("<Item Name=\"A.Deep\"><Values><Val Lng=\"ENU\" Cap=\"y\"/></Values>@@</Item>"),
               QStringLiteral("<Item Name=\"A.After\"><Values><Val Lng=\"ENU\" Cap=\"z\"/></Values></Item>")});
  TLanguage l;
  ASSERT_TRUE(load(l, text.replace("@@", nest))) << l.LoadError().toStdString();
  ASSERT_EQ(l.ItemCount(), 2);
  EXPECT_EQ(l.Item(1)->DoGetCaption(ENU), QStringLiteral("z"));
}

// Malformed UTF-8 in a caption and in a language code reads as Qt's decoder
// reads it; the resaved file loads back to the same model and saves identically.
TEST_F(HostileFileTest, MalformedUtf8ReadsAsQtDecodesItAndResavesStably) {
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"overlong NUL, 2 bytes", QByteArray("a\xC0\x80z", 4)},
      {"overlong NUL, 3 bytes", QByteArray("a\xE0\x80\x80z", 5)},
      {"overlong slash, 4 bytes", QByteArray("a\xF0\x80\x80\xAFz", 6)},
      {"surrogate", QByteArray("a\xED\xA0\x80z", 5)},
      {"surrogate pair in CESU form", QByteArray("a\xED\xA0\xBD\xED\xB8\x80z", 8)},
      {"above U+10FFFF", QByteArray("a\xF4\x90\x80\x80z", 6)},
      {"lone continuation", QByteArray("a\x80z", 3)},
      {"truncated", QByteArray("a\xE6\x97z", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray code = QByteArray("X") + c.bytes;
    QByteArray text = LngText({QStringLiteral("<Item Name=\"A.B\"><Values><Val Lng=\"ENU\" Cap=\"@@\"/>"
                                              "<Val Lng=\"##\" Cap=\"other\"/></Values></Item>")});
    text.replace("@@", c.bytes).replace("##", code);
    TLanguage l;
    ASSERT_TRUE(load(l, text));
    EXPECT_EQ(l.LoadError(), QString());
    const QString expectedCode = QString::fromUtf8(code);
    EXPECT_EQ(l.Languages(), (QStringList{ENU, expectedCode}));
    EXPECT_EQ(l.Item(0)->DoGetCaption(ENU), QString::fromUtf8(c.bytes));
    EXPECT_EQ(l.Item(0)->DoGetCaption(expectedCode), QStringLiteral("other"));

    const QByteArray first = saved(l);
    TLanguage back;
    ASSERT_TRUE(load(back, first));
    EXPECT_EQ(back.LoadError(), QString());
    EXPECT_EQ(back.Languages(), l.Languages());
    EXPECT_EQ(back.Item(0)->DoGetCaption(ENU), QString::fromUtf8(c.bytes));
    EXPECT_EQ(stable(saved(back)), stable(first));
  }
}

// The load tells how many malformed sequences it read as U+FFFD, in item
// names and captions alike, a short text met twice counted twice; a U+FFFD
// the file spells out and a control character XML cannot carry do not count.
// Reading the item list in runs counts the same; the resaved file, whose
// U+FFFD are now text, counts none, and neither does the next load.
TEST_F(HostileFileTest, MalformedUtf8IsCountedInTheLoadResult) {
  QByteArray text = LngText({QStringLiteral("<Item Name=\"A.One\"><Values><Val Lng=\"ENU\" Cap=\"a@1b\"/>"
                                            "<Val Lng=\"DEU\" Cap=\"@2\"/></Values></Item>"),
                             QStringLiteral("<Item Name=\"A.Two\"><Values><Val Lng=\"ENU\" Cap=\"ok @3 spelled\"/>"
                                            "<Val Lng=\"DEU\" Cap=\"x&#1;y\"/></Values></Item>"),
                             QStringLiteral("<Item Name=\"A.Th@1ree\"><Values><Val Lng=\"ENU\" Cap=\"c\"/>"
                                            "<Val Lng=\"DEU\" Cap=\"@2\"/></Values></Item>")});
  text.replace("@1", "\x80").replace("@2", "\xFF\xFE").replace("@3", "\xEF\xBF\xBD");
  const std::size_t expected = 1 + 2 + 1 + 2;
  TLanguage l;
  ASSERT_TRUE(load(l, text));
  EXPECT_EQ(l.InvalidUtf8Count(), expected);
  EXPECT_EQ(l.Item(2)->Name(), QStringLiteral("A.Th\uFFFDree"));
  for (const std::size_t perRun : {std::size_t(1), std::size_t(2)}) {
    TLanguage runs;
    QBuffer buf;
    buf.setData(text);
    buf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(runs.LoadFromStream(&buf, 1, perRun));
    EXPECT_EQ(runs.InvalidUtf8Count(), expected) << perRun << " items per run";
  }
  const QByteArray resaved = saved(l);
  ASSERT_TRUE(load(l, resaved));
  EXPECT_EQ(l.InvalidUtf8Count(), 0u);
  EXPECT_EQ(l.Item(0)->DoGetCaption(QStringLiteral("DEU")), QStringLiteral("\uFFFD\uFFFD"));
}

// A reference to U+0000 is not XML: read, it would end the text where it
// stands and drop the rest. Other references to characters XML 1.0 forbids
// read as U+FFFD, what the next save writes for them, and lose nothing else.
TEST_F(HostileFileTest, CharacterReferencesThatCannotBeCarried) {
  const QByteArray good =
      LngText({QStringLiteral("<Item Name=\"A.B\"><Values><Val Lng=\"ENU\" Cap=\"@@\"/></Values></Item>")});
  for (const char* ref : {"&#0;", "&#x0;", "&#x00000;", "&#0000;"}) {
    SCOPED_TRACE(ref);
    TLanguage l;
    l.Add(QStringLiteral("Keep.Me"), false);
    EXPECT_FALSE(load(l, QByteArray(good).replace("@@", QByteArray("before") + ref + "after")));
    EXPECT_EQ(l.LoadError(), QStringLiteral("invalid format"));
    EXPECT_EQ(l.ItemCount(), 1);
  }
  const struct {
    const char* ref;
    QString caption;
  } kept[] = {
      {"&#1;", QStringLiteral("before") + QChar(0xFFFD) + QStringLiteral("after")},
      {"&#x1F;", QStringLiteral("before") + QChar(0xFFFD) + QStringLiteral("after")},
      {"&#xFFFF;", QStringLiteral("before") + QChar(0xFFFD) + QStringLiteral("after")},
      {"&#10;", QStringLiteral("before\r\nafter")},
      {"\x01\x1c", QStringLiteral("before") + QChar(0xFFFD) + QChar(0xFFFD) + QStringLiteral("after")},  // raw bytes
  };
  for (const auto& k : kept) {
    SCOPED_TRACE(k.ref);
    TLanguage l;
    ASSERT_TRUE(load(l, QByteArray(good).replace("@@", QByteArray("before") + k.ref + "after")));
    EXPECT_EQ(l.Item(0)->DoGetCaption(ENU), k.caption);
    const QByteArray first = saved(l);
    TLanguage back;
    ASSERT_TRUE(load(back, first));
    EXPECT_EQ(back.Item(0)->DoGetCaption(ENU), k.caption);
    EXPECT_EQ(stable(saved(back)), stable(first));
  }
}

// Captions with characters the XML text cannot carry: what follows them is
// kept, and the file written after loading is the file that was loaded.
TEST_F(HostileFileTest, OddCaptionsKeepWhatFollowsAndResaveIdentically) {
  const QChar fffd(0xFFFD);
  const struct {
    const char* name;
    QString caption;
    QString loaded;
  } cases[] = {
      {"NUL", QStringLiteral("before") + QChar(0) + QStringLiteral("after"), QStringLiteral("before") + fffd + "after"},
      {"C0 control", QStringLiteral("before\x01\x1B" "after"), QStringLiteral("before") + fffd + fffd + "after"},
      {"lone surrogate", QStringLiteral("before") + QChar(0xD83D) + "after", QStringLiteral("before") + fffd + "after"},
      {"U+FFFF", QStringLiteral("before") + QChar(0xFFFF) + "after", QStringLiteral("before") + fffd + "after"},
      {"markup", QStringLiteral("<b a=\"1\">&amp;</b> 'after"), QStringLiteral("<b a=\"1\">&amp;</b> 'after")},
      {"line ends", QStringLiteral("a\r\nb\tafter"), QStringLiteral("a\r\nb\tafter")},
      {"astral", QStringLiteral("😀 after"), QStringLiteral("😀 after")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLanguage l;
    l.Add(QStringLiteral("A.B"), false)->CapItem(ENU)->Caption = c.caption;
    l.Add(QStringLiteral("A.Next"), false)->CapItem(ENU)->Caption = QStringLiteral("next");
    const QByteArray first = saved(l);
    TLanguage back;
    ASSERT_TRUE(load(back, first));
    EXPECT_EQ(back.LoadError(), QString());
    ASSERT_EQ(back.ItemCount(), 2);
    EXPECT_EQ(back.Item(0)->DoGetCaption(ENU), c.loaded);
    EXPECT_EQ(back.Item(1)->DoGetCaption(ENU), QStringLiteral("next"));
    EXPECT_EQ(stable(saved(back)), stable(first));
  }
}

}  // namespace
