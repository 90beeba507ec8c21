// XLIFF 1.2 and 2.0: one <file> per language file, one unit per item (id and
// name the item name), the English caption as source, the language's caption
// as target, placeholders, "<link>" tags, hot keys and reference tags as
// inline codes. Reading takes either version and refuses what could make the
// parser do more than read (a DOCTYPE with its entities, huge attributes,
// deep nesting).

#include <QHash>
#include <cstring>
#include <pugixml.hpp>

#include "interop/exchange.h"
#include "interop/inlinecodes.h"
#include "interop/xmlout.h"
#include "persist/xmlnode.h"

namespace {

// Turns exchange files into XLIFF text and back. XliffFormat hands out one of two shared format
// objects; the choice decides only what Write produces, because both use the same Read, which goes
// by the version attribute of the root. Writing streams the units through a local TXmlOut, with
// captions cut into text and codes by InlinePieces. Reading checks the parsed tree in parseChecked
// before the recursive text readers touch it; then read12 or read20 rebuilds the captions into a
// local list, which replaces the caller's only on success. Names, states and flags become
// attributes on the way out and are mapped back on the way in.
const QString kNs12 = QStringLiteral("urn:oasis:names:tc:xliff:document:1.2");
const QString kNs20 = QStringLiteral("urn:oasis:names:tc:xliff:document:2.0");
// Counted in bytes of UTF-8, not characters: a value of exactly 65536 bytes still passes.
constexpr std::size_t kMaxAttribute = 64 * 1024;
constexpr int kMaxNesting = 64;

// The suffix is what unitOfOriginal cuts off again: Main is written as Main.lng and read back as
// Main. A unit name with a dot of its own survives, because only the last extension is removed.
QString originalOf(const TExchangeFile& AFile) { return AFile.Unit + QStringLiteral(".lng"); }

// ---- writing ---------------------------------------------------------------

class TXliff12 : public TExchangeFormat {
public:
  // TXmlOut closes whatever was opened last, so each Open here needs its Close: the two in the
  // loop end the body and the file, the one after it ends the root. ACode names the target
  // language only; the source language is the reference language. In 1.2 both stand on every file
  // element.
  QByteArray Write(const std::vector<TExchangeFile>& AFiles, const QString& ACode) const override {
    TXmlOut x;
    x.Open(QStringLiteral("xliff"),
           {{QStringLiteral("version"), QStringLiteral("1.2")}, {QStringLiteral("xmlns"), kNs12}});
    for (const TExchangeFile& f : AFiles) {
      x.Open(QStringLiteral("file"), {{QStringLiteral("original"), originalOf(f)},
                                      {QStringLiteral("source-language"), LanguageTagOf(ReferenceLanguage())},
                                      {QStringLiteral("target-language"), LanguageTagOf(ACode)},
                                      {QStringLiteral("datatype"), QStringLiteral("plaintext")}});
      x.Open(QStringLiteral("body"));
      for (const TExchangeUnit& u : f.Units) writeUnit(x, u);
      x.Close();
      x.Close();
    }
    x.Close();
    return x.Result();
  }
  bool Read(const QByteArray& ABytes, std::vector<TExchangeFile>& AFiles, QString& AReason) const override;

private:
  static void writeSegment(TXmlOut& x, const QString& AName, const TXmlOut::TAttributes& AAttributes,
                           const QString& ACaption, bool AHotKeys) {
    x.BeginInline(AName, AAttributes);
    // Counted from 1 in each segment, so source and target number their codes separately. Equal
    // ids therefore pair codes by position, not by their text.
    int id = 0;
    for (const TInlinePiece& p : InlinePieces(ACaption, AHotKeys)) {
      // Only plain text goes through ToExchangeBreaks; the text of a code is handed over as it is.
      // The reader first joins both kinds into one string and then runs FromExchangeBreaks over
      // the whole caption.
      if (p.Kind == ikText)
        x.Text(ToExchangeBreaks(p.Text));
      else
        x.Inline(QStringLiteral("ph"),
                 {{QStringLiteral("id"), QString::number(++id)},
                  {QStringLiteral("ctype"), QString::fromLatin1(InlineKindName(p.Kind))}},
                 p.Text);
    }
    x.EndInline();
  }
  static void writeUnit(TXmlOut& x, const TExchangeUnit& u) {
    // The name is written twice, and name12 looks at resname first, so the item is still found if
    // the ids have been changed.
    TXmlOut::TAttributes a = {{QStringLiteral("id"), u.Name},
                              {QStringLiteral("resname"), u.Name},
                              {QStringLiteral("xml:space"), QStringLiteral("preserve")}};
    if (u.Reference) a.push_back({QStringLiteral("translate"), QStringLiteral("no")});
    // Says the same as the state signed-off below. state12 accepts either sign, so a non-empty
    // unit stays confirmed even if one of the two attributes is dropped.
    if (u.State == xsConfirmed) a.push_back({QStringLiteral("approved"), QStringLiteral("yes")});
    x.Open(QStringLiteral("trans-unit"), a);
    writeSegment(x, QStringLiteral("source"), {}, u.Source, u.HotKeys);
    // Empty and unknown units both fall to the last case. On reading, state12 makes xsEmpty of an
    // empty target whatever its state says, and xsUnconfirmed of a non-empty one marked
    // needs-translation.
    const QString state = u.State == xsConfirmed     ? QStringLiteral("signed-off")
                          : u.State == xsUnconfirmed ? QStringLiteral("translated")
                                                     : QStringLiteral("needs-translation");
    writeSegment(x, QStringLiteral("target"), {{QStringLiteral("state"), state}}, u.Target, u.HotKeys);
    for (const QString& n : u.Notes)
      x.Element(QStringLiteral("note"), {{QStringLiteral("from"), QStringLiteral("developer")}}, n);
    x.Close();
  }
};

// Replaces Write and inherits Read. The private static helpers below are not virtual: they hide
// the ones of the same name in TXliff12, so each Write calls the pair of its own class.
class TXliff20 : public TXliff12 {
public:
  QByteArray Write(const std::vector<TExchangeFile>& AFiles, const QString& ACode) const override {
    TXmlOut x;
    x.Open(QStringLiteral("xliff"), {{QStringLiteral("xmlns"), kNs20},
                                     {QStringLiteral("version"), QStringLiteral("2.0")},
                                     {QStringLiteral("srcLang"), LanguageTagOf(ReferenceLanguage())},
                                     {QStringLiteral("trgLang"), LanguageTagOf(ACode)}});
    // File ids are made from the position: f1, f2 and so on. They carry no meaning for the reader,
    // which takes the unit from the original attribute and falls back on the id only if that is
    // empty.
    int fileId = 0;
    for (const TExchangeFile& f : AFiles) {
      x.Open(QStringLiteral("file"), {{QStringLiteral("id"), QStringLiteral("f%1").arg(++fileId)},
                                      {QStringLiteral("original"), originalOf(f)}});
      for (const TExchangeUnit& u : f.Units) writeUnit(x, u);
      x.Close();
    }
    x.Close();
    return x.Result();
  }

private:
  // The codes of a unit's source and target share one table of original data.
  struct TCodes {
    QStringList Data;  // d1, d2, ...: the raw texts
    // Gives the reference for a raw text and adds the text on first use. Codes with the texts A,
    // B, A leave A, B in Data and get d1, d2, d1. The number is the list index plus one, so
    // entries must not be removed or moved once a reference has been given out.
    QString RefOf(const QString& AText) {
      qsizetype i = Data.indexOf(AText);
      if (i < 0) {
        Data.append(AText);
        i = Data.size() - 1;
      }
      return QStringLiteral("d%1").arg(i + 1);
    }
  };
  // Takes pieces that are already cut, since writeUnit needs them earlier to fill the table. Each
  // code becomes an empty ph: its raw text is found through dataRef, and disp only repeats it for
  // display. text20 ignores disp, so a change there does not alter the caption read back.
  static void writeSegment(TXmlOut& x, const QString& AName, const std::vector<TInlinePiece>& APieces, TCodes& ACodes) {
    x.BeginInline(AName, {{QStringLiteral("xml:space"), QStringLiteral("preserve")}});
    int id = 0;
    for (const TInlinePiece& p : APieces) {
      if (p.Kind == ikText)
        x.Text(ToExchangeBreaks(p.Text));
      else
        x.Inline(QStringLiteral("ph"),
                 {{QStringLiteral("id"), QString::number(++id)},
                  {QStringLiteral("dataRef"), ACodes.RefOf(p.Text)},
                  {QStringLiteral("type"), QStringLiteral("other")},
                  {QStringLiteral("subType"),
                   QStringLiteral("korvex:") + QString::fromLatin1(InlineKindName(p.Kind)).mid(9)},
                  {QStringLiteral("disp"), p.Text}},
                 QString(), true);
    }
    x.EndInline();
  }
  static void writeUnit(TXmlOut& x, const TExchangeUnit& u) {
    TXmlOut::TAttributes a = {{QStringLiteral("id"), u.Name}, {QStringLiteral("name"), u.Name}};
    if (u.Reference) a.push_back({QStringLiteral("translate"), QStringLiteral("no")});
    x.Open(QStringLiteral("unit"), a);
    // In 2.0 a notes element must hold at least one note, so none is opened for an empty list. It
    // also has to come before originalData and the segment.
    if (!u.Notes.isEmpty()) {
      x.Open(QStringLiteral("notes"));
      for (const QString& n : u.Notes)
        x.Element(QStringLiteral("note"), {{QStringLiteral("category"), QStringLiteral("comment")}}, n);
      x.Close();
    }
    TCodes codes;
    const std::vector<TInlinePiece> source = InlinePieces(u.Source, u.HotKeys);
    const std::vector<TInlinePiece> target = InlinePieces(u.Target, u.HotKeys);
    // A first pass only to fill the table, because originalData is written ahead of the segment
    // that refers to it. The RefOf calls in writeSegment then merely find entries. A text added
    // that late would get a reference without a data element, which text20 refuses.
    for (const auto* pieces : {&source, &target})
      for (const TInlinePiece& p : *pieces)
        if (p.Kind != ikText) codes.RefOf(p.Text);
    if (!codes.Data.isEmpty()) {
      x.Open(QStringLiteral("originalData"));
      // The id is built with the same plus one as in RefOf; the two must change together.
      for (int i = 0; i < codes.Data.size(); ++i)
        x.Element(QStringLiteral("data"), {{QStringLiteral("id"), QStringLiteral("d%1").arg(i + 1)}}, codes.Data[i]);
      x.Close();
    }
    // Empty and unknown share the state initial. read20 recognises only final as confirmed, so an
    // unknown unit with a non-empty target comes back as xsUnconfirmed.
    const QString state = u.State == xsConfirmed     ? QStringLiteral("final")
                          : u.State == xsUnconfirmed ? QStringLiteral("translated")
                                                     : QStringLiteral("initial");
    x.Open(QStringLiteral("segment"), {{QStringLiteral("state"), state}});
    writeSegment(x, QStringLiteral("source"), source, codes);
    writeSegment(x, QStringLiteral("target"), target, codes);
    x.Close();
    x.Close();
  }
};

// ---- reading ---------------------------------------------------------------

QString str(const pugi::char_t* AText) { return QString::fromUtf8(AText); }

// The element's name without a namespace prefix.
const char* localName(pugi::xml_node ANode) {
  const char* name = ANode.name();
  // Both x:file and file give file. The prefix is not resolved to its namespace, so elements are
  // told apart by local name alone. The result points into the node's own name and must not be
  // used after the document is gone.
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}
// The type test matters because a processing instruction has a name too and could otherwise match.
bool is(pugi::xml_node ANode, const char* AName) {
  return ANode.type() == pugi::node_element && std::strcmp(localName(ANode), AName) == 0;
}
// Searches direct children only and returns the first match, or a null node. pugixml answers
// queries on a null node with empty values and no children, so callers chain calls on the result
// without a test and use its bool value to learn whether the element exists.
pugi::xml_node child(pugi::xml_node ANode, const char* AName) {
  for (pugi::xml_node c : ANode.children())
    if (is(c, AName)) return c;
  return {};
}
// A missing attribute and an empty one both give an empty string, so callers choose their fallback
// with isEmpty. Unlike element names, AName has to match including any prefix.
QString attr(pugi::xml_node ANode, const char* AName) { return str(ANode.attribute(AName).value()); }

// The file name without folder and last extension: the unit it came from.
QString unitOfOriginal(const QString& AOriginal) {
  // In lang/Main.lng the last slash is at 4, so the base starts at 5 and is Main.lng. Without a
  // separator both searches give -1, and the plus one makes the base start at 0.
  QString base =
      AOriginal.mid(std::max(AOriginal.lastIndexOf(QLatin1Char('/')), AOriginal.lastIndexOf(QLatin1Char('\\'))) + 1);
  // A dot at position 0 does not count as the start of an extension, so a name like .lng is kept
  // instead of becoming empty.
  if (const qsizetype dot = base.lastIndexOf(QLatin1Char('.')); dot > 0) base.truncate(dot);
  return base;
}

// An absent language counts as English. The tags en, en-US and en_GB pass; the look at the third
// character keeps out longer codes that merely begin with the same letters, such as enm, unless
// the tag is the reference language itself.
bool isEnglish(const QString& ATag) {
  return ATag.isEmpty() || ATag.compare(ReferenceLanguage(), Qt::CaseInsensitive) == 0 ||
         (ATag.left(2).compare(QLatin1String("en"), Qt::CaseInsensitive) == 0 &&
          (ATag.size() == 2 || ATag[2] == QLatin1Char('-') || ATag[2] == QLatin1Char('_')));
}

// Parses ABytes as a document the readers accept; false with the reason.
bool parseChecked(const QByteArray& ABytes, pugi::xml_document& ADoc, QString& AReason) {
  // Two flags go beyond the defaults. parse_ws_pcdata keeps text nodes made of white space only,
  // so the blank between two adjacent codes is not lost from a caption. parse_doctype keeps the
  // DOCTYPE as a node; without it pugixml would skip the declaration and the loop below could not
  // see it.
  const pugi::xml_parse_result r = ADoc.load_buffer(ABytes.constData(), std::size_t(ABytes.size()),
                                                    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype);
  if (!r) {
    AReason = QStringLiteral("not a well-formed XML document (%1 at byte %2)")
                  .arg(QString::fromLatin1(r.description()))
                  .arg(r.offset);
    return false;
  }
  for (pugi::xml_node n : ADoc.children())
    if (n.type() == pugi::node_doctype) {
      AReason = QStringLiteral("the document has a DOCTYPE (entity declarations are not accepted)");
      return false;
    }
  // Has to pass before any caption is read: text12 and text20 call themselves for nested inline
  // elements, and this limit bounds how deep they can go.
  if (!NestingWithin(ADoc, kMaxNesting)) {
    AReason = QStringLiteral("elements nested more than %1 levels deep").arg(kMaxNesting);
    return false;
  }
  // Attributes are short (identifiers, states, languages); a huge one is an attack or damage.
  for (pugi::xml_node n = ADoc.first_child(); n;) {
    for (pugi::xml_attribute a : n.attributes())
      if (std::strlen(a.value()) > kMaxAttribute) {
        AReason = QStringLiteral("attribute %1 of element %2 is longer than %3 KiB")
                      .arg(str(a.name()), str(n.name()))
                      .arg(kMaxAttribute / 1024);
        return false;
      }
    // Walks the tree depth first without recursion: down to the first child if there is one,
    // otherwise up until a node has a next sibling. After the last leaf the climb goes past the
    // document node, whose parent is null, and that ends the loop.
    if (n.first_child()) {
      n = n.first_child();
    } else {
      while (n && !n.next_sibling()) n = n.parent();
      if (n) n = n.next_sibling();
    }
  }
  return true;
}

// The raw caption text of a 1.2 source or target: its text with the inline
// codes' native text put back.
bool text12(pugi::xml_node ANode, QString& AText, QString& AReason) {
  // Text is appended to AText in document order, and nested calls share the same string. A null
  // node has no children, so a missing source gives an empty text and no error.
  for (pugi::xml_node c : ANode.children()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      AText += str(c.value());
    } else if (c.type() != pugi::node_element) {
      continue;
    } else if (is(c, "ph") || is(c, "bpt") || is(c, "ept") || is(c, "it")) {
      // These elements hold the native code as their content. The g and mrk elements below only
      // wrap a stretch of caption, which may contain further codes, hence the recursion.
      AText += str(c.text().get());
    } else if (is(c, "g") || is(c, "mrk")) {
      if (!text12(c, AText, AReason)) return false;
    } else {
      // An element such as x names a code without holding its text. Skipping it would silently
      // drop the code from the caption, so the whole read fails.
      AReason = QStringLiteral("the inline element <%1> carries no text to put back").arg(str(c.name()));
      return false;
    }
  }
  return true;
}

// The order of the tests decides. An empty text is xsEmpty whatever the attributes say, and final
// or signed-off wins even over approved="no". With approved="yes", the state
// needs-review-translation gives xsUnconfirmed, while translated or no state at all gives
// xsConfirmed. Only a target with neither attribute ends as xsUnknown.
TExchangeState state12(pugi::xml_node AUnit, pugi::xml_node ATarget, const QString& AText) {
  if (AText.isEmpty()) return xsEmpty;
  const QString state = attr(ATarget, "state");
  const QString approved = attr(AUnit, "approved");
  const bool needs = state.startsWith(QLatin1String("needs-")) || state == QLatin1String("new");
  if (state == QLatin1String("final") || state == QLatin1String("signed-off")) return xsConfirmed;
  if (approved == QLatin1String("yes") && !needs) return xsConfirmed;
  if (!state.isEmpty() || approved == QLatin1String("no")) return xsUnconfirmed;
  return xsUnknown;
}

// The item a 1.2 unit stands for: resname, else the one source-file context
// (what po2xliff makes of a PO location), else the id.
QString name12(pugi::xml_node AUnit) {
  if (const QString r = attr(AUnit, "resname"); !r.isEmpty()) return r;
  QStringList files;
  for (pugi::xml_node g : AUnit.children())
    if (is(g, "context-group"))
      for (pugi::xml_node c : g.children())
        if (is(c, "context") && attr(c, "context-type") == QLatin1String("sourcefile"))
          files.append(str(c.text().get()));
  // Contexts are gathered over all context groups of the unit. With two or more source files none
  // of them can stand for the item, so the id is used, as it is when there are none.
  return files.size() == 1 ? files.first() : attr(AUnit, "id");
}

bool read12(pugi::xml_node ARoot, std::vector<TExchangeFile>& AFiles, QString& AReason) {
  for (pugi::xml_node f : ARoot.children()) {
    if (!is(f, "file")) continue;
    TExchangeFile file;
    file.Unit = unitOfOriginal(attr(f, "original"));
    // In 1.2 the language belongs to the file element, so it is checked for each one; a single
    // file with another source language fails the whole document.
    if (const QString src = attr(f, "source-language"); !isEnglish(src)) {
      AReason = QStringLiteral("the source language of \"%1\" is %2, not English").arg(attr(f, "original"), src);
      return false;
    }
    file.Language = attr(f, "target-language");
    QString notes;
    // Units may stand in groups at any depth below <body>.
    std::vector<pugi::xml_node> stack = {child(f, "body")};
    // The stack starts with the body. If there is none it holds a null node, both inner loops run
    // zero times, and the file is kept without units.
    while (!stack.empty()) {
      pugi::xml_node n = stack.back();
      stack.pop_back();
      // Going from the last child back makes the groups come off the stack in document order.
      // Units standing directly in a level are read before those in its groups, even if a group
      // precedes them in the document.
      for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
        if (is(c, "group")) stack.push_back(c);
      // Children were pushed in reverse; the units of this level are taken in order.
      for (pugi::xml_node u : n.children()) {
        // po2xliff turns a PO header into a unit of its own.
        if (!is(u, "trans-unit") || attr(u, "restype") == QLatin1String("x-gettext-domain-header")) continue;
        TExchangeUnit unit;
        unit.Name = name12(u);
        if (unit.Name.isEmpty()) {
          AReason = QStringLiteral("a trans-unit without id");
          return false;
        }
        QString source, target;
        const pugi::xml_node t = child(u, "target");
        if (!text12(child(u, "source"), source, AReason) || (t && !text12(t, target, AReason))) {
          // AReason holds the message of text12 at this point; it is read as an argument before
          // the assignment replaces it.
          AReason = QStringLiteral("unit \"%1\": %2").arg(unit.Name, AReason);
          return false;
        }
        unit.Source = FromExchangeBreaks(source);
        unit.Target = FromExchangeBreaks(target);
        // Keeps a missing target apart from an empty one, since both leave Target empty and State
        // at xsEmpty.
        unit.HasTarget = bool(t);
        unit.State = state12(u, t, unit.Target);
        unit.Reference = attr(u, "translate") == QLatin1String("no");
        for (pugi::xml_node c : u.children())
          if (is(c, "note")) unit.Notes.append(str(c.text().get()));
        file.Units.push_back(std::move(unit));
      }
    }
    AFiles.push_back(std::move(file));
  }
  return true;
}

// The raw text of a 2.0 source or target: codes refer to the unit's original data.
bool text20(pugi::xml_node ANode, const QHash<QString, QString>& AData, QString& AText, QString& AReason) {
  // Appends the original data that the given attribute refers to. An absent reference adds nothing
  // and counts as success, which pc relies on; a reference without an entry in the table is an
  // error.
  const auto data = [&](const char* AAttr, pugi::xml_node c) -> bool {
    const QString ref = attr(c, AAttr);
    if (ref.isEmpty()) return true;
    const auto it = AData.constFind(ref);
    if (it == AData.cend()) {
      AReason = QStringLiteral("the inline code %1 refers to missing original data %2").arg(attr(c, "id"), ref);
      return false;
    }
    AText += *it;
    return true;
  };
  for (pugi::xml_node c : ANode.children()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      AText += str(c.value());
    } else if (c.type() != pugi::node_element) {
      continue;
    } else if (is(c, "ph") || is(c, "sc") || is(c, "ec")) {
      // Tested here because the helper lets an empty reference pass, and for these elements that
      // would lose the code without a word.
      if (attr(c, "dataRef").isEmpty()) {
        AReason = QStringLiteral("the inline code <%1 id=\"%2\"/> carries no data to put back")
                      .arg(str(c.name()), attr(c, "id"));
        return false;
      }
      if (!data("dataRef", c)) return false;
    } else if (is(c, "pc")) {
      // The operands run from left to right: opening code, enclosed content, closing code. That is
      // the order in which they must reach AText, and the first failure stops the rest.
      if (!data("dataRefStart", c) || !text20(c, AData, AText, AReason) || !data("dataRefEnd", c)) return false;
    } else if (is(c, "mrk")) {
      if (!text20(c, AData, AText, AReason)) return false;
    } else if (is(c, "cp")) {
      bool ok = false;
      // A cp element stands for a character that XML cannot hold directly. The hex value 1F600 is
      // parsed as base 16 and becomes two UTF-16 units through fromUcs4. An empty or non-hex value
      // clears ok, and 10FFFF is the last Unicode code point.
      const uint code = attr(c, "hex").toUInt(&ok, 16);
      if (!ok || code > 0x10FFFF) {
        AReason = QStringLiteral("an invalid <cp hex=\"%1\"/>").arg(attr(c, "hex"));
        return false;
      }
      const char32_t cp = code;
      AText += QString::fromUcs4(&cp, 1);
    } else if (!is(c, "sm") && !is(c, "em")) {
      // The sm and em elements only mark the ends of an annotation and hold no text, so they pass
      // without effect. Any other element is refused, since its content would be missing from the
      // caption.
      AReason = QStringLiteral("the inline element <%1> is not known").arg(str(c.name()));
      return false;
    }
  }
  return true;
}

bool read20(pugi::xml_node ARoot, std::vector<TExchangeFile>& AFiles, QString& AReason) {
  // In 2.0 the language pair stands on the root, so one check covers the document and each file
  // gets the same target language.
  if (const QString src = attr(ARoot, "srcLang"); !isEnglish(src)) {
    AReason = QStringLiteral("the source language is %1, not English").arg(src);
    return false;
  }
  const QString language = attr(ARoot, "trgLang");
  for (pugi::xml_node f : ARoot.children()) {
    if (!is(f, "file")) continue;
    TExchangeFile file;
    file.Unit = unitOfOriginal(attr(f, "original").isEmpty() ? attr(f, "id") : attr(f, "original"));
    file.Language = language;
    std::vector<pugi::xml_node> units;
    std::vector<pugi::xml_node> stack = {f};
    // Starts at the file element itself, because 2.0 has no body. As in read12, the units of a
    // level come ahead of those in its groups.
    while (!stack.empty()) {
      pugi::xml_node n = stack.back();
      stack.pop_back();
      for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
        if (is(c, "group")) stack.push_back(c);
      for (pugi::xml_node u : n.children())
        if (is(u, "unit")) units.push_back(u);
    }
    for (pugi::xml_node u : units) {
      TExchangeUnit unit;
      unit.Name = attr(u, "name").isEmpty() ? attr(u, "id") : attr(u, "name");
      // Built anew for each unit, since ids such as d1 are local to a unit and recur in the next
      // one. It must be filled before the segments are read, because text20 looks the codes up in
      // it.
      QHash<QString, QString> data;
      for (pugi::xml_node d : child(u, "originalData").children())
        if (is(d, "data")) data.insert(attr(d, "id"), str(d.text().get()));
      QString source, target, state;
      bool hasTarget = false, first = true;
      for (pugi::xml_node s : u.children()) {
        if (!is(s, "segment") && !is(s, "ignorable")) continue;
        // The texts of all segments and ignorables are joined into one caption, but only the first
        // segment supplies the state. An ignorable has no state and does not use up the first
        // place.
        if (is(s, "segment") && first) {
          state = attr(s, "state");
          first = false;
        }
        const pugi::xml_node t = child(s, "target");
        // One segment with a target is enough for the whole unit to count as having one.
        hasTarget = hasTarget || bool(t);
        if (!text20(child(s, "source"), data, source, AReason) || (t && !text20(t, data, target, AReason))) {
          AReason = QStringLiteral("unit \"%1\": %2").arg(unit.Name, AReason);
          return false;
        }
      }
      unit.Source = FromExchangeBreaks(source);
      unit.Target = FromExchangeBreaks(target);
      unit.HasTarget = hasTarget;
      // Unlike state12 this never gives xsUnknown: a non-empty target without a state attribute is
      // xsUnconfirmed.
      if (unit.Target.isEmpty())
        unit.State = xsEmpty;
      else if (state == QLatin1String("final"))
        unit.State = xsConfirmed;
      else
        unit.State = xsUnconfirmed;
      unit.Reference = attr(u, "translate") == QLatin1String("no");
      for (pugi::xml_node n : child(u, "notes").children())
        if (is(n, "note")) unit.Notes.append(str(n.text().get()));
      file.Units.push_back(std::move(unit));
    }
    AFiles.push_back(std::move(file));
  }
  return true;
}

// Results are gathered in a local list and moved out as the last step, so on failure AFiles is as
// the caller left it and AReason says why.
bool TXliff12::Read(const QByteArray& ABytes, std::vector<TExchangeFile>& AFiles, QString& AReason) const {
  pugi::xml_document doc;
  if (!parseChecked(ABytes, doc, AReason)) return false;
  const pugi::xml_node root = doc.document_element();
  if (!is(root, "xliff")) {
    AReason = QStringLiteral("not an XLIFF document (the root element is <%1>)").arg(str(root.name()));
    return false;
  }
  const QString version = attr(root, "version");
  std::vector<TExchangeFile> files;
  bool ok;
  // Any version beginning with 2. goes to read20, so 2.1 is read as well, and 1.0 and 1.1 share
  // the 1.2 reader. A missing version attribute ends in the refusal below.
  if (version.startsWith(QLatin1String("2.")))
    ok = read20(root, files, AReason);
  else if (version == QLatin1String("1.2") || version == QLatin1String("1.1") || version == QLatin1String("1.0"))
    ok = read12(root, files, AReason);
  else {
    AReason = QStringLiteral("XLIFF version \"%1\" is not supported (1.2 and 2.0 are)").arg(version);
    return false;
  }
  if (!ok) return false;
  // A proper root with nothing to import would otherwise be reported as a success.
  if (files.empty()) {
    AReason = QStringLiteral("the document holds no <file>");
    return false;
  }
  AFiles = std::move(files);
  return true;
}

}  // namespace

// Only the exact string 2.0 selects the newer writer; anything else, including an empty string,
// gives 1.2. The objects are built on the first call and live until the program ends, so callers
// may keep the reference.
const TExchangeFormat& XliffFormat(const QString& AVersion) {
  static const TXliff12 v12;
  static const TXliff20 v20;
  if (AVersion == QLatin1String("2.0")) return v20;
  return v12;
}
