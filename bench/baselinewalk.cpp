/*
 * Parses an XML language file with pugixml, accepts one format version, then walks the items of
 * the first language unit. Each value's attributes pass through reused UTF-16 buffers, and the
 * captions are copied into a list. The totals are never reset here, so a second run on the same
 * object adds to them.
 */
#include "baselinewalk.h"

#include <cstdlib>
#include <cstring>

namespace {

// UTF-8 (NUL-terminated, as pugixml hands values out) to UTF-16. Stops at a
// broken sequence instead of reading past the terminator.
void decodeUtf8(const char* AText, std::u16string& AOut) {
  AOut.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(AText);
  while (unsigned lead = *p) {
    if (lead < 0x80) {
      AOut.push_back(char16_t(lead));
      ++p;
      continue;
    }
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 continuation
    // bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
    unsigned cp = lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      if ((p[k] & 0xC0) != 0x80) return;
      cp = (cp << 6) | (p[k] & 0x3Fu);
    }
    p += extra + 1;
    if (cp < 0x10000) {
      AOut.push_back(char16_t(cp));
    } else {
      // Surrogate pair: U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      AOut.push_back(char16_t(0xD800 | (cp >> 10)));
      AOut.push_back(char16_t(0xDC00 | (cp & 0x3FF)));
    }
  }
}

}  // namespace

bool TBaselineWalk::Run(const char* AFileName) {
  if (!FDoc.load_file(AFileName, pugi::parse_default)) return false;
  const pugi::xml_node root = FDoc.document_element();
  // A missing node or attribute reads as an empty string in pugixml, so a file without a version
  // is rejected here too.
  if (std::strcmp(root.child("DocumentProperties").child_value("Version"), "02.00") != 0) return false;
  const pugi::xml_node list = root.child("Content").child("LanguageUnits").child("LanguageUnit").child("LanguageItems");
  std::u16string name, code, caption;
  for (const pugi::xml_node item : list.children("Item")) {
    ++FItems;
    decodeUtf8(item.attribute("Name").value(), name);
    for (const pugi::xml_node val : item.child("Values").children("Val")) {
      ++FValues;
      decodeUtf8(val.attribute("Lng").value(), code);
      FCounterSum += std::strtoul(val.attribute("Cnt").value(), nullptr, 10);
      decodeUtf8(val.attribute("Cap").value(), caption);
      FUnits16 += caption.size();
      FCaptions.push_back(caption);
    }
  }
  return true;
}
