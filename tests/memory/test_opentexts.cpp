// A copy of an open file's translations brought up to date after an edit
// holds what a copy made anew holds, and shares what the edit left alone.

#include "memory/opentexts.h"
#include "memorytest.h"

#include <functional>

namespace {

const QString deu = QStringLiteral("DEU");

// 700 items (three blocks and a part): confirmed German for most, a draft for
// every seventh, and a link from item 650 to item 10.
std::unique_ptr<TLanguage> bigFile() {
  auto l = std::make_unique<TLanguage>(QStringLiteral("main"));
  l->AddLanguage(QStringLiteral("ENU"));
  l->AddLanguage(deu);
  l->AddLanguage(QStringLiteral("FRA"));
  for (int i = 0; i < 700; ++i) {
    TLangItem* item = l->Add(QStringLiteral("I%1").arg(i), false);
    item->SetCaption(QStringLiteral("ENU"), QStringLiteral("Open the file number %1 now").arg(i % 50));
    item->SetCaption(deu, QStringLiteral("Datei %1 jetzt öffnen").arg(i));
    if (i % 7 == 0) item->SetCaptionConfirmed(deu, false);
  }
  l->Item(650)->SetCaption(QStringLiteral("ENU"), QStringLiteral("!$!Ref!I10"));
  l->Item(650)->SetCaption(deu, QStringLiteral("!$!Ref!I10"));
  return l;
}

QStringList pairsOf(const TOpenTexts& ATexts) {
  QStringList list;
  for (const auto& b : ATexts.Blocks)
    for (const TMemoryPair& p : b->Pairs)
      list.append(QStringLiteral("%1|%2|%3|%4").arg(p.Item, p.Source, p.Language, p.Translation));
  return list;
}

QStringList suggestionsOf(TOpenTextsMatcher& AMatcher, const std::shared_ptr<const TOpenTexts>& ATexts) {
  QStringList list;
  for (const QString& q : {QStringLiteral("Open the file number 10 now"), QStringLiteral("Close the window")})
    for (const TMemorySuggestion& s : AMatcher.Suggestions({ATexts}, q, 70))
      list.append(QStringLiteral("%1 %2 %3").arg(s.Score).arg(s.Item, s.Translation));
  return list;
}

struct TEdit {
  const char* Name;
  std::function<void(TLanguage&)> Apply;
  bool Shares;  // blocks the edit left alone are taken over
};

}  // namespace

TEST_F(MemoryTest, AnUpdatedCopyOfAnOpenFileEqualsOneMadeAnew) {
  const std::vector<TEdit> edits{
      {"typing a translation", [](TLanguage& l) { l.Item(300)->SetCaption(deu, QStringLiteral("Neu")); }, true},
      {"typing the same text again", [](TLanguage& l) { l.Item(301)->SetCaption(deu, l.Item(301)->PeekCaption(deu, false)); }, true},
      {"confirming a draft", [](TLanguage& l) { l.Item(7)->SetCaptionConfirmed(deu, true); }, true},
      {"revoking a confirmation", [](TLanguage& l) { l.Item(8)->SetCaptionConfirmed(deu, false); }, true},
      {"changing the English", [](TLanguage& l) { l.Item(9)->SetCaption(QStringLiteral("ENU"), QStringLiteral("Close the window")); }, true},
      {"emptying a translation", [](TLanguage& l) { l.Item(400)->SetCaption(deu, QStringLiteral("_empty_")); }, true},
      {"renaming an item", [](TLanguage& l) { l.Item(500)->SetName(QStringLiteral("Renamed")); }, true},
      {"the item a link leads to", [](TLanguage& l) { l.Item(10)->SetCaption(deu, QStringLiteral("Verlinkt")); }, true},
      {"putting back an item's copy (undo, import)",
       [](TLanguage& l) {
         TLangItem other(&l);
         other.Assign(*l.Item(20));
         other.SetCaption(deu, QStringLiteral("Zurück"));
         l.Item(20)->Assign(other);
       },
       true},
      {"moving an item", [](TLanguage& l) { l.Items().Move(5, 100); }, true},
      {"inserting an item", [](TLanguage& l) { l.InsertItem(QStringLiteral("New"), false, 3)->SetCaption(QStringLiteral("ENU"), QStringLiteral("Close the window")); }, false},
      {"removing an item", [](TLanguage& l) { l.RemoveItem(12); }, false},
      {"adding a comment", [](TLanguage& l) { l.Add(QStringLiteral("# note"), true); }, false},
      {"renaming the language", [](TLanguage& l) { l.RenameLanguage(deu, QStringLiteral("GER")); }, false},
      {"removing the language", [](TLanguage& l) { l.DeleteLanguage(deu); }, false},
      {"removing another language", [](TLanguage& l) { l.DeleteLanguage(QStringLiteral("FRA")); }, true},
      {"emptying the file (reload)", [](TLanguage& l) { l.Clear(); }, false},
  };
  for (const TEdit& edit : edits) {
    SCOPED_TRACE(edit.Name);
    auto l = bigFile();
    const auto old = CopyOpenTexts(*l, QStringLiteral("main"), deu);
    const QStringList before = pairsOf(*old);
    TOpenTextsMatcher matcher;  // kept across the edit, as the lookup thread keeps it
    suggestionsOf(matcher, old);
    edit.Apply(*l);
    const auto updated = UpdateOpenTexts(old, *l, QStringLiteral("main"), deu);
    const auto fresh = CopyOpenTexts(*l, QStringLiteral("main"), deu);
    EXPECT_EQ(pairsOf(*updated), pairsOf(*fresh));
    TOpenTextsMatcher freshMatcher;
    EXPECT_EQ(suggestionsOf(matcher, updated), suggestionsOf(freshMatcher, fresh));
    EXPECT_EQ(pairsOf(*old), before) << "the old copy stays as it was";
    std::size_t shared = 0;
    for (const auto& b : updated->Blocks)
      for (const auto& o : old->Blocks) shared += b == o ? 1 : 0;
    if (edit.Shares) EXPECT_GE(shared, 1u);
    else EXPECT_EQ(shared, 0u);
  }
}

TEST_F(MemoryTest, ACopyOfAnUneditedFileIsKept) {
  auto l = bigFile();
  const auto old = CopyOpenTexts(*l, QStringLiteral("main"), deu);
  EXPECT_EQ(UpdateOpenTexts(old, *l, QStringLiteral("main"), deu), old);
  // Another unit (saved under another name) or another file: made anew.
  EXPECT_NE(UpdateOpenTexts(old, *l, QStringLiteral("other"), deu), old);
  auto second = bigFile();
  const auto copy = UpdateOpenTexts(old, *second, QStringLiteral("main"), deu);
  EXPECT_NE(copy, old);
  EXPECT_EQ(pairsOf(*copy), pairsOf(*old));
}
