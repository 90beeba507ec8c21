// The import rule of the exchange formats: what caption record a unit gives,
// compared with the open file's caption and source text.

#include <gtest/gtest.h>

#include <QBuffer>
#include <optional>

#include "../common/testhelpers.h"
#include "interop/exchange.h"

namespace {

// Checks how ImportSourceOf turns the units of an exchange file into caption records for one
// language, judged against the file that is open. The table test pairs a unit with an open file
// whose single item has ENU Open at counter 3, and compares caption and counter of the DEU record
// that comes back. The second test covers units without a translation and items the open file does
// not have. In the table, expected counters are to be read against ENU's 3: equal means confirmed,
// lower means not.
const QString kDeu = QStringLiteral("DEU");

std::unique_ptr<TLanguage> target(const QString& ADeu) {
  auto language = std::make_unique<TLanguage>();
  QByteArray bytes =
      LngText({QStringLiteral("<Item Name=\"F.A\"><Values>%1<Val Lng=\"ENU\" Cnt=\"3\" Cap=\"Open\"/></Values></Item>")
                   .arg(ADeu)},
              QStringLiteral("unit"));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  EXPECT_TRUE(language->LoadFromStream(&buffer));
  return language;
}

struct TRuleCase {
  const char* Name;
  QString TargetDeu;  // the open file's DEU record as a Val element, "" for none
  QString Source;     // the unit's English text
  QString Text;       // the unit's translation
  TExchangeState State;
  // No record and a record with empty text are different results: a cleared translation gives ""
  // at counter 3, an empty unit for which the open file has no record gives none.
  std::optional<std::pair<QString, std::uint32_t>> Expected;  // the record the import gives; none: no record
};

}  // namespace

TEST(ExchangeImportRule, UnitsGiveTheRecordOfTheirStateAgainstTheOpenFile) {
  const QString confirmed = QStringLiteral("<Val Lng=\"DEU\" Cnt=\"3\" Cap=\"Auf\"/>");
  const QString unconfirmed = QStringLiteral("<Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Auf\"/>");
  const QString marker = QStringLiteral("<Val Lng=\"DEU\" Cap=\"_empty_\"/>");
  const QString open = QStringLiteral("Open"), stale = QStringLiteral("Open file");
  const auto rec = [](const char* AText, std::uint32_t ACounter) {
    return std::optional<std::pair<QString, std::uint32_t>>({QString::fromUtf8(AText), ACounter});
  };
  // A confirmed unit gets ENU's 3, or 2 when its source text is outdated and the translation is
  // new; an unchanged text with an outdated source keeps its own 1. Revoking drops 3 to 2, one
  // below the source, while a counter already at 1 stays. Without a state, an unchanged text keeps
  // its counter and a new one is treated as confirmed.
  const TRuleCase cases[] = {
      {"confirmed, unchanged", confirmed, open, QStringLiteral("Auf"), xsConfirmed, rec("Auf", 3)},
      {"confirmed by the tool", unconfirmed, open, QStringLiteral("Auf"), xsConfirmed, rec("Auf", 3)},
      {"new text confirmed", unconfirmed, open, QStringLiteral("Öffnen"), xsConfirmed, rec("Öffnen", 3)},
      {"confirmed against an older source", confirmed, stale, QStringLiteral("Öffnen"), xsConfirmed, rec("Öffnen", 2)},
      {"older source, text unchanged", unconfirmed, stale, QStringLiteral("Auf"), xsConfirmed, rec("Auf", 1)},
      {"revoked by the tool", confirmed, open, QStringLiteral("Auf"), xsUnconfirmed, rec("Auf", 2)},
      {"unconfirmed, unchanged", unconfirmed, open, QStringLiteral("Auf"), xsUnconfirmed, rec("Auf", 1)},
      {"unconfirmed, new text", unconfirmed, open, QStringLiteral("Öffnen"), xsUnconfirmed, rec("Öffnen", 1)},
      {"still empty", marker, open, QString(), xsEmpty, rec("_empty_", 0)},
      {"still no record", QString(), open, QString(), xsEmpty, std::nullopt},
      {"cleared", confirmed, open, QString(), xsEmpty, rec("", 3)},
      {"no state, unchanged", unconfirmed, open, QStringLiteral("Auf"), xsUnknown, rec("Auf", 1)},
      {"no state, new text", unconfirmed, open, QStringLiteral("Öffnen"), xsUnknown, rec("Öffnen", 3)},
      {"no state, older source", confirmed, stale, QStringLiteral("Öffnen"), xsUnknown, rec("Öffnen", 2)},
  };
  for (const TRuleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto t = target(c.TargetDeu);
    TExchangeFile file;
    file.Unit = QStringLiteral("unit");
    TExchangeUnit unit;
    unit.Name = QStringLiteral("f.a");  // matched as item names are
    unit.Source = c.Source;
    unit.Target = c.Text;
    unit.State = c.State;
    file.Units.push_back(unit);
    const auto source = ImportSourceOf(file, kDeu, t.get());
    // The item is there even when no record is expected for it; a unit with HasTarget false, in
    // the next test, gives no item at all.
    ASSERT_EQ(source->ItemCount(), 1);
    const TCaptionRecord* r = source->Item(0)->Captions().Find(kDeu);
    ASSERT_EQ(r != nullptr, c.Expected.has_value());
    if (!r) continue;
    EXPECT_EQ(r->Caption, c.Expected->first);
    EXPECT_EQ(r->Counter, c.Expected->second);
  }
}

TEST(ExchangeImportRule, UnitsWithoutTranslationGiveNothingAndNewItemsCountFromZero) {
  const auto t = target(QString());
  TExchangeFile file;
  file.Unit = QStringLiteral("unit");
  TExchangeUnit silent;
  silent.Name = QStringLiteral("F.A");
  silent.HasTarget = false;
  TExchangeUnit fresh;
  fresh.Name = QStringLiteral("F.New");
  fresh.Source = QStringLiteral("New");
  fresh.Target = QStringLiteral("Neu");
  fresh.State = xsConfirmed;
  file.Units = {silent, fresh};
  const auto source = ImportSourceOf(file, kDeu, t.get());
  ASSERT_EQ(source->ItemCount(), 1);
  EXPECT_EQ(source->Item(0)->Name(), QStringLiteral("F.New"));
  EXPECT_EQ(source->Item(0)->Captions().Find(kDeu)->Counter, 0u) << "confirmed against the new item's source";
  // The unit's source text comes along as ENU, as the open file cannot supply it for a new item.
  EXPECT_EQ(source->Item(0)->Captions().Find(QStringLiteral("ENU"))->Caption, QStringLiteral("New"));
}
