/*
 * Turns requests for nodes into XML text while holding just the chain of open elements and one
 * output buffer. Find opens an element at a level and first closes whatever is open below it;
 * attributes and text stay pending in FOpen until a first child element opens or the element
 * closes, and then go to FBuffer. close hands the buffer to the sink once it reaches kChunk, and
 * Finish hands over the rest, so it must be the last call: the destructor writes nothing. A
 * request that would alter text already written throws TXmlNotStreamable.
 */
#include "persist/xmlwriter.h"

#include "persist/xmlnode.h"

#include <cstring>

namespace {

// Text goes to the sink in pieces of about this size.
constexpr std::size_t kChunk = 64 * 1024;

// A document's strings end at a NUL, which enters it as U+FFFD (see
// TXNode::SetText): the stream stores what the document would hold.
void assignStored(std::string& ATarget, std::string_view AText) {
  if (!std::memchr(AText.data(), 0, AText.size())) {
    ATarget.assign(AText.data(), AText.size());
    return;
  }
  // "a", NUL, "b" becomes five bytes, since U+FFFD takes three in UTF-8.
  ATarget.clear();
  for (const char c : AText) {
    if (c) ATarget += c;
    else ATarget += "\xEF\xBF\xBD";
  }
}

}  // namespace

TXmlStreamWriter::TXmlStreamWriter(TXmlTextSink& ASink, bool AFormat, const std::string& AIndent)
    : FSink(ASink), FFormat(AFormat), FIndent(AIndent) {
  // Level 0 stands for the document with serial 1; FNextSerial starts at 2, so no element shares
  // it.
  FOpen.resize(1);
  FOpen[0].Serial = Document().Serial;
  FOpen[0].Started = true;  // the document has no tag of its own
  FBuffer.reserve(kChunk + kChunk / 4);
}

TXmlStreamWriter::~TXmlStreamWriter() = default;

// The text lands at the current end of FBuffer, so this belongs before the first Find.
void TXmlStreamWriter::WriteLeading(pugi::xml_node ANode) {
  WriteXmlNode(ANode, FBuffer, FFormat, FIndent, 0, FStarted);
}

// Levels are reused, so the serial decides: two children of the root in turn are {2, 3} and {2,
// 4}, and using the first after the second opened throws. The reference holds until child adds a
// slot to FOpen.
TXmlStreamWriter::TOpenElement& TXmlStreamWriter::open(TXStreamNode ANode) {
  // An element closed already: the document would still hold it and change it.
  if (ANode.Level < 0 || ANode.Level > FTop || FOpen[std::size_t(ANode.Level)].Serial != ANode.Serial)
    throw TXmlNotStreamable{};
  return FOpen[std::size_t(ANode.Level)];
}

TXStreamNode TXmlStreamWriter::Find(TXStreamNode AParent, std::string_view APath, bool AForceNew) {
  if (AParent.IsNull()) return {};
  TXStreamNode node{AParent.Level, AParent.Serial, -1};  // an attribute stands for its element
  open(node);
  if (APath.empty() || APath == ".") return node;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = APath.find('/', start);
    if (slash == std::string_view::npos) break;
    // Inner segments reuse an open element or create one; AForceNew counts for the last segment
    // alone. "a/b/@c" goes through child for a and b, then through attribute for c.
    node = child(node.Level, APath.substr(start, slash - start), false);
    start = slash + 1;
  }
  const std::string_view last = APath.substr(start);
  if (last.empty()) RaiseInvalidNodeName(APath);
  if (last.front() == '@') return attribute(node, last.substr(1), AForceNew);
  return child(node.Level, last, AForceNew);
}

TXStreamNode TXmlStreamWriter::child(int ALevel, std::string_view AName, bool AForceNew) {
  if (!AForceNew) {
    // The document finds the first child of that name.
    for (const std::string& closed : FOpen[std::size_t(ALevel)].ClosedNames)
      if (closed == AName) throw TXmlNotStreamable{};
    // Checked after the closed names: an earlier closed sibling of the same name would be the
    // document's answer, not this open one.
    if (FTop > ALevel && FOpen[std::size_t(ALevel) + 1].Name == AName)
      return {ALevel + 1, FOpen[std::size_t(ALevel) + 1].Serial, -1};
  }
  closeAbove(ALevel);
  TOpenElement& parent = FOpen[std::size_t(ALevel)];
  // Text and elements in one element are written on one line: not streamed.
  if (parent.HasText || parent.Markup) throw TXmlNotStreamable{};
  if (!parent.Started) {
    // The first child forces the pending start tag out; from here on the parent takes no attribute
    // or text. Level 1 is the root and has depth 0, hence ALevel - 1.
    startTag(parent, ALevel - 1);
    FBuffer += '>';
    parent.Started = true;
  }
  ++FTop;
  // Growing FOpen can move its elements, so parent must not be used past this point. A slot left
  // by a closed element is reused, so each of its fields is set again below.
  if (FOpen.size() <= std::size_t(FTop)) FOpen.emplace_back();
  TOpenElement& e = FOpen[std::size_t(FTop)];
  e.Name.assign(AName.data(), AName.size());
  e.Serial = FNextSerial++;
  e.Started = false;
  e.HasText = false;
  e.Text.clear();
  e.AttrCount = 0;
  e.ClosedNames.clear();
  e.Markup.reset();
  return {FTop, e.Serial, -1};
}

TXStreamNode TXmlStreamWriter::attribute(TXStreamNode AElement, std::string_view AName, bool AForceNew) {
  if (AElement.Level == 0) return {};  // the document takes no attribute
  TOpenElement& e = open(AElement);
  if (e.Started) throw TXmlNotStreamable{};
  if (!AForceNew)
    for (std::size_t i = 0; i < e.AttrCount; ++i)
      if (e.Attrs[i].Name == AName) return {AElement.Level, AElement.Serial, int(i)};
  // Slots past AttrCount are left from an earlier element at this level; they are overwritten to
  // reuse their strings.
  if (e.AttrCount == e.Attrs.size()) e.Attrs.emplace_back();
  TAttribute& a = e.Attrs[e.AttrCount];
  a.Name.assign(AName.data(), AName.size());
  a.Value.clear();
  return {AElement.Level, AElement.Serial, int(e.AttrCount++)};
}

void TXmlStreamWriter::SetText(TXStreamNode ANode, std::string_view AText) {
  TOpenElement& e = open(ANode);
  if (e.Started || ANode.Level == 0) throw TXmlNotStreamable{};
  if (ANode.IsAttribute()) {
    assignStored(e.Attrs[std::size_t(ANode.Attr)].Value, AText);
    return;
  }
  if (e.Markup) throw TXmlNotStreamable{};
  assignStored(e.Text, AText);
  e.HasText = true;
}

// Only the attributes and children of the markup's root are taken; the element keeps its own name.
// For an element N, <x a="1"><y/></x> gives <N a="1"><y/></N>. Markup that does not parse leaves
// the element empty, as its old content is dropped first.
void TXmlStreamWriter::SetMarkup(TXStreamNode AElement, std::string_view AMarkup) {
  TOpenElement& e = open(AElement);
  if (e.Started || AElement.Level == 0 || AElement.IsAttribute()) throw TXmlNotStreamable{};
  e.HasText = false;
  e.Text.clear();
  e.AttrCount = 0;
  e.Markup.reset();
  auto doc = std::make_unique<pugi::xml_document>();
  if (!doc->load_buffer(AMarkup.data(), AMarkup.size())) return;
  const pugi::xml_node src = doc->document_element();
  for (pugi::xml_attribute a = src.first_attribute(); a; a = a.next_attribute())
    SetText(attribute(AElement, a.name(), true), a.value());
  // Without children the attributes are all there is, and the element closes as a plain one.
  if (src.first_child()) e.Markup = std::move(doc);
}

void TXmlStreamWriter::Finish() {
  closeAbove(0);
  if (FFormat) FBuffer += "\r\n";
  flush();
}

void TXmlStreamWriter::closeAbove(int ALevel) {
  while (FTop > ALevel) close();
}

void TXmlStreamWriter::close() {
  TOpenElement& e = FOpen[std::size_t(FTop)];
  const int depth = FTop - 1;
  // Three cases: children were written and just the end tag is due; markup is held; or the whole
  // element is still pending and is written here at once.
  if (e.Started) {
    lineStart(depth);
    (FBuffer += "</") += e.Name;
    FBuffer += '>';
  } else if (e.Markup) {
    // The element as the document would hold it, written by the document's writer.
    pugi::xml_document doc;
    pugi::xml_node n = doc.append_child(e.Name.c_str());
    for (std::size_t i = 0; i < e.AttrCount; ++i)
      n.append_attribute(e.Attrs[i].Name.c_str()).set_value(e.Attrs[i].Value.c_str());
    for (pugi::xml_node c = e.Markup->document_element().first_child(); c; c = c.next_sibling()) n.append_copy(c);
    WriteXmlNode(n, FBuffer, FFormat, FIndent, depth, FStarted);
    e.Markup.reset();
  } else {
    startTag(e, depth);
    if (e.HasText) {
      FBuffer += '>';
      AppendEscapedText(FBuffer, e.Text);
      (FBuffer += "</") += e.Name;
      FBuffer += '>';
    } else {
      FBuffer += "/>";
    }
  }
  // The parent remembers each name once, so a long run of equal siblings costs one entry. child
  // relies on this list to refuse a lookup of a closed element.
  std::vector<std::string>& siblings = FOpen[std::size_t(FTop) - 1].ClosedNames;
  bool known = false;
  for (const std::string& s : siblings) known = known || s == e.Name;
  if (!known) siblings.push_back(e.Name);
  --FTop;
  if (FBuffer.size() >= kChunk) flush();
}

void TXmlStreamWriter::startTag(const TOpenElement& AElement, int ADepth) {
  lineStart(ADepth);
  FBuffer += '<';
  FBuffer += AElement.Name;
  for (std::size_t i = 0; i < AElement.AttrCount; ++i) {
    FBuffer += ' ';
    FBuffer += AElement.Attrs[i].Name;
    FBuffer += "=\"";
    AppendEscapedAttribute(FBuffer, AElement.Attrs[i].Value);
    FBuffer += '"';
  }
}

void TXmlStreamWriter::lineStart(int ADepth) {
  if (!FFormat) return;
  // The break goes before a line, not after it, so the first line has none; Finish adds the last
  // one.
  if (FStarted) FBuffer += "\r\n";
  FStarted = true;
  for (int i = 0; i < ADepth; ++i) FBuffer += FIndent;
}

void TXmlStreamWriter::flush() {
  // An empty buffer is not offered to the sink. On refusal the throw comes before the clear.
  if (!FBuffer.empty() && !FSink.Write(FBuffer.data(), FBuffer.size())) throw TXmlSinkFailed{};
  FBuffer.clear();
}
