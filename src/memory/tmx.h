#pragma once
// TMX 1.4b exchange of the memory: one translation unit per pair, the
// English variant first, language tags in BCP 47 from the locale table
// ("ENU" is "en-US"); the origin as properties, the uses and the time as
// the unit's usage count and last-usage date.

#include "memory/memorystore.h"

// The BCP 47 tag of a language code ("x-" + the code when the table lacks it),
// and the code of a tag ("en", "en-US", "de-DE", "x-ABC"); empty when unknown.
QString TmxLanguageTag(const QString& ACode);
QString CodeOfTmxTag(const QString& ATag);

// Writes the pairs of the languages (all when empty) to AFileName, replacing
// it in one step; false with AError. ACount receives the units written.
bool ExportTmx(TMemoryStore& AStore, const QString& AFileName, const QStringList& ALanguages, int& ACount,
               QString& AError);

// Reads the pairs of a TMX file: each unit's English variant against each of
// its other variants. Units without English or with unknown languages are
// counted in ASkipped. False with AError (naming the file) when the file
// cannot be read or is not TMX.
bool ReadTmx(const QString& AFileName, std::vector<TMemoryPair>& APairs, int& ASkipped, QString& AError);
