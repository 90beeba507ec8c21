// XLIFF and PO through korvex-lng, checked with the real translate-toolkit
// (xliff2po, po2xliff, pofilter and its Python library) and gettext's msgfmt.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "exchangetest.h"
#include "language/languagefiles.h"

namespace {

// edge.lng holds captions in DEU and ENU alone, so German is the one translation it can send on a
// round trip.
const QString kDeu = QStringLiteral("DEU");

// The units of a file as translate-toolkit's own library reads them.
const char kListUnits[] = R"(
import json, sys
from translate.storage import factory
store = factory.getobject(sys.argv[1])
print(json.dumps([{"loc": u.getlocations(), "ctx": u.getcontext(), "src": str(u.source),
                   "tgt": str(u.target or ""), "fuzzy": u.isfuzzy()}
                  for u in store.units if not u.isheader()]))
)";

// Sets the targets of the units named by their location (or context) and saves the file.
const char kSetTargets[] = R"(
import json, sys
from translate.storage import factory
store = factory.getobject(sys.argv[1])
changes = json.loads(sys.argv[2])
for u in store.units:
    for name in u.getlocations() + [u.getcontext()]:
        if name in changes:
            u.target = changes[name]
store.save()
)";

// The system's Python, the one translate-toolkit is installed for.
const QString kPython = QStringLiteral("/usr/bin/python3");

}  // namespace

// Round trips with korvex-lng at both ends and no other tool between them: exported text is
// imported as it is or after a text edit made here in memory.
class ExchangeRoundTrip : public ExchangeTest {};

// Runs three formats times four languages, twelve round trips. Two checks together prove that
// nothing changed: the import has to report zero captions for each language file, which shows the
// file was reached, and the hashes have to match, which shows it was not rewritten in another
// form.
TEST_F(ExchangeRoundTrip, ExportThenImportChangesNoByte) {
  // One snapshot serves all twelve passes, because a pass that leaves the files as they were also
  // leaves the right starting point for the next.
  const auto before = fingerprint();
  struct TFormat {
    const char* Export;
    const char* Import;
    // Passed to the export alone. The import gets no hint of the XLIFF version and has to tell 1.2
    // from 2.0 by the file itself.
    QStringList Options;
    // A name ending in .xlf receives all language files in one document; the bare name "po"
    // becomes a folder with one PO file per language file.
    QString Out;
  };
  const TFormat formats[] = {
      {"export-xliff", "import-xliff", {}, QStringLiteral("out.xlf")},
      {"export-xliff", "import-xliff", {QStringLiteral("--xliff"), QStringLiteral("2.0")}, QStringLiteral("out20.xlf")},
      {"export-po", "import-po", {}, QStringLiteral("po")},
  };
  for (const TFormat& f : formats) {
    // The language is given to the export but not to the import, which must take it from the
    // exported file.
    for (const QString& code : {kDeu, QStringLiteral("FRA"), QStringLiteral("JPN"), QStringLiteral("ESP")}) {
      SCOPED_TRACE(std::string(f.Export) + " " + f.Options.join(QLatin1Char(' ')).toStdString() + " " +
                   code.toStdString());
      // The file of awkward captions has German only.
      QStringList files = {QStringLiteral("demo.tradux")};
      if (code == kDeu) files.append(QStringLiteral("edge.lng"));
      // The PO folder has the same name for all four languages. Without this, edge.po from the
      // German pass would still lie there in the French one and be counted and imported with it.
      // For the .xlf names there is no such folder and nothing is removed.
      QDir(path(f.Out)).removeRecursively();
      const TRun ex = lng(QStringList{QString::fromLatin1(f.Export), QStringLiteral("--language"), code} + f.Options +
                          QStringList{QStringLiteral("-o"), f.Out} + files);
      ASSERT_EQ(ex.Status, 0) << ex.Err.toStdString();
      QStringList sources = {f.Out};
      // What the export left on disk decides the sources: a folder is replaced by the PO files in
      // it, named relative to the test folder, while a single document is passed on as it is.
      if (QFileInfo(path(f.Out)).isDir()) {
        sources.clear();
        for (const QString& po : QDir(path(f.Out)).entryList({QStringLiteral("*.po")}))
          sources.append(f.Out + QLatin1Char('/') + po);
        // The project file is one argument but stands for four language files, hence the 3.
        // German: 2 arguments, 5 files; the other languages: 1 argument, 4 files.
        EXPECT_EQ(sources.size(), files.size() + 3);
      }
      // The files to change come first and the translations follow --from. The targets are the
      // same arguments the export was given, so the project is expanded again on this side.
      const TRun im =
          lng(QStringList{QString::fromLatin1(f.Import)} + files + QStringList{QStringLiteral("--from")} + sources);
      EXPECT_EQ(im.Status, 0) << im.Err.toStdString();
      // The colon and space belong to the pattern: "edge.lng: 10 captions imported" also ends in
      // "0 captions imported" and would otherwise count as a zero.
      EXPECT_EQ(im.Out.count(QStringLiteral(": 0 captions imported")), files.size() + 3) << im.Out.toStdString();
      EXPECT_TRUE(im.Err.isEmpty()) << im.Err.toStdString();
      EXPECT_EQ(fingerprint(), before);
    }
  }
}

// Makes the same three changes in each format's own notation and expects one and the same result
// in edge.lng, so the formats are also held to agree with each other. Each pass restores the file,
// exports, edits the text, imports and compares the caption listings.
TEST_F(ExchangeRoundTrip, StatesGoBothWays) {
  // The exported text edited as a tool would: the confirmed caption revoked,
  // the unconfirmed one confirmed, a translation cleared.
  struct TEdit {
    const char* Name;
    QStringList Options;
    QString Out;
    // Receives the whole exported text and changes it in place; the result is written back under
    // the same name before the import.
    std::function<void(QString&)> Edit;
  };
  // Finds one unit from its start text to the next terminator, which is a closing tag in XLIFF and
  // a blank line in PO. ATo is where the terminator begins, so the terminator stays outside the
  // range. AFrom is -1 when the start text is absent, which the caller has to check.
  const auto unitRange = [](const QString& AText, const QString& AStart, qsizetype& AFrom, qsizetype& ATo) {
    AFrom = AText.indexOf(AStart);
    ATo = AText.indexOf(QRegularExpression(QStringLiteral("</trans-unit>|</unit>|\n\n")), AFrom);
  };
  // Replaces text inside one unit only, since strings such as state="translated" can occur in
  // many. The check for AOld keeps an edit from silently doing nothing when the export's wording
  // changes. A failed ASSERT leaves just this lambda, not the test, though the failure is
  // recorded.
  const auto inUnit = [&](QString& AText, const QString& AStart, const QString& AOld, const QString& ANew) {
    qsizetype from = 0, to = 0;
    unitRange(AText, AStart, from, to);
    ASSERT_GE(from, 0) << AStart.toStdString();
    QString unit = AText.mid(from, to - from);
    ASSERT_TRUE(unit.contains(AOld)) << unit.toStdString();
    unit.replace(AOld, ANew);
    AText.replace(from, to - from, unit);
  };
  const TEdit edits[] = {
      {"XLIFF 1.2",
       {},
       QStringLiteral("s.xlf"),
       [&](QString& t) {
         // XLIFF 1.2 states a confirmation twice, as approved on the unit and as signed-off on the
         // target. Both are taken back here, so that the two do not contradict each other.
         inUnit(t, QStringLiteral("id=\"F.Confirmed\""), QStringLiteral(" approved=\"yes\""), QString());
         inUnit(t, QStringLiteral("id=\"F.Confirmed\""), QStringLiteral("state=\"signed-off\""),
                QStringLiteral("state=\"translated\""));
         // No approved attribute is added here: the signed-off state alone has to be enough for
         // the import to confirm the caption.
         inUnit(t, QStringLiteral("id=\"F.Unconfirmed\""), QStringLiteral("state=\"translated\""),
                QStringLiteral("state=\"signed-off\""));
         // The search text begins with the ">" of the opening tag, so the result is a self-closed
         // target that keeps its attributes. The 2.0 edit below leaves an opening and a closing
         // tag instead, which covers both spellings of an empty element.
         inUnit(t, QStringLiteral("id=\"F.Btn.Hint\""), QStringLiteral(">Fisch &amp; Chips</target>"),
                QStringLiteral("/>"));
       }},
      {"XLIFF 2.0",
       {QStringLiteral("--xliff"), QStringLiteral("2.0")},
       QStringLiteral("s20.xlf"),
       [&](QString& t) {
         // XLIFF 2.0 has no approved attribute; the state alone carries the confirmation, so one
         // replacement each way is enough.
         inUnit(t, QStringLiteral("id=\"F.Confirmed\""), QStringLiteral("state=\"final\""),
                QStringLiteral("state=\"translated\""));
         inUnit(t, QStringLiteral("id=\"F.Unconfirmed\""), QStringLiteral("state=\"translated\""),
                QStringLiteral("state=\"final\""));
         inUnit(t, QStringLiteral("id=\"F.Btn.Hint\""), QStringLiteral(">Fisch &amp; Chips</target>"),
                QStringLiteral("></target>"));
       }},
      {"PO",
       {},
       QStringLiteral("s.po"),
       [&](QString& t) {
         // The placeholder %s gives this unit a flag line already, and fuzzy joins it. The start
         // text spans the location and the flags because the flag by itself would not tell which
         // unit is meant.
         inUnit(t, QStringLiteral("#: F.Confirmed\n#, no-c-format"), QStringLiteral("#, no-c-format"),
                QStringLiteral("#, fuzzy, no-c-format"));
         // This caption has no placeholder, so fuzzy is its only flag and the whole line goes; an
         // empty "#," line would be left otherwise.
         inUnit(t, QStringLiteral("#: F.Unconfirmed\n#, fuzzy\n"), QStringLiteral("#, fuzzy\n"), QString());
         // The range may start at msgctxt, below the location line, because the msgstr to be
         // cleared comes after it and before the blank line.
         inUnit(t, QStringLiteral("msgctxt \"F.Btn.Hint\""), QStringLiteral("msgstr \"Fisch & Chips\""),
                QStringLiteral("msgstr \"\""));
       }},
  };
  // Kept as raw bytes, because every pass imports into edge.lng and the next one needs the
  // untouched file. The listing taken below stays valid for all passes for the same reason.
  const QByteArray original = read(QStringLiteral("edge.lng"));
  const QStringList before = captions(QStringLiteral("edge.lng"));
  for (const TEdit& e : edits) {
    SCOPED_TRACE(e.Name);
    write(QStringLiteral("edge.lng"), original);
    const bool xliff = e.Out.endsWith(QLatin1String(".xlf"));
    ASSERT_EQ(lng(QStringList{xliff ? QStringLiteral("export-xliff") : QStringLiteral("export-po"),
                              QStringLiteral("--language"), kDeu} +
                  e.Options + QStringList{QStringLiteral("-o"), e.Out, QStringLiteral("edge.lng")})
                  .Status,
              0);
    QString text = QString::fromUtf8(read(e.Out));
    e.Edit(text);
    write(e.Out, text.toUtf8());
    const TRun im = lng({xliff ? QStringLiteral("import-xliff") : QStringLiteral("import-po"),
                         QStringLiteral("edge.lng"), QStringLiteral("--from"), e.Out});
    EXPECT_EQ(im.Status, 0) << im.Err.toStdString();
    // The total proves that no other caption was touched; the listing below shows which three
    // were.
    EXPECT_TRUE(im.Out.contains(QStringLiteral("edge.lng: 3 captions imported"))) << im.Out.toStdString();
    const QStringList after = captions(QStringLiteral("edge.lng"));
    // The number in brackets is the caption's count, and a caption is confirmed when it has caught
    // up with the English one. F.Confirmed had 3 against 3 and drops to 2; F.Unconfirmed had 1
    // against 2 and rises to 2; the cleared hint keeps its 1 and loses just its text.
    EXPECT_EQ(added(before, after), (QStringList{QStringLiteral("F.Confirmed [DEU] (2) &Öffnen %s"),
                                                 QStringLiteral("F.Unconfirmed [DEU] (2) Alt && neu"),
                                                 QStringLiteral("F.Btn.Hint [DEU] (1) ")}));
    // The comparison the other way round: exactly three old lines are gone, so the new ones took
    // their place and nothing else disappeared.
    EXPECT_EQ(added(after, before).size(), 3);
  }
}

// Checks the exported markup literally, then moves the codes within a target and imports it.
// Removing the ph elements and keeping their content must give back plain caption text, whatever
// order the codes are in.
TEST_F(ExchangeRoundTrip, InlineCodesComeBackExactly) {
  ASSERT_EQ(lng({QStringLiteral("export-xliff"), QStringLiteral("--language"), kDeu, QStringLiteral("-o"),
                 QStringLiteral("e.xlf"), QStringLiteral("edge.lng")})
                .Status,
            0);
  QString xlf = QString::fromUtf8(read(QStringLiteral("e.xlf")));
  // What a translation tool protects: the codes, each with its raw text.
  EXPECT_TRUE(xlf.contains(
      QStringLiteral("<target state=\"signed-off\"><ph id=\"1\" ctype=\"x-korvex-hotkey\">&amp;</ph>Öffnen "
                     "<ph id=\"2\" ctype=\"x-korvex-placeholder\">%s</ph></target>")))
      << xlf.toStdString();
  // The id is 4 because three codes stand before the link in this caption: %1:s, %0:d and the %%
  // of "100%%".
  EXPECT_TRUE(xlf.contains(QStringLiteral("<ph id=\"4\" ctype=\"x-korvex-link\">&lt;link&gt;</ph>Hilfe")));
  EXPECT_TRUE(xlf.contains(
      QStringLiteral("<target state=\"signed-off\">Fisch &amp; Chips</target>")));  // a hint has no hot key
  EXPECT_TRUE(xlf.contains(QStringLiteral("translate=\"no\"")));
  // Items without captions are comments and become notes instead of units. The last one is checked
  // separately because no unit follows it that it could be attached to.
  EXPECT_TRUE(xlf.contains(QStringLiteral("<note from=\"developer\">First section</note>")));
  EXPECT_TRUE(xlf.contains(QStringLiteral("<note from=\"developer\">Last comment</note>")));
  // A translator moves the codes; they come back as the raw caption text.
  xlf.replace(QStringLiteral("<ph id=\"1\" ctype=\"x-korvex-hotkey\">&amp;</ph>Öffnen <ph id=\"2\" "
                             "ctype=\"x-korvex-placeholder\">%s</ph></target>"),
              QStringLiteral("<ph id=\"2\" ctype=\"x-korvex-placeholder\">%s</ph> <ph id=\"1\" "
                             "ctype=\"x-korvex-hotkey\">&amp;</ph>öffnen</target>"));
  write(QStringLiteral("e.xlf"), xlf.toUtf8());
  const QStringList before = captions(QStringLiteral("edge.lng"));
  const TRun im = lng(
      {QStringLiteral("import-xliff"), QStringLiteral("edge.lng"), QStringLiteral("--from"), QStringLiteral("e.xlf")});
  EXPECT_EQ(im.Status, 0) << im.Err.toStdString();
  // The target is still marked signed-off, so the count stays at 3, level with the English
  // caption, although the text is new.
  EXPECT_EQ(added(before, captions(QStringLiteral("edge.lng"))),
            QStringList{QStringLiteral("F.Confirmed [DEU] (3) %s &öffnen")});

  // XLIFF 2.0 keeps the codes' text in the unit's original data.
  ASSERT_EQ(lng({QStringLiteral("export-xliff"), QStringLiteral("--xliff"), QStringLiteral("2.0"),
                 QStringLiteral("--language"), kDeu, QStringLiteral("-o"), QStringLiteral("e20.xlf"),
                 QStringLiteral("edge.lng")})
                .Status,
            0);
  // This export runs after the import above, so the German caption now begins with %s while the
  // English one still begins with the hot key. An element's id and the number of its data are
  // therefore independent: ph 1 can point to d2.
  const QString x20 = QString::fromUtf8(read(QStringLiteral("e20.xlf")));
  EXPECT_TRUE(x20.contains(QStringLiteral("<data id=\"d2\">%s</data>"))) << x20.toStdString();
  EXPECT_TRUE(x20.contains(QStringLiteral("<ph id=\"1\" dataRef=\"d2\"")));
}

// Round trips and checks with a translate-toolkit or gettext command in the chain, so the exported
// files have to satisfy readers other than korvex-lng.
class ExchangeToolkit : public ExchangeTest {
protected:
  // edge.lng's German exported as edge.xlf and turned into edge.po by xliff2po.
  bool edgeThroughXliff2po() {
    // ASSERT cannot be used in a function that returns a value, so failures go into the result and
    // callers wrap the call in ASSERT_TRUE. After a failed export the conversion still runs, and
    // the result is false either way.
    const TRun ex = lng({QStringLiteral("export-xliff"), QStringLiteral("--language"), kDeu, QStringLiteral("-o"),
                         QStringLiteral("edge.xlf"), QStringLiteral("edge.lng")});
    const TRun conv = tool(QStringLiteral("xliff2po"), {QStringLiteral("-i"), QStringLiteral("edge.xlf"),
                                                        QStringLiteral("-o"), QStringLiteral("edge.po")});
    EXPECT_EQ(conv.Status, 0) << conv.Err.toStdString();
    return ex.Status == 0 && conv.Status == 0;
  }
};

// Exports two language files into one XLIFF, converts it and lets the toolkit's library list the
// units. The expected values come from the language files loaded directly in this process, so an
// error in the export cannot hide in both sides of the comparison.
TEST_F(ExchangeToolkit, Xliff2poFindsEveryUnitWithSourceAndTarget) {
  ASSERT_EQ(lng({QStringLiteral("export-xliff"), QStringLiteral("--language"), kDeu, QStringLiteral("-o"),
                 QStringLiteral("m.xlf"), QStringLiteral("main.lng"), QStringLiteral("edge.lng")})
                .Status,
            0);
  const TRun conv = tool(QStringLiteral("xliff2po"),
                         {QStringLiteral("-i"), QStringLiteral("m.xlf"), QStringLiteral("-o"), QStringLiteral("m.po")});
  ASSERT_EQ(conv.Status, 0) << conv.Err.toStdString();
  const TRun list = run(kPython, {QStringLiteral("-c"), QString::fromLatin1(kListUnits), QStringLiteral("m.po")});
  ASSERT_EQ(list.Status, 0) << list.Err.toStdString();
  // Keyed by location, which is where xliff2po puts the unit's id. The library returns locations
  // decoded, so *slngArgs is found under its own name although the PO spells it %2AslngArgs. A
  // name used in both language files would overwrite its first entry.
  QHash<QString, QJsonObject> units;
  for (const QJsonValue& v : QJsonDocument::fromJson(list.Out.toUtf8()).array()) {
    const QJsonObject o = v.toObject();
    for (const QJsonValue& loc : o[QStringLiteral("loc")].toArray()) units.insert(loc.toString(), o);
  }
  int expected = 0;
  for (const QString& file : {QStringLiteral("main.lng"), QStringLiteral("edge.lng")}) {
    TLanguage language;
    QString reason;
    ASSERT_TRUE(LoadLanguageQuietly(language, path(file), reason)) << reason.toStdString();
    for (int i = 0; i < language.ItemCount(); ++i) {
      TLangItem* item = language.Item(i);
      // Comments travel as notes, not as units, and must stay out of the expected total.
      if (item->IsComment()) continue;
      ++expected;
      SCOPED_TRACE(item->Name().toStdString());
      ASSERT_TRUE(units.contains(item->Name()));
      const QJsonObject& u = units[item->Name()];
      QString source = item->PeekCaption(QString(), false), target = item->PeekCaption(kDeu, false);
      // The marker _empty_ stands for a caption without text and reaches the PO as an empty
      // target. It has to be cleared before the fuzzy check below, which asks whether there is a
      // translation at all.
      if (IsEmptyCaption(target)) target.clear();
      // Captions hold CR LF, PO text has a plain LF: "One\r\nTwo" in the language file is compared
      // as "One\nTwo".
      EXPECT_EQ(u[QStringLiteral("src")].toString(), source.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      EXPECT_EQ(u[QStringLiteral("tgt")].toString(), target.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      // Fuzzy needs a translation that is not confirmed. F.Unconfirmed is fuzzy; F.Marker and
      // F.EmptyCounted have no text, so they are untranslated and not fuzzy, whatever their counts
      // say.
      EXPECT_EQ(u[QStringLiteral("fuzzy")].toBool(), !target.isEmpty() && !item->PeekCaptionConfirmed(kDeu));
    }
  }
  // The loop proves that no unit is missing; the equal totals prove that there is none too many.
  EXPECT_EQ(QJsonDocument::fromJson(list.Out.toUtf8()).array().size(), expected);
}

// The longest chain: edge.lng to XLIFF, to PO, three targets set by the toolkit's library, back to
// XLIFF and into edge.lng. Everything not edited has to survive four conversions unchanged.
TEST_F(ExchangeToolkit, TargetsChangedThroughPoAndPo2xliffImportExactly) {
  ASSERT_TRUE(edgeThroughXliff2po());
  // One ordinary caption with hot key and placeholder, one that was the empty marker until now,
  // and one with a line break and a tab. The line break is a plain LF here, as PO text has it.
  const QJsonObject changes{{QStringLiteral("F.Confirmed"), QStringLiteral("&Öffne %s jetzt")},
                            {QStringLiteral("F.Marker"), QStringLiteral("Markierung")},
                            {QStringLiteral("F.Lines"), QStringLiteral("Eins\nZwei\tvier")}};
  const TRun set = run(kPython, {QStringLiteral("-c"), QString::fromLatin1(kSetTargets), QStringLiteral("edge.po"),
                                 QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact))});
  ASSERT_EQ(set.Status, 0) << set.Err.toStdString();
  const TRun back = tool(QStringLiteral("po2xliff"), {QStringLiteral("-i"), QStringLiteral("edge.po"),
                                                      QStringLiteral("-o"), QStringLiteral("back.xlf")});
  ASSERT_EQ(back.Status, 0) << back.Err.toStdString();

  const QStringList before = captions(QStringLiteral("edge.lng"));
  // po2xliff names no target language: the command is told which.
  const TRun nameless = lng({QStringLiteral("import-xliff"), QStringLiteral("edge.lng"), QStringLiteral("--from"),
                             QStringLiteral("back.xlf")});
  EXPECT_TRUE(nameless.Err.contains(QStringLiteral("back.xlf: the file names no language; give --language CODE")))
      << nameless.Err.toStdString();
  // The refused import must leave the file alone; the comparison with the listing taken before it
  // also relies on that for the import that follows.
  EXPECT_EQ(captions(QStringLiteral("edge.lng")), before);
  const TRun im = lng({QStringLiteral("import-xliff"), QStringLiteral("--language"), kDeu, QStringLiteral("edge.lng"),
                       QStringLiteral("--from"), QStringLiteral("back.xlf")});
  EXPECT_EQ(im.Status, 0) << im.Err.toStdString();
  EXPECT_TRUE(im.Out.contains(QStringLiteral("edge.lng: 3 captions imported"))) << im.Out.toStdString();
  const QStringList after = captions(QStringLiteral("edge.lng"));
  // All three end level with their English counts: F.Confirmed stays at 3, F.Lines at 1, and
  // F.Marker, which had no count and was listed as 0, rises to 1. The listing prints a line break
  // as a backslash and an n, but a tab as itself.
  EXPECT_EQ(added(before, after), (QStringList{QStringLiteral("F.Confirmed [DEU] (3) &Öffne %s jetzt"),
                                               QStringLiteral("F.Marker [DEU] (1) Markierung"),
                                               QStringLiteral("F.Lines [DEU] (1) Eins\\nZwei\tvier")}));
  EXPECT_EQ(added(after, before), (QStringList{QStringLiteral("F.Confirmed [DEU] (3) &Öffnen %s"),
                                               QStringLiteral("F.Marker [DEU] (0) _empty_"),
                                               QStringLiteral("F.Lines [DEU] (1) Eins\\nZwei\tdrei")}));
}

TEST_F(ExchangeToolkit, MsgfmtAndPofilterAcceptTheExport) {
  for (const QString& code : {kDeu, QStringLiteral("JPN"), QStringLiteral("ESP")}) {
    SCOPED_TRACE(code.toStdString());
    const QString folder = QStringLiteral("po-") + code;
    ASSERT_EQ(lng({QStringLiteral("export-po"), QStringLiteral("--language"), code, QStringLiteral("-o"), folder,
                   QStringLiteral("demo.tradux"), QStringLiteral("edge.lng")})
                  .Status,
              0);
    const QStringList files = QDir(path(folder)).entryList({QStringLiteral("*.po")});
    // An ASSERT, since an empty folder would let the loop below pass without checking anything.
    // Five files are due for Japanese and Spanish too: edge.lng has neither language and still
    // gets its PO file.
    ASSERT_EQ(files.size(), 5);
    for (const QString& f : files) {
      const QString po = folder + QLatin1Char('/') + f;
      // With -c msgfmt also checks the header and the format strings. The compiled catalogue is of
      // no interest and goes to /dev/null.
      const TRun fmt =
          tool(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), po});
      EXPECT_EQ(fmt.Status, 0) << po.toStdString() << fmt.Err.toStdString();
      // msgfmt prints warnings to stderr and still exits with 0, so the status alone would let
      // them through.
      EXPECT_TRUE(fmt.Err.isEmpty()) << po.toStdString() << fmt.Err.toStdString();
      // What pofilter finds in the captions goes into the .check file and is not judged here. The
      // test asks just whether the tool could read the PO and finish its work.
      const TRun filter = tool(QStringLiteral("pofilter"),
                               {QStringLiteral("-i"), po, QStringLiteral("-o"), po + QStringLiteral(".check")});
      EXPECT_EQ(filter.Status, 0) << filter.Err.toStdString();
      // Without its first letter the word matches both "Error" and "error".
      EXPECT_FALSE(filter.Err.contains(QStringLiteral("rror"))) << filter.Err.toStdString();
      EXPECT_TRUE(QFileInfo::exists(path(po + QStringLiteral(".check"))));
    }
  }
  // The Delphi placeholders are marked as no C format.
  const QString edge = QString::fromUtf8(read(QStringLiteral("po-DEU/edge.po")));
  // The text is compared as one block because the order counts as well: location, flags, context,
  // source.
  EXPECT_TRUE(edge.contains(QStringLiteral(
      "#: *slngArgs\n#, no-c-format\nmsgctxt \"*slngArgs\"\nmsgid \"%0:d of %1:s (100%%) <link>Help</link>\"")))
      << edge.toStdString();
  EXPECT_TRUE(edge.contains(QStringLiteral("#: F.Unconfirmed\n#, fuzzy\nmsgctxt \"F.Unconfirmed\"")));
}

// Imports that have to be refused, with a message naming the file and the reason, and without a
// changed byte in any language file.
class ExchangeHostile : public ExchangeTest {};

TEST_F(ExchangeHostile, DamagedOrHostileFilesChangeNothing) {
  // F.Confirmed exists in edge.lng and its German text differs from every target used here, so a
  // file accepted by mistake would show in the hashes.
  const QString unit =
      QStringLiteral("<trans-unit id=\"F.Confirmed\"><source>a</source><target>%1</target></trans-unit>");
  // Builds a complete document around ABody. AHead goes between the XML declaration and the root
  // element, the one place where a DOCTYPE may stand.
  const auto xliff = [&](const QString& ABody, const QString& AHead = QString(),
                         const QString& AFileAttrs =
                             QStringLiteral("source-language=\"en-US\" target-language=\"de-DE\"")) {
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + AHead +
            QStringLiteral(
                "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\"><file original=\"edge.lng\" ") +
            AFileAttrs + QStringLiteral("><body>") + ABody + QStringLiteral("</body></file></xliff>"))
        .toUtf8();
  };
  ASSERT_EQ(lng({QStringLiteral("export-xliff"), QStringLiteral("--language"), kDeu, QStringLiteral("-o"),
                 QStringLiteral("ok.xlf"), QStringLiteral("edge.lng")})
                .Status,
            0);
  const QByteArray good = read(QStringLiteral("ok.xlf"));
  QString deep = QStringLiteral("x");
  // Wraps from the inside out: "x" gets g 0 around it first and g 199 last, 200 levels in all,
  // each with its own id.
  for (int i = 0; i < 200; ++i) deep = QStringLiteral("<g id=\"%1\">").arg(i) + deep + QStringLiteral("</g>");
  struct TCase {
    const char* Name;
    QString File;
    QByteArray Bytes;
    QString Reason;
  };
  // Each entry has one defect and the part of the message that must name it. The three entity
  // cases expect the same reason, since the DOCTYPE itself is refused whatever it declares: l2
  // would expand to a mere 36 characters. The long id has 70000 characters against the limit of
  // 65536.
  const TCase cases[] = {
      {"cut short", QStringLiteral("cut.xlf"), good.left(good.size() / 2),
       QStringLiteral("not a well-formed XML document")},
      {"entity", QStringLiteral("entity.xlf"),
       xliff(unit.arg(QStringLiteral("&x;")), QStringLiteral("<!DOCTYPE xliff [<!ENTITY x \"boom\">]>\n")),
       QStringLiteral("DOCTYPE")},
      {"laughs", QStringLiteral("laughs.xlf"),
       xliff(unit.arg(QStringLiteral("&l2;")),
             QStringLiteral(
                 "<!DOCTYPE xliff [<!ENTITY l \"lol\"><!ENTITY l1 \"&l;&l;&l;&l;\"><!ENTITY l2 \"&l1;&l1;&l1;\">]>\n")),
       QStringLiteral("DOCTYPE")},
      {"external entity", QStringLiteral("system.xlf"),
       xliff(unit.arg(QStringLiteral("&e;")),
             QStringLiteral("<!DOCTYPE xliff [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n")),
       QStringLiteral("DOCTYPE")},
      {"huge attribute", QStringLiteral("huge.xlf"),
       xliff(QStringLiteral("<trans-unit id=\"%1\"><source>a</source><target>b</target></trans-unit>")
                 .arg(QString(70000, QLatin1Char('A')))),
       QStringLiteral("longer than 64 KiB")},
      {"deep nesting", QStringLiteral("deep.xlf"), xliff(unit.arg(deep)), QStringLiteral("nested more than")},
      {"foreign source language", QStringLiteral("fr.xlf"),
       xliff(unit.arg(QStringLiteral("b")), QString(),
             QStringLiteral("source-language=\"fr-FR\" target-language=\"de-DE\"")),
       QStringLiteral("is fr-FR, not English")},
      {"no XLIFF", QStringLiteral("html.xlf"), QByteArray("<html><body/></html>"),
       QStringLiteral("not an XLIFF document")},
      {"other version", QStringLiteral("v3.xlf"), QByteArray("<xliff version=\"3.0\"/>"),
       QStringLiteral("version \"3.0\" is not supported")},
      {"code without text", QStringLiteral("x.xlf"), xliff(unit.arg(QStringLiteral("<x id=\"1\"/>"))),
       QStringLiteral("unit \"F.Confirmed\": the inline element <x> carries no text")},
      {"PO syntax", QStringLiteral("bad.po"),
       QByteArray("msgctxt \"F.Confirmed\"\nmsgid \"a\"\nmsgstr \"b\nunclosed\n"),
       QStringLiteral("line 3 is not valid PO")},
      {"PO charset", QStringLiteral("latin.po"),
       QByteArray("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\nmsgctxt "
                  "\"F.Confirmed\"\nmsgid \"a\"\nmsgstr \"b\"\n"),
       QStringLiteral("in ISO-8859-1; only UTF-8 is read")},
  };
  const auto before = fingerprint();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    write(c.File, c.Bytes);
    const bool po = c.File.endsWith(QLatin1String(".po"));
    // The language is always given, so that a file which names none, such as bad.po, is refused
    // for the defect under test and not for the missing language.
    const TRun r = lng({po ? QStringLiteral("import-po") : QStringLiteral("import-xliff"), QStringLiteral("--language"),
                        kDeu, QStringLiteral("edge.lng"), QStringLiteral("--from"), c.File});
    EXPECT_EQ(r.Status, 2);
    EXPECT_TRUE(r.Err.contains(c.File + QStringLiteral(": "))) << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(c.Reason)) << r.Err.toStdString();
    EXPECT_EQ(fingerprint(), before);
  }
  // A file too large to be a returned translation is not read at all (a sparse file: no disk used).
  {
    // One MiB above the limit of 256. The surrounding braces close the file before the command
    // opens it.
    QFile huge(path(QStringLiteral("huge.po")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(257) * 1024 * 1024));
  }
  const TRun tooLarge = lng({QStringLiteral("import-po"), QStringLiteral("--language"), kDeu,
                             QStringLiteral("edge.lng"), QStringLiteral("--from"), QStringLiteral("huge.po")});
  EXPECT_EQ(tooLarge.Status, 2);
  EXPECT_TRUE(tooLarge.Err.contains(QStringLiteral("huge.po: the file is larger than 256 MiB")))
      << tooLarge.Err.toStdString();
  QFile::remove(path(QStringLiteral("huge.po")));

  // A language the target file does not have: said, and nothing changes.
  write(QStringLiteral("sv.xlf"), xliff(unit.arg(QStringLiteral("b")), QString(),
                                        QStringLiteral("source-language=\"en-US\" target-language=\"sv-SE\"")));
  // No --language here: sv-SE comes from the file itself and has to be looked up in edge.lng,
  // which has no Swedish.
  const TRun sv = lng(
      {QStringLiteral("import-xliff"), QStringLiteral("edge.lng"), QStringLiteral("--from"), QStringLiteral("sv.xlf")});
  EXPECT_TRUE(sv.Err.contains(QStringLiteral(
      "sv.xlf: the translations of \"edge\" are in language sv-SE, which the target file does not have")))
      << sv.Err.toStdString();
  // ok.xlf is the undamaged German export. A language given on the command line fills in for a
  // missing one but does not override the one the file names.
  const TRun other = lng({QStringLiteral("import-xliff"), QStringLiteral("--language"), QStringLiteral("FRA"),
                          QStringLiteral("edge.lng"), QStringLiteral("--from"), QStringLiteral("ok.xlf")});
  EXPECT_TRUE(other.Err.contains(QStringLiteral("are in language de-DE, not FRA"))) << other.Err.toStdString();
  // Covers the three imports since the loop together: the oversized file, the Swedish one and the
  // one with the contradicting language.
  EXPECT_EQ(fingerprint(), before);
}

// The PO ways through translate-toolkit: xliff2po's PO (items as locations,
// "*" written as "%2A") read by import-po, and our PO through po2xliff (which
// keeps the locations, not msgctxt) read by import-xliff.
TEST_F(ExchangeToolkit, PoThroughTheToolkitComesBackExactly) {
  const QStringList before = captions(QStringLiteral("edge.lng"));
  const auto unchanged = fingerprint();
  ASSERT_TRUE(edgeThroughXliff2po());
  // Makes sure the escaped spelling really is in the file; without it the import below would prove
  // nothing about decoding names.
  ASSERT_TRUE(read(QStringLiteral("edge.po")).contains("#: %2AslngArgs"));
  TRun im = lng({QStringLiteral("import-po"), QStringLiteral("--language"), kDeu, QStringLiteral("edge.lng"),
                 QStringLiteral("--from"), QStringLiteral("edge.po")});
  EXPECT_EQ(im.Status, 0) << im.Err.toStdString();
  EXPECT_TRUE(im.Out.contains(QStringLiteral("edge.lng: 0 captions imported"))) << im.Out.toStdString();
  // Also keeps the listing taken at the start valid for the second half, which compares against
  // it.
  EXPECT_EQ(fingerprint(), unchanged);

  // po2xliff names the <file> after the PO file, which names the unit.
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("po")));
  ASSERT_EQ(lng({QStringLiteral("export-po"), QStringLiteral("--language"), kDeu, QStringLiteral("-o"),
                 QStringLiteral("po/edge.po"), QStringLiteral("edge.lng")})
                .Status,
            0);
  // The German text of this caption has its placeholders in another order than the English one,
  // and a percent sign and link tags besides, all of which must pass through po2xliff untouched.
  const QJsonObject changes{{QStringLiteral("*slngArgs"), QStringLiteral("%1:s aus %0:d (100%%) <link>Hilfe</link>")}};
  ASSERT_EQ(run(kPython, {QStringLiteral("-c"), QString::fromLatin1(kSetTargets), QStringLiteral("po/edge.po"),
                          QString::fromUtf8(QJsonDocument(changes).toJson(QJsonDocument::Compact))})
                .Status,
            0);
  ASSERT_EQ(tool(QStringLiteral("po2xliff"), {QStringLiteral("-i"), QStringLiteral("po/edge.po"), QStringLiteral("-o"),
                                              QStringLiteral("edge2.xlf")})
                .Status,
            0);
  im = lng({QStringLiteral("import-xliff"), QStringLiteral("--language"), kDeu, QStringLiteral("edge.lng"),
            QStringLiteral("--from"), QStringLiteral("edge2.xlf")});
  EXPECT_EQ(im.Status, 0) << im.Err.toStdString();
  const QStringList after = captions(QStringLiteral("edge.lng"));
  // The name returns with its asterisk, and the count stays at 1, level with the English caption.
  EXPECT_EQ(added(before, after),
            QStringList{QStringLiteral("*slngArgs [DEU] (1) %1:s aus %0:d (100%%) <link>Hilfe</link>")})
      << im.Out.toStdString() << im.Err.toStdString();
  EXPECT_EQ(added(after, before).size(), 1);
}
