#pragma once
// The floor for loading a language file, measured in the same process as the
// model: pugixml parses the whole file (parse_default), then a walk over every
// Item/Values/Val converts Name, Lng and Cap to UTF-16 and keeps every caption,
// as any loader must. Nothing is validated beyond the file version.

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <vector>

class TBaselineWalk {
public:
  // Parses and walks AFileName; false on a parse error or a foreign version.
  bool Run(const char* AFileName);
  // Drops the parsed document; the kept captions stay.
  void ReleaseDocument() { FDoc.reset(); }

  std::size_t Items() const { return FItems; }
  std::size_t Values() const { return FValues; }
  std::size_t Units16() const { return FUnits16; }

private:
  pugi::xml_document FDoc;
  std::vector<std::u16string> FCaptions;
  std::size_t FItems = 0;
  std::size_t FValues = 0;
  std::size_t FUnits16 = 0;
  unsigned long FCounterSum = 0;
};
