// Taking and putting back the exact state of items: every grid operation,
// undone by one swap, gives back the file byte for byte, and the next swap
// redoes it; what the saved file does not show (a record that did not exist,
// an item's highest translated counter) comes back too.

#include <gtest/gtest.h>

#include <ostream>

#include <QBuffer>
#include <functional>

#include "../common/testhelpers.h"
#include "grid/itemsnapshot.h"
#include "grid/stringgridlng.h"
#include "language/languagesmanager.h"
#include "support/userprompt.h"

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");

void select(TStringGridLng& AGrid, int ALeft, int ATop, int ARight, int ABottom) {
  AGrid.SelectCell(ALeft, ATop);
  AGrid.SetSelection({ALeft, ATop, ARight, ABottom});
}

class ItemSnapshotTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    SetUserPrompt(&Prompt);
    fill();
  }
  void TearDown() override { SetUserPrompt(nullptr); }

  // Rows: 1 comment, 2 Open (all confirmed), 3 Save (DEU unconfirmed, no FRA
  // record), 4 Exit (DEU is an untranslated copy of ENU), 5 "-".
  void fill() {
    auto l = std::make_unique<TLanguageEx>(QStringLiteral("sample"));
    l->SetMainCaptionUpdate(true);
    l->AddLanguage(DEU);
    l->AddLanguage(FRA);
    l->Add(QStringLiteral(";Main window"), true);
    TLangItem* open = l->Add(QStringLiteral("Form1.Open.Caption"), false);
    open->SetCaption(ENU, QStringLiteral("&Open %s"));
    open->SetCaption(DEU, QStringLiteral("Ö&ffnen %s"));
    open->SetCaption(FRA, QStringLiteral("&Ouvrir %s"));
    TLangItem* save = l->Add(QStringLiteral("Form1.Save.Caption"), false);
    save->SetCaption(ENU, QStringLiteral("&Save"));
    save->SetCaption(DEU, QStringLiteral("&Speichern"));
    save->SetCaption(ENU, QStringLiteral("&Save all"));
    save->RemoveLanguage(FRA);
    TLangItem* exit = l->Add(QStringLiteral("Form1.Exit.Caption"), false);
    exit->SetCaption(ENU, QStringLiteral("E&xit"));
    exit->SetCaption(DEU, QStringLiteral("E&xit"));
    exit->SetCaption(FRA, QStringLiteral("&Quitter"));
    l->Add(QStringLiteral("-"), true);
    G.SetLanguage(std::move(l));
    G.ShowAllLanguages();
  }

  // The saved file without its time stamp, the one part that differs between two saves.
  QByteArray bytes() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(G.Language()->SaveToStream(&buffer));
    QByteArray text = buffer.data();
    const qsizetype from = text.indexOf("<SaveDate>"), to = text.indexOf("</SaveDate>");
    if (from >= 0 && to > from) text.remove(from, to - from);
    return text;
  }
  TLangItem* item(int ARow) { return G.RowItem(ARow); }

  TStringGridLng G;
  TRecordingPrompt Prompt;
};

// One operation of the grid and the range of items it changes (item
// indices; the range holds Before items before and After items after it).
struct TOpCase {
  const char* Name;
  std::function<void(TStringGridLng&)> Op;
  int First, Before, After;
  bool Records = false;  // only the records of DEU, FRA and ENU of the range
};
// Named by its case in the test list, not by its bytes.
inline void PrintTo(const TOpCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class ItemSnapshotOps : public ItemSnapshotTest, public ::testing::WithParamInterface<TOpCase> {};

TEST_P(ItemSnapshotOps, SwapUndoesAndRedoesByteForByte) {
  const TOpCase& c = GetParam();
  const QByteArray original = bytes();
  TItemSnapshot snapshot;
  if (c.Records)
    snapshot.BeginRecords(*G.Language(), c.First, c.Before, {DEU, FRA, ENU});
  else
    snapshot.BeginItems(*G.Language(), c.First, c.Before);
  c.Op(G);
  ASSERT_TRUE(snapshot.End(*G.Language(), c.After)) << "the operation changed the file";
  const QByteArray changed = bytes();
  ASSERT_NE(changed, original);
  const int items = G.Language()->ItemCount();

  snapshot.Swap(*G.Language());
  EXPECT_EQ(bytes(), original) << "undo";
  EXPECT_EQ(G.Language()->ItemCount(), items - c.After + c.Before);
  snapshot.Swap(*G.Language());
  EXPECT_EQ(bytes(), changed) << "redo";
  snapshot.Swap(*G.Language());
  EXPECT_EQ(bytes(), original) << "undo again";
  // Names are found again after items came back (the name index is rebuilt).
  EXPECT_EQ(G.Language()->IndexOf(QStringLiteral("form1.exit.caption")), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, ItemSnapshotOps,
    ::testing::Values(TOpCase{"EditOfTheMainCaptionWithItsCopies",
                              [](TStringGridLng& g) { g.SetEditText(1, 4, QStringLiteral("&Quit")); }, 3, 1, 1},
                      TOpCase{"EditOfATranslation",
                              [](TStringGridLng& g) { g.SetEditText(3, 3, QStringLiteral("Enregistrer")); }, 2, 1, 1},
                      TOpCase{"InsertItem",
                              [](TStringGridLng& g) {
                                select(g, 1, 3, 1, 3);
                                g.InsertItemAtPos(QStringLiteral("Form1.New.Caption"), false, true);
                              },
                              3, 0, 1},
                      TOpCase{"RenameItem",
                              [](TStringGridLng& g) {
                                select(g, 0, 2, 0, 2);
                                g.ChangeCurrentItem(QStringLiteral("Form1.Load.Caption"));
                              },
                              1, 1, 1},
                      TOpCase{"DeleteItems",
                              [](TStringGridLng& g) {
                                select(g, 1, 1, 1, 3);
                                g.DeleteSelectedItems();
                              },
                              0, 3, 0},
                      TOpCase{"MoveItemsDown",
                              [](TStringGridLng& g) {
                                select(g, 1, 1, 1, 2);
                                g.MoveCurrentItems(1);
                              },
                              0, 3, 3},
                      TOpCase{"PasteCopiedItems",
                              [](TStringGridLng& g) {
                                TGrdLngSelection sel;
                                sel.Lng().Languages() = g.Language()->Languages();
                                sel.Lng().AddCopy(*g.RowItem(2))->SetName(QStringLiteral("Form2.Open.Caption"));
                                sel.Lng().Add(QStringLiteral(";Form2"), true);
                                select(g, 1, 1, 1, 1);
                                g.InsertSelection(sel);
                              },
                              0, 0, 2},
                      TOpCase{"ConfirmColumnCreatesAMissingRecord",
                              [](TStringGridLng& g) {
                                select(g, 2, 1, 3, 5);
                                g.ConfirmSelection();
                              },
                              0, 5, 5, true},
                      TOpCase{"RevokeColumn",
                              [](TStringGridLng& g) {
                                select(g, 2, 1, 2, 5);
                                g.RevokeSelection();
                              },
                              0, 5, 5, true}),
    [](const ::testing::TestParamInfo<TOpCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(ItemSnapshotTest, RemovedItemsAreKeptAsTheyWere) {
  // Cut the rows of Save (no FRA record) and Exit: copying them to the items
  // clipboard must not add records to them, and the step keeps the items
  // the grid removed rather than copies.
  const QByteArray original = bytes();
  TItemSnapshot snapshot;
  snapshot.BeginRemoval(*G.Language(), 2, 2);
  std::vector<std::unique_ptr<TLangItem>> removed;
  G.RemovedItems = &removed;
  select(G, 1, 3, 1, 4);
  TGrdLngSelection sel;
  G.FillSelection(sel, true);
  G.RemovedItems = nullptr;
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0]->Name(), QStringLiteral("Form1.Save.Caption")) << "in file order";
  EXPECT_EQ(sel.Lng().ItemCount(), 2);
  const QByteArray cut = bytes();
  ASSERT_TRUE(snapshot.EndRemoval(std::move(removed)));

  snapshot.Swap(*G.Language());
  EXPECT_EQ(bytes(), original);
  EXPECT_EQ(item(3)->Captions().Find(FRA), nullptr);
  snapshot.Swap(*G.Language());
  EXPECT_EQ(bytes(), cut);
  EXPECT_FALSE(snapshot.EndRemoval({})) << "nothing removed is no change";
}

TEST_F(ItemSnapshotTest, RecordThatDidNotExistIsRemovedAgain) {
  // Confirming FRA of Save creates its record (Save never had FRA).
  ASSERT_EQ(item(3)->Captions().Find(FRA), nullptr);
  const int records = item(3)->Captions().Count();
  TItemSnapshot snapshot;
  snapshot.BeginRecords(*G.Language(), 2, 1, {FRA, ENU});
  select(G, 3, 3, 3, 3);
  G.ConfirmSelection();
  ASSERT_TRUE(snapshot.End(*G.Language(), 1));
  ASSERT_NE(item(3)->Captions().Find(FRA), nullptr);
  snapshot.Swap(*G.Language());
  EXPECT_EQ(item(3)->Captions().Find(FRA), nullptr);
  EXPECT_EQ(item(3)->Captions().Count(), records);
  snapshot.Swap(*G.Language());
  ASSERT_NE(item(3)->Captions().Find(FRA), nullptr);
  EXPECT_TRUE(item(3)->PeekCaptionConfirmed(FRA));
}

TEST_F(ItemSnapshotTest, HighestTranslatedCounterComesBack) {
  // Open: every counter 1. A translation edit raises the item's highest
  // translated counter; the next source edit counts a new revision only
  // while no translation followed the last one. Undoing the translation
  // must give back the counter it raised, or that next edit counts wrong.
  TLangItem* open = item(2);
  open->SetCaption(ENU, QStringLiteral("&Open %s..."));  // revision 2, nothing translated since
  const QByteArray before = bytes();
  TItemSnapshot snapshot;
  snapshot.BeginItems(*G.Language(), 1, 1);
  G.SetEditText(2, 2, QStringLiteral("Ö&ffnen %s..."));
  ASSERT_TRUE(snapshot.End(*G.Language(), 1));
  snapshot.Swap(*G.Language());
  ASSERT_EQ(bytes(), before);
  item(2)->SetCaption(ENU, QStringLiteral("&Open file %s..."));
  EXPECT_EQ(item(2)->GetCounter(ENU), 2u) << "still the same revision: no translation came after it";
}

TEST_F(ItemSnapshotTest, NothingChangedIsReported) {
  TItemSnapshot items;
  items.BeginItems(*G.Language(), 0, 2);
  select(G, 1, 1, 1, 1);
  G.MoveCurrentItems(-1);                             // the first row cannot move up
  G.SetEditText(3, 2, QStringLiteral("&Ouvrir %s"));  // the text it holds
  EXPECT_FALSE(items.End(*G.Language(), 2));
  EXPECT_TRUE(items.End(*G.Language(), 1)) << "another count of items is a change";

  TItemSnapshot records;
  records.BeginRecords(*G.Language(), 1, 1, {DEU, ENU});
  select(G, 2, 2, 2, 2);
  G.ConfirmSelection();  // already confirmed
  EXPECT_FALSE(records.End(*G.Language(), 1));
}

TEST_F(ItemSnapshotTest, RangeIsClippedToTheFile) {
  TItemSnapshot snapshot;
  snapshot.BeginItems(*G.Language(), -1, 3);
  EXPECT_EQ(snapshot.First(), 0);
  EXPECT_EQ(snapshot.KeptCount(), 2);
  snapshot.BeginItems(*G.Language(), 4, 10);
  EXPECT_EQ(snapshot.KeptCount(), 1);
  EXPECT_FALSE(snapshot.End(*G.Language(), 10));
}

}  // namespace
