// The one edit operation on an item of 40 languages. Editing the source
// (ENU) re-evaluates the state of all 39 translations against the new
// placeholders and link tags, so it is the costly case; editing one
// translation re-evaluates that caption only.

#include <benchmark/benchmark.h>

#include <QStringList>

#include "benchmain.h"
#include "benchtiming.h"
#include "language/language.h"

namespace {

constexpr double kBudgetSeconds = 20e-6;

const QStringList& languageCodes() {
  static const QStringList codes =
      QStringLiteral(
          "ENU DEU FRA ITA ESP NLD PTB JPN CHS RUS PLK CSY SVE DAN NOR FIN HUN KOR CHT TRK "
          "ELL ARA HEB THA PTG ROM SKY SLV HRV SRB BGR UKR ETI LVI LTH IND VIT CAT ISL FAR")
          .split(QLatin1Char(' '));
  return codes;
}

// Translations in the shapes a real file holds: most keep the placeholders,
// some reorder them by index, one drops the link tag, one is still empty.
QString translationFor(int AIndex, const QString& ACode) {
  switch (AIndex % 13) {
    case 5:
      return QStringLiteral("%1:s ouvrir (%0:d) - <link>Aide</link> ") + ACode;
    case 9:
      return QStringLiteral("Öffnen %s von %d Dateien, Hilfe ") + ACode;
    case 12:
      return AIndex == 12 ? QString() : QStringLiteral("&Abrir %s de %d; <link>Ayuda</link> ") + ACode;
    default:
      return QStringLiteral("&Открыть %s из %d файлов; см. <link>Справка</link> ") + ACode;
  }
}

class TCaptionFixture {
public:
  TCaptionFixture() {
    for (const QString& code : languageCodes()) FLanguage.AddLanguage(code);
    FItem = FLanguage.Add(QStringLiteral("FormMain.ActionOpen.Caption"), false);
    FItem->SetCaption(ReferenceLanguage(), kSources[0]);
    const QStringList& codes = languageCodes();
    for (int i = 1; i < codes.size(); ++i) FItem->SetCaption(codes[i], translationFor(i, codes[i]));
  }
  TLangItem* Item() const { return FItem; }

  static inline const QString kSources[2] = {
      QStringLiteral("&Open %s of %d files; see <link>Help</link>"),
      QStringLiteral("&Open %s of %d selected files; see <link>Help</link> first")};

private:
  TLanguage FLanguage;
  TLangItem* FItem = nullptr;
};

// The share of the 20 us budget one call takes, by process CPU time as the CPU column.
void reportBudget(benchmark::State& AState, const TStopwatch& AWatch) {
  if (AState.iterations() == 0) return;
  AState.counters["of_budget"] = AWatch.Elapsed().Cpu / double(AState.iterations()) / kBudgetSeconds;
}

void BM_SetCaptionSource(benchmark::State& AState) {
  TCaptionFixture fixture;
  TLangItem* item = fixture.Item();
  if (item->Captions().Count() != languageCodes().size()) return AState.SkipWithError("item lacks languages");
  const QString& enu = ReferenceLanguage();
  int k = 0;
  const TStopwatch watch;
  for (auto _ : AState) {
    k ^= 1;
    item->SetCaption(enu, TCaptionFixture::kSources[k]);
  }
  // The states must really have been recomputed: the translation without a link tag is flagged.
  if (item->GetCaptionState(languageCodes()[9]) != icLinkTagError) AState.SkipWithError("states not recomputed");
  reportBudget(AState, watch);
}

void BM_SetCaptionTranslation(benchmark::State& AState) {
  TCaptionFixture fixture;
  TLangItem* item = fixture.Item();
  const QString code = QStringLiteral("DEU");
  const QString texts[2] = {QStringLiteral("&Öffnen %s von %d Dateien; siehe <link>Hilfe</link>"),
                            QStringLiteral("&Öffne %s von %d gewählten Dateien; <link>Hilfe</link> zuerst")};
  int k = 0;
  const TStopwatch watch;
  for (auto _ : AState) {
    k ^= 1;
    item->SetCaption(code, texts[k]);
  }
  reportBudget(AState, watch);
}

}  // namespace

void RegisterCaptionBenchmarks() {
  benchmark::RegisterBenchmark("SetCaption/ENU_of_40", BM_SetCaptionSource)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SetCaption/DEU_of_40", BM_SetCaptionTranslation)->Unit(benchmark::kMicrosecond);
}
