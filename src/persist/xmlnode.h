#pragma once
// Node paths, node texts, version texts and the XML text writer of the
// container documents, over pugixml.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <pugixml.hpp>
#include <cstring>
#include <string>
#include <string_view>

// An element, or an attribute of an element. Null when both are empty.
struct TXNode {
  pugi::xml_node Elem;       // the element, or the owner of Attr
  pugi::xml_attribute Attr;  // set when the node is an attribute

  TXNode() = default;
  explicit TXNode(pugi::xml_node e) : Elem(e) {}
  TXNode(pugi::xml_node e, pugi::xml_attribute a) : Elem(e), Attr(a) {}

  bool IsNull() const { return !Attr && !Elem; }
  bool IsAttribute() const { return bool(Attr); }
  bool IsElement() const { return !Attr && Elem.type() == pugi::node_element; }
  // The value of an attribute, or the text of an element (UTF-8).
  const char* Text() const { return Attr ? Attr.value() : Elem.text().get(); }
  void SetText(std::string_view AText) const;
};

// Resolves APath ("a/b/@c", "." or empty = ANode) below ANode; see TXMLStream.
// Throws Exception("Invalid XML node name \"…\".") for an empty last segment.
TXNode FindNodePath(pugi::xml_node ANode, std::string_view APath, bool ACreate, bool AForceNew = false);
TXNode FindNodePath(pugi::xml_node ANode, const QString& APath, bool ACreate, bool AForceNew = false);
[[noreturn]] void RaiseInvalidNodeName(std::string_view APath);

bool GetNodeText(pugi::xml_node ANode, const QString& APath, QString& AText);
QString GetNodeText(pugi::xml_node ANode, const QString& APath, const QString& ADefault);
bool SetNodeText(pugi::xml_node ANode, const QString& APath, const QString& AText);

// 16-bit versions: high byte major, low byte minor, written "%2.2x.%2.2x" upper-case.
QString VersionToText(std::uint16_t AVersion);
std::uint16_t TextToVersion(const QString& AText);

// Writes ANode (a document or an element) as XML text. With AFormat every
// element starts on a new line (CR LF), nesting indented by AIndent; without
// it nothing is added between elements. A document gets its declaration.
void WriteXmlText(pugi::xml_node ANode, std::string& AOut, bool AFormat, const std::string& AIndent);
// Writes one node as WriteXmlText writes it ADepth levels below the document;
// AStarted tells whether text went before it (a formatted line then starts
// with CR LF) and is set when the node wrote a line.
void WriteXmlNode(pugi::xml_node ANode, std::string& AOut, bool AFormat, const std::string& AIndent, int ADepth,
                  bool& AStarted);
// Appends an attribute value or an element's text, escaped as the writer
// writes them: markup characters as references, line breaks and tabs of
// attributes as character references, characters XML cannot carry (NUL
// included) as U+FFFD.
void AppendEscapedAttribute(std::string& AOut, std::string_view AValue);
void AppendEscapedText(std::string& AOut, std::string_view AText);

// Deepest nesting a loaded document may have. The container formats go about
// ten levels deep; pugixml parses without recursion, but releases a node and
// everything below it recursively, as the text writer walks it: far deeper
// trees would overflow the stack.
constexpr int kMaxXmlNesting = 1000;

// True when no node lies more than ALimit levels below ANode; walks without recursion.
bool NestingWithin(pugi::xml_node ANode, int ALimit);

// The markup of one element, its own tag included, without formatting.
QString NodeMarkup(pugi::xml_node ANode);

// A QString of exactly the decoded size from UTF-8 (malformed input is
// decoded as QString::fromUtf8 does, each malformed sequence as U+FFFD).
// AReplaced, when given, grows by the number of those U+FFFD.
QString fromUtf8Exact(const char* s, std::size_t n, std::size_t* AReplaced = nullptr);

// A text value read from a document: decoded as fromUtf8Exact, and every
// character XML cannot carry (C0 controls but TAB, LF and CR, U+FFFE, U+FFFF;
// a file may hold them raw or as references) becomes U+FFFD, as the writer
// writes it. So a loaded value is exactly what the next save writes.
// AReplaced grows by the U+FFFD that stand for malformed UTF-8 (not for the
// characters XML cannot carry).
QString documentText(const char* s, std::size_t n, std::size_t* AReplaced = nullptr);
inline QString documentText(const char* s) { return documentText(s, std::strlen(s)); }

// UTF-8 of a QString into a reusable buffer (no allocation once it is large enough).
void toUtf8(const QString& s, std::string& out);
