// The consistency check: one English text with different confirmed
// translations in one language across the files, reported at each place that
// differs from the first one, naming it.

#include "grid/consistency.h"
#include "grid/msglist.h"
#include "grid/stringgridlng.h"
#include "language/languagesmanager.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct TRow {
  const char* Name;
  const char* English;
  const char* German;
  bool Confirmed;
};

std::unique_ptr<TStringGridLng> grid(const char* AFile, std::initializer_list<TRow> ARows) {
  auto language = std::make_unique<TLanguage>();
  language->AddLanguage(QStringLiteral("ENU"));
  language->AddLanguage(QStringLiteral("DEU"));
  for (const TRow& r : ARows) {
    TLangItem* item = language->Add(QString::fromUtf8(r.Name), false);
    item->SetCaption(QStringLiteral("ENU"), QString::fromUtf8(r.English));
    item->SetCaption(QStringLiteral("DEU"), QString::fromUtf8(r.German));
    if (!r.Confirmed) item->SetCaptionConfirmed(QStringLiteral("DEU"), false);
  }
  auto g = std::make_unique<TStringGridLng>();
  g->SetFileName(QString::fromUtf8(AFile));
  g->SetLanguage(std::move(language));
  g->ShowAllLanguages();
  return g;
}

}  // namespace

TEST(Consistency, DifferentConfirmedTranslationsOfOneTextAreReportedWithBothPlaces) {
  ResetLanguagesManager();
  auto a = grid("/x/a.lng", {{"A.Save", "Save", "Speichern", true},
                             {"A.Open", "Open", "Öffnen", true},
                             {"A.Close", "Close", "Schließen", true},
                             {"A.Draft", "Print", "Drucken", true},
                             {"A.Ref", "!$!Ref!A.Save", "!$!Ref!A.Save", true}});
  auto b = grid("/x/b.lng", {{"B.Save", "Save", "Sichern", true},       // differs: reported here
                             {"B.Open", "Open", "Öffnen", true},        // the same
                             {"B.Close", "Close", "Zumachen", false},   // unconfirmed: not counted
                             {"B.Print", "Print", "_empty_", true},     // empty: not counted
                             {"B.Save2", "Save", "Speichern", true}});  // the same as the first place
  TMsgList la, lb;
  EXPECT_EQ(CheckConsistency({a.get(), b.get()}, {&la, &lb}), 1);
  EXPECT_EQ(la.Count(), 0);
  ASSERT_EQ(lb.Count(), 1);
  const TMsgInfo* m = lb.At(0);
  EXPECT_EQ(m->MType, msInfo);
  EXPECT_EQ(m->Obj, b.get());
  EXPECT_EQ(m->Info1, 1);
  EXPECT_EQ(m->Info2, b->LanguageToColumn(QStringLiteral("DEU")));
  EXPECT_EQ(m->Msg, QStringLiteral("[Info #320: b.lng, DEU] Translated differently: \"Sichern\" here, \"Speichern\" in a.lng, "
                                   "A.Save (row 1).\rDouble click this line to locate."));
  // Within one file, too; a reference counts as the text it stands for.
  auto c = grid("/x/c.lng", {{"C.One", "Save", "Speichern", true}, {"C.Two", "!$!Ref!C.One", "Sichern", true}});
  TMsgList lc;
  EXPECT_EQ(CheckConsistency({c.get()}, {&lc}), 1);
  ASSERT_EQ(lc.Count(), 1);
  EXPECT_EQ(lc.At(0)->Info1, 2);
  ResetLanguagesManager();
}
