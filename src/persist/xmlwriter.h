#pragma once
// Writing a document's XML text while the serializer produces it, without
// the document in memory: the text is exactly what WriteXmlText gives for the
// document the serializer would have built, handed to a sink in pieces.

#include <pugixml.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Takes the text of a streamed document, piece by piece.
class TXmlTextSink {
public:
  virtual ~TXmlTextSink() = default;
  // False when the text could not be taken; the sink keeps the reason.
  virtual bool Write(const char* AData, std::size_t ASize) = 0;
};

// Thrown through the serializer once the sink refused text: nothing more is
// written. Not an Exception, so that no member's error handling stops it.
struct TXmlSinkFailed {};

// Thrown when the serializer asks for a change to text that has gone out
// already: an attribute or text for an element whose children were written,
// an element found again after a sibling followed it, or text and elements
// mixed in one element. The caller writes the whole document instead.
struct TXmlNotStreamable {};

// A node of the stream: an open element, or an attribute of its start tag.
struct TXStreamNode {
  int Level = -1;             // place in the chain of open elements (0: the document)
  std::uint64_t Serial = 0;   // tells the element from later ones at the same level
  int Attr = -1;              // index of the attribute, or -1 for the element

  bool IsNull() const { return Level < 0; }
  bool IsAttribute() const { return Attr >= 0; }
};

class TXmlStreamWriter {
public:
  // AFormat and AIndent as for WriteXmlText.
  TXmlStreamWriter(TXmlTextSink& ASink, bool AFormat, const std::string& AIndent);
  ~TXmlStreamWriter();
  TXmlStreamWriter(const TXmlStreamWriter&) = delete;
  TXmlStreamWriter& operator=(const TXmlStreamWriter&) = delete;

  // The document: the parent of the root element.
  TXStreamNode Document() const { return {0, 1, -1}; }
  // Writes a node that comes before the root element (the declaration).
  void WriteLeading(pugi::xml_node ANode);
  // The node APath names below AParent, created when missing, by the rules of
  // FindNodePath (the same exception for an empty last segment).
  TXStreamNode Find(TXStreamNode AParent, std::string_view APath, bool AForceNew);
  // The value of an attribute or the text of an element (replacing the one set before).
  void SetText(TXStreamNode ANode, std::string_view AText);
  // Markup replacing the attributes and content of an element (the xfXMLText form).
  void SetMarkup(TXStreamNode AElement, std::string_view AMarkup);
  // Ends every open element and the document, and hands the rest to the sink.
  void Finish();

private:
  struct TAttribute {
    std::string Name;
    std::string Value;
  };
  struct TOpenElement {
    std::string Name;
    std::uint64_t Serial = 0;
    bool Started = false;  // "<Name …>" written: element children followed
    bool HasText = false;
    std::string Text;
    std::vector<TAttribute> Attrs;  // the pending start tag; only the first AttrCount are used
    std::size_t AttrCount = 0;
    std::vector<std::string> ClosedNames;  // names of the element children written and closed
    std::unique_ptr<pugi::xml_document> Markup;
  };

  TOpenElement& open(TXStreamNode ANode);
  TXStreamNode child(int ALevel, std::string_view AName, bool AForceNew);
  TXStreamNode attribute(TXStreamNode AElement, std::string_view AName, bool AForceNew);
  void closeAbove(int ALevel);
  void close();
  void startTag(const TOpenElement& AElement, int ADepth);
  void lineStart(int ADepth);
  void flush();

  TXmlTextSink& FSink;
  bool FFormat;
  std::string FIndent;
  bool FStarted = false;
  std::string FBuffer;
  std::vector<TOpenElement> FOpen;  // [0] the document; kept for their capacity
  int FTop = 0;                     // level of the innermost open element
  std::uint64_t FNextSerial = 2;
};
