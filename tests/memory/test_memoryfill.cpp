// The pairs a file gives the memory, and pre-translation from it.

#include "memory/memoryfill.h"
#include "memory/opentexts.h"
#include "memorytest.h"

namespace {

// Checks which captions of a language file become memory pairs, which captions pre-translation
// fills, and how the confirmed texts of open files turn into suggestions. The files are built in
// code by the fixture, and pairs are flattened to item, source, language and translation, so a
// failed comparison prints readable text and leaves unit and time out. Confirmation decides in
// both directions: confirmed captions are given away, and only unconfirmed ones are filled.
// Planning and applying a pre-translation are separate steps, as are copying a file's texts and
// matching against the copy.
QStringList pairTexts(const std::vector<TMemoryPair>& APairs) {
  QStringList list;
  for (const TMemoryPair& p : APairs)
    list.append(QStringLiteral("%1|%2|%3|%4").arg(p.Item, p.Source, p.Language, p.Translation));
  return list;
}

}  // namespace

TEST_F(MemoryTest, OnlyConfirmedNonEmptyTranslationsGoIntoTheMemory) {
  // Only the first row qualifies: Close is unconfirmed, Empty holds the marker for an empty text,
  // New has no German, and NoEnglish has no source to look up by.
  auto l = file({{"Open", "Open", "Öffnen", true},
                 {"Close", "Close", "Schließen", false},
                 {"Empty", "Print", "_empty_", true},
                 {"New", "New", nullptr, false},
                 {"NoEnglish", "", "Etwas", true}});
  l->Add(QStringLiteral("# comment"), true);
  TLangItem* ref = l->Add(QStringLiteral("Again"), false);
  ref->SetCaption(QStringLiteral("ENU"), QStringLiteral("!$!Ref!Open"));
  ref->SetCaption(QStringLiteral("DEU"), QStringLiteral("!$!Ref!Open"));
  // A tag is evaluated; it counts as confirmed while the item it leads to is.
  EXPECT_EQ(pairTexts(ConfirmedPairs(*l, QStringLiteral("main"), 7)),
            (QStringList{QStringLiteral("Open|Open|DEU|Öffnen"), QStringLiteral("Again|Open|DEU|Öffnen")}));
  // Item 0 is Open. Taking back its confirmation must remove two pairs, its own and that of Again,
  // whose German only refers to it.
  l->Item(0)->SetCaptionConfirmed(QStringLiteral("DEU"), false);
  EXPECT_TRUE(pairTexts(ConfirmedPairs(*l, QStringLiteral("main"), 7)).isEmpty())
      << "the German behind the tag is a draft now";
  l->Item(0)->SetCaptionConfirmed(QStringLiteral("DEU"), true);
  // Here only the English is a tag. The source is evaluated to Open while the German is taken as
  // written, so one source may give two different translations.
  TLangItem* literal = l->Add(QStringLiteral("Literal"), false);
  literal->SetCaption(QStringLiteral("ENU"), QStringLiteral("!$!Ref!Open"));
  literal->SetCaption(QStringLiteral("DEU"), QStringLiteral("Aufmachen"));
  EXPECT_EQ(pairTexts(ConfirmedPairs(*l, QStringLiteral("main"), 7)),
            (QStringList{QStringLiteral("Open|Open|DEU|Öffnen"), QStringLiteral("Again|Open|DEU|Öffnen"),
                         QStringLiteral("Literal|Open|DEU|Aufmachen")}));
}

TEST_F(MemoryTest, PretranslationFillsOnlyUnconfirmedEmptyOrUntranslatedCaptions) {
  auto store = open();
  ASSERT_TRUE(store->Add({pair("Open", "DEU", "Öffnen"), pair("Close", "DEU", "Schließen"),
                          pair("Print", "DEU", "Drucken"), pair("Save", "DEU", "Speichern"),
                          pair("Save all files", "DEU", "Alle Dateien speichern")}));
  auto l = file({{"A", "Open", nullptr, false},          // missing: filled
                 {"B", "Close", "_empty_", false},       // marker: filled
                 {"C", "Print", "Print", false},         // equal to the English: filled
                 {"D", "Save", "Sichern", false},        // a translation of its own: kept
                 {"E", "Save", "Save", true},            // confirmed: never touched
                 {"F", "Save all open files", nullptr, false},  // only a fuzzy match (75)
                 {"G", "Nothing like it", nullptr, false}});
  // The plan only lists what would change; the captions are written by ApplyPretranslation. With a
  // minimum of 100, items A, B and C qualify and F does not.
  const std::vector<TPretranslation> plan = PlanPretranslation(*l, *store, QStringLiteral("DEU"), 100);
  ASSERT_EQ(plan.size(), 3u);
  ApplyPretranslation(*l, plan);
  const QString deu = QStringLiteral("DEU");
  EXPECT_EQ(l->Item(0)->PeekCaption(deu, false), QStringLiteral("Öffnen"));
  EXPECT_EQ(l->Item(1)->PeekCaption(deu, false), QStringLiteral("Schließen"));
  EXPECT_EQ(l->Item(2)->PeekCaption(deu, false), QStringLiteral("Drucken"));
  EXPECT_EQ(l->Item(3)->PeekCaption(deu, false), QStringLiteral("Sichern"));
  EXPECT_EQ(l->Item(4)->PeekCaption(deu, false), QStringLiteral("Save"));
  EXPECT_TRUE(l->Item(4)->PeekCaptionConfirmed(deu));
  // Filled captions stay unconfirmed, so a machine-filled text cannot go back into the memory as
  // confirmed before someone accepts it.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(l->Item(i)->PeekCaptionConfirmed(deu)) << i;
  // A lower minimum takes the fuzzy match too.
  const std::vector<TPretranslation> fuzzy = PlanPretranslation(*l, *store, deu, 70);
  ASSERT_EQ(fuzzy.size(), 1u);
  EXPECT_EQ(fuzzy[0].Index, 5);
  EXPECT_EQ(fuzzy[0].Text, QStringLiteral("Alle Dateien speichern"));
  EXPECT_EQ(fuzzy[0].Score, 75);
}

TEST_F(MemoryTest, OpenFilesGiveTheirConfirmedTranslationsAsSuggestions) {
  auto a = file({{"A1", "Open the file now", "Datei jetzt öffnen", true},
                 {"A2", "Open the files now", "Dateien jetzt öffnen", true},
                 {"A3", "Open the file now", "Entwurf", false},  // unconfirmed: no suggestion
                 {"A4", "Close all windows at once", "Alle Fenster schließen", true},
                 {"A5", "!$!Ref!A3", "!$!Ref!A3", true}});  // mirrors A3's unconfirmed draft: none
  auto b = file({{"B1", "Open the old file now", "Die alte Datei jetzt öffnen", true},
                 {"B2", "Open the file now", "Datei jetzt öffnen", true}},
                "second");
  // The copies are taken before the edit below, so the first search must still find the old German
  // of A2.
  const TOpenTextsList files{CopyOpenTexts(*a, QStringLiteral("main"), QStringLiteral("DEU")),
                             CopyOpenTexts(*b, QStringLiteral("second"), QStringLiteral("DEU"))};
  // The copies stay as they were while the file is edited.
  a->Item(1)->SetCaption(QStringLiteral("DEU"), QStringLiteral("Geändert"));
  TOpenTextsMatcher matcher;
  // The last two arguments name the item being translated, so A1 does not suggest itself although
  // it matches fully. B2 has the same text in the other file and scores 100. B1 has one word more,
  // four of five matching (80); A2 differs in one word of four (75); A4 stays below the minimum of
  // 70.
  const auto found = matcher.Suggestions(files, QStringLiteral("Open the file now"), 70, QStringLiteral("main"),
                                         QStringLiteral("A1"));
  QStringList texts;
  for (const TMemorySuggestion& s : found) texts.append(QStringLiteral("%1 %2 %3").arg(s.Score).arg(s.Translation, s.Item));
  EXPECT_EQ(texts, (QStringList{QStringLiteral("100 Datei jetzt öffnen B2"), QStringLiteral("80 Die alte Datei jetzt öffnen B1"),
                                QStringLiteral("75 Dateien jetzt öffnen A2")}));
  // The memory's entry of the same pair and the file's are one suggestion.
  const auto merged = MergeSuggestions({{100, QStringLiteral("Open the file now"), QStringLiteral("DEU"),
                                         QStringLiteral("Datei jetzt öffnen"), QStringLiteral("unit"), QStringLiteral("X"), 5, 9}},
                                       found, 2);
  ASSERT_EQ(merged.size(), 2u);
  // A copy made after the edit has the new text; the words kept for the old copy do not mislead.
  const auto fresh = matcher.Suggestions({CopyOpenTexts(*a, QStringLiteral("main"), QStringLiteral("DEU"))},
                                         QStringLiteral("Open the files now"), 100);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].Translation, QStringLiteral("Geändert"));
  EXPECT_EQ(merged[0].Uses, 5);
  EXPECT_EQ(merged[1].Score, 80);
}
