#pragma once
// What the exchange formats (XLIFF, PO) carry of a language file: for one
// language, one unit per item with its English source text, its caption and
// its state. Every format writes a set of these files and reads them back;
// the import turns what it read into the source form of the ordinary import
// (a language file compared with the open file, see grid/importlng.h).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "language/language.h"

class TImportSession;

// The state of a caption as the formats know it.
enum TExchangeState : std::uint8_t {
  xsEmpty,        // no translation yet (XLIFF initial / needs-translation, PO empty msgstr)
  xsUnconfirmed,  // translated, not confirmed (XLIFF translated, PO fuzzy)
  xsConfirmed,    // confirmed (XLIFF final / signed-off, PO without fuzzy)
  xsUnknown       // the file says nothing about it (a tool dropped the state)
};

struct TExchangeUnit {
  QString Name;           // the item name
  QString Source;         // the raw English caption, line breaks as CR LF
  QString Target;         // the raw caption in the language
  bool HasTarget = true;  // false: the file carries no translation for it
  TExchangeState State = xsEmpty;
  bool Reference = false;  // the English caption is a reference tag: not to be translated
  bool HotKeys = true;     // "&" marks a hot key (the item is no hint)
  QStringList Notes;       // the comment items before it
};

struct TExchangeFile {
  QString Unit;      // unit identifier of the language file
  QString Language;  // the language as the file names it (a code or a language tag); may be empty
  std::vector<TExchangeUnit> Units;
};

// One exchange format: writes the files of one language and reads them back.
class TExchangeFormat {
public:
  virtual ~TExchangeFormat() = default;
  // Writes AFiles (all of the language ACode) as one document.
  virtual QByteArray Write(const std::vector<TExchangeFile>& AFiles, const QString& ACode) const = 0;
  // Reads a document; false with a one-line reason when it is damaged or
  // refused. AFiles is filled only on success.
  virtual bool Read(const QByteArray& ABytes, std::vector<TExchangeFile>& AFiles, QString& AReason) const = 0;
};

// The format a file name's extension stands for (.xlf, .xliff, .po);
// nullptr for any other file.
const TExchangeFormat* ExchangeFormatFor(const QString& AFileName);
// XLIFF of version "1.2" or "2.0" (reading takes either); PO.
const TExchangeFormat& XliffFormat(const QString& AVersion = QStringLiteral("1.2"));
const TExchangeFormat& PoFormat();

// The units of ALanguage for ACode: comment items become the notes of the
// next unit (of the last one at the end of the file).
TExchangeFile ExchangeFileOf(const TLanguage& ALanguage, const QString& ACode);

// The language tag for a code ("DEU" -> "de-DE"); the code itself when no
// locale has it.
QString LanguageTagOf(const QString& ACode);
// The code of ALanguage that ATag (a code, a BCP 47 tag or a POSIX name such
// as "de_DE") stands for; empty when ALanguage has none of that language.
QString MatchLanguage(const QString& ATag, const TLanguage& ALanguage);

// The import source form of AFile for language ACode, compared with the open
// file ATarget (nullptr: none). The rule, per unit with a translation:
// - the same text and the same state as the open file's caption: its record
//   is copied unchanged, so nothing is imported and no byte changes;
// - confirmed: the caption with the counter of the open file's source text
//   when the unit's source text is that text (otherwise the translation was
//   made for an older source text and stays unconfirmed);
// - unconfirmed: the caption with a counter that is not the source's;
// - empty: an empty caption (an open file's empty caption stays as it is);
// - unknown: a new text counts as confirmed like an edit, when the source text
//   is current. Units without a translation and comment items give nothing.
std::unique_ptr<TLanguage> ImportSourceOf(const TExchangeFile& AFile, const QString& ACode, TLanguage* ATarget);

// Reads the exchange file AFileName and adds a review page for each language
// file it holds to ASession (language ASession.Lang()). A file that cannot be
// read, or whose language is another, gives no page and a message in the
// session's Skipped() list. Returns the number of pages added.
int AddExchangeReviewPages(TImportSession& ASession, const QString& AFileName);
// Reads AFileName with its format; false with "FILE: reason".
bool ReadExchangeFile(const QString& AFileName, std::vector<TExchangeFile>& AFiles, QString& AError);
