#include "persist/xmlpieces.h"

#include "persist/xmlnode.h"

#include <cstdint>
#include <cstring>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <string_view>

namespace {

// Walks the markup of [ABegin, AEnd) exactly as XML: comments, CDATA
// sections and processing instructions are skipped whole, quoted attribute
// values may hold '>' and '/', empty-element tags close themselves. Reports
// each element start (offset after its start tag), end (offsets of its end
// tag and after it) and empty element (offset after it). False on anything
// unusual or unterminated.
template <class TVisitor>
bool walkMarkup(const char* ABegin, const char* AEnd, TVisitor& AVisitor) {
  auto find = [&](const char* from, const char* what) -> const char* {
    const std::size_t n = std::strlen(what);
    if (from > AEnd) return nullptr;
    const void* at = memmem(from, std::size_t(AEnd - from), what, n);
    return at ? static_cast<const char*>(at) + n : nullptr;
  };
  auto starts = [&](const char* p, const char* what) {
    const std::size_t n = std::strlen(what);
    return std::size_t(AEnd - p) >= n && std::memcmp(p, what, n) == 0;
  };
  const char* p = ABegin;
  while (p < AEnd) {
    const void* lt = std::memchr(p, '<', std::size_t(AEnd - p));
    if (!lt) return true;
    const char* q = static_cast<const char*>(lt);
    if (starts(q, "<!--")) {
      p = find(q + 4, "-->");
    } else if (starts(q, "<![CDATA[")) {
      p = find(q + 9, "]]>");
    } else if (starts(q, "<!")) {
      return false;  // a document type, or broken markup
    } else if (starts(q, "<?")) {
      // The declaration belongs at the very start of the document only.
      if (q != ABegin && std::size_t(AEnd - q) >= 5 && (q[2] | 0x20) == 'x' && (q[3] | 0x20) == 'm' &&
          (q[4] | 0x20) == 'l')
        return false;
      p = find(q + 2, "?>");
    } else if (starts(q, "</")) {
      const void* gt = std::memchr(q, '>', std::size_t(AEnd - q));
      if (!gt) return false;
      p = static_cast<const char*>(gt) + 1;
      if (!AVisitor.End(q - ABegin, p - ABegin)) return false;
    } else {
      const char* c = q + 1;
      char quote = 0;
      for (; c < AEnd; ++c) {
        if (quote) {
          if (*c == quote) quote = 0;
        } else if (*c == '"' || *c == '\'') {
          quote = *c;
        } else if (*c == '>' || *c == '<') {
          break;
        }
      }
      if (c >= AEnd || *c != '>') return false;
      p = c + 1;
      const char* name = q + 1;
      const char* nameEnd = name;
      while (nameEnd < c && *nameEnd != '/' && *nameEnd != ' ' && *nameEnd != '\t' && *nameEnd != '\r' &&
             *nameEnd != '\n')
        ++nameEnd;
      const std::string_view tag(name, std::size_t(nameEnd - name));
      if (c[-1] == '/') AVisitor.Empty(tag, p - ABegin);
      else AVisitor.Start(tag, p - ABegin);
    }
    if (!p) return false;
  }
  return true;
}

// Finds the element with the most element children, all of one name (a list).
struct TLargestList {
  struct TOpen {
    std::size_t ContentStart;
    std::size_t Index;  // among the element children of its parent
    std::size_t Children = 0;
    std::string_view ChildName;
    bool Mixed = false;  // children of more than one name
  };
  std::vector<TOpen> Open;
  std::size_t TopChildren = 0;
  std::size_t Best = 0, BestStart = 0, BestEnd = 0;
  std::vector<std::size_t> BestPath;

  std::size_t nextIndex(std::string_view AName) {
    if (Open.empty()) return TopChildren++;
    TOpen& parent = Open.back();
    if (parent.Children == 0) parent.ChildName = AName;
    else if (parent.ChildName != AName) parent.Mixed = true;
    return parent.Children++;
  }
  void Start(std::string_view AName, std::ptrdiff_t AAfter) {
    const std::size_t index = nextIndex(AName);
    Open.push_back({std::size_t(AAfter), index, 0, {}, false});
  }
  void Empty(std::string_view AName, std::ptrdiff_t) { nextIndex(AName); }
  bool End(std::ptrdiff_t ATag, std::ptrdiff_t) {
    if (Open.empty()) return false;
    if (Open.back().Children > Best && !Open.back().Mixed) {
      Best = Open.back().Children;
      BestStart = Open.back().ContentStart;
      BestEnd = std::size_t(ATag);
      BestPath.clear();
      for (const TOpen& o : Open) BestPath.push_back(o.Index);
    }
    Open.pop_back();
    return true;
  }
};

// Offsets after each element child of a list's content.
struct TChildEnds {
  std::size_t Depth = 0;
  std::vector<std::size_t> Ends;
  void Start(std::string_view, std::ptrdiff_t) { ++Depth; }
  void Empty(std::string_view, std::ptrdiff_t AAfter) {
    if (Depth == 0) Ends.push_back(std::size_t(AAfter));
  }
  bool End(std::ptrdiff_t, std::ptrdiff_t AAfter) {
    if (Depth == 0) return false;
    if (--Depth == 0) Ends.push_back(std::size_t(AAfter));
    return true;
  }
};

}  // namespace

TXmlPieces::~TXmlPieces() {
  if (FText) pugi::get_memory_deallocation_function()(FText);
}

std::unique_ptr<TXmlPieces> TXmlPieces::Split(char* AText, std::size_t ASize, std::size_t AItemsPerPiece) {
  if (!AText || AItemsPerPiece == 0) return nullptr;
  // The parser ends a text at its first NUL: such a text is read whole, so
  // that it ends there for the items too.
  if (std::memchr(AText, 0, ASize)) return nullptr;
  TLargestList largest;
  if (!walkMarkup(AText, AText + ASize, largest) || !largest.Open.empty()) return nullptr;
  if (largest.Best < 2 * AItemsPerPiece) return nullptr;
  TChildEnds ends;
  const std::size_t from = largest.BestStart, to = largest.BestEnd;
  if (!walkMarkup(AText + from, AText + to, ends) || ends.Depth != 0 || ends.Ends.size() != largest.Best)
    return nullptr;
  std::unique_ptr<TXmlPieces> pieces(new TXmlPieces);
  pieces->FCuts.push_back(from);
  for (std::size_t i = AItemsPerPiece; i < ends.Ends.size(); i += AItemsPerPiece)
    pieces->FCuts.push_back(from + ends.Ends[i - 1]);
  pieces->FCuts.push_back(to);
  pieces->FHead.reserve(ASize - (to - from));
  pieces->FHead.append(AText, from).append(AText + to, ASize - to);
  pieces->FPath = std::move(largest.BestPath);
  pieces->FText = AText;
  pieces->FSize = ASize;
  return pieces;
}

bool TXmlPieces::Attach(pugi::xml_document& AHead) {
  pugi::xml_node n = AHead;
  for (const std::size_t index : FPath) {
    pugi::xml_node c = n.first_child();
    for (std::size_t i = 0; c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      if (i++ == index) break;
    }
    if (!c) return false;
    n = c;
  }
  if (n.first_child()) return false;
  FOwner = n;
  return true;
}

char* TXmlPieces::Release() {
  char* text = FText;
  FText = nullptr;
  FOwner = pugi::xml_node();
  return text;
}

// Gives the pages wholly inside the text's [AFrom, ATo) back to the system:
// that text has been read and is never looked at again (a failed read starts
// over from the file).
void TXmlPieces::releaseText(std::size_t AFrom, std::size_t ATo) {
#ifdef __linux__
  static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(FText + AFrom) + page - 1) / page * page;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(FText + ATo) / page * page;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
  (void)AFrom;
  (void)ATo;
#endif
}

pugi::xml_node TXmlPieces::Next() {
  // Each run is parsed in place: the text of the run before is free once
  // its document is.
  FPiece.reset();
  if (FNext > 0) releaseText(FCuts[FNext - 1], FCuts[FNext]);
  if (!FText || FNext + 1 >= FCuts.size()) return {};
  const std::size_t from = FCuts[FNext], to = FCuts[FNext + 1];
  ++FNext;
  const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_fragment;
  if (!FPiece.load_buffer_inplace(FText + from, to - from, options, pugi::encoding_utf8)) throw TXmlPieceFailed();
  if (!NestingWithin(FPiece, kMaxXmlNesting - int(FPath.size()))) throw TXmlPieceFailed();
  return FPiece;
}
