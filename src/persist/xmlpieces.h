#pragma once
// Reading a large document in pieces: the element with the most element
// children (a file's item list) is cut out of the text, the rest is parsed as
// one small document, and the children are parsed later in runs of a few
// thousand, each run a short-lived document of its own. The tree of the whole
// file never exists at once.

#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

// A run of list items could not be parsed on its own: the document has to
// be read as a whole instead (which reports the error as it always did).
class TXmlPieceFailed : public std::runtime_error {
public:
  TXmlPieceFailed() : std::runtime_error("piece of document failed") {}
};

// Where the serializer finds the items of a list that were cut out.
class IXmlPieceSource {
public:
  virtual ~IXmlPieceSource() = default;
  // The (empty) list element of the parsed document the items belong to.
  virtual pugi::xml_node Owner() const = 0;
  // A node whose children are the next run of items, or null after the last
  // run; the previous run is released, its text included (the text is no
  // longer whole after that). Throws TXmlPieceFailed.
  virtual pugi::xml_node Next() = 0;
};

class TXmlPieces : public IXmlPieceSource {
public:
  ~TXmlPieces() override;
  TXmlPieces(const TXmlPieces&) = delete;
  TXmlPieces& operator=(const TXmlPieces&) = delete;

  // Splits the UTF-8 text AText (owned by pugixml's allocator; ownership
  // passes to the result) at the children of its largest list. Null, with
  // AText left to the caller, when the text is anything unusual: a document
  // type, a declaration out of place, an unbalanced or unterminated
  // construct, a NUL, or a list of fewer than two runs.
  static std::unique_ptr<TXmlPieces> Split(char* AText, std::size_t ASize, std::size_t AItemsPerPiece);

  // The text without the list's content, to be parsed as the document.
  const std::string& Head() const { return FHead; }
  // Finds the list element in the document parsed from Head; false when it
  // is not there as expected.
  bool Attach(pugi::xml_document& AHead);
  // Hands the whole text back (for the usual in-place parse, before any
  // run was read); the pieces are of no use after that.
  char* Release();

  pugi::xml_node Owner() const override { return FOwner; }
  // True once every run has been handed out.
  bool Finished() const { return FNext + 1 >= FCuts.size(); }
  pugi::xml_node Next() override;

private:
  TXmlPieces() = default;
  void releaseText(std::size_t AFrom, std::size_t ATo);

  char* FText = nullptr;
  std::size_t FSize = 0;
  std::string FHead;
  std::vector<std::size_t> FPath;  // element index at each level, root first
  std::vector<std::size_t> FCuts;  // offsets between runs, first and last included
  std::size_t FNext = 0;
  pugi::xml_node FOwner;
  pugi::xml_document FPiece;
};
