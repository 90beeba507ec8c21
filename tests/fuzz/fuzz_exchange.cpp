// The readers of the exchange formats over any bytes: XLIFF (1.2 or 2.0,
// whichever the document says) and PO. A document that reads must write back
// (XLIFF as 1.2 and 2.0, PO as PO) and read again to the same items, sources
// and targets, inline codes and line breaks included; the import rule must
// take what was read against an open file without failing.
//
// Input: the first byte chooses the reader (bit 0: PO) and, for XLIFF, the
// version written back (bit 1: 2.0); the rest is the document.

#include <QBuffer>
#include <cstddef>
#include <cstdint>

#include "fuzzsupport.h"
#include "interop/exchange.h"

namespace {

const QString kDeu = QStringLiteral("DEU");

// An open file of the unit "u" with one item that units may name.
TLanguage& openFile() {
  static TLanguage* language = [] {
    auto* l = new TLanguage(QStringLiteral("u"));
    l->Languages() = QStringList{QStringLiteral("ENU"), kDeu};
    TLangItem* item = l->Add(QStringLiteral("F.A"), false);
    item->CapItem(QStringLiteral("ENU"))->Caption = QStringLiteral("Open %s");
    item->CapItem(QStringLiteral("ENU"))->Counter = 2;
    item->CapItem(kDeu)->Caption = QStringLiteral("Auf %s");
    item->CapItem(kDeu)->Counter = 1;
    return l;
  }();
  return *language;
}

void sameUnits(const TExchangeFile& ARead, const TExchangeFile& AAgain) {
  if (ARead.Units.size() != AAgain.Units.size())
    FuzzFail("the written document reads back with another number of units");
  for (std::size_t i = 0; i < ARead.Units.size(); ++i) {
    const TExchangeUnit& a = ARead.Units[i];
    const TExchangeUnit& b = AAgain.Units[i];
    if (a.Name != b.Name) FuzzFail("a unit's name changed", a.Name + QStringLiteral(" / ") + b.Name);
    if (a.Source != b.Source) FuzzFail("a unit's source changed", a.Source + QStringLiteral(" / ") + b.Source);
    if (a.HasTarget && a.Target != b.Target)
      FuzzFail("a unit's target changed", a.Target + QStringLiteral(" / ") + b.Target);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  InstallQuietPrompt();
  if (Size < 1) return 0;
  const bool po = Data[0] & 1;
  const QString version = (Data[0] & 2) ? QStringLiteral("2.0") : QStringLiteral("1.2");
  const QByteArray bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
  const TExchangeFormat& format = po ? PoFormat() : XliffFormat();
  std::vector<TExchangeFile> files;
  QString reason;
  if (!format.Read(bytes, files, reason)) {
    if (reason.isEmpty()) FuzzFail("a refused document without a reason");
    return 0;
  }
  for (const TExchangeFile& f : files) {
    // Written back alone: a PO file holds one language file.
    const QByteArray written = (po ? PoFormat() : XliffFormat(version)).Write({f}, kDeu);
    std::vector<TExchangeFile> again;
    if (!(po ? PoFormat() : XliffFormat()).Read(written, again, reason))
      FuzzFail("what was written does not read back", reason + QLatin1Char('\n') + QString::fromUtf8(written));
    if (again.size() != 1) FuzzFail("one file written, another number read back");
    sameUnits(f, again.front());
    const auto source = ImportSourceOf(f, kDeu, &openFile());
    if (source->LanguageToIndex(kDeu) < 0) FuzzFail("the import source lacks the imported language");
  }
  return 0;
}
