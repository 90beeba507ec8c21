// The captions that need attention and the walk from one to the next through
// several files: which captions count, the order of the walk (rows, then the
// following files, around to the start), backwards, and the end of the work.

#include <gtest/gtest.h>

#include "../common/testhelpers.h"
#include "grid/attention.h"
#include "grid/stringgridlng.h"
#include "language/captionformat.h"
#include "language/languagesmanager.h"

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");

class AttentionTest : public ::testing::Test {
protected:
  void SetUp() override { ResetLanguagesManager(); }

  // A grid over ENU, DEU, FRA (all shown) with ARows items "Item<n>", each
  // confirmed and valid in every language; then the cells of AOpen (column,
  // row) are left unconfirmed.
  std::unique_ptr<TStringGridLng> grid(int ARows, std::initializer_list<std::pair<int, int>> AOpen = {}) {
    auto l = std::make_unique<TLanguageEx>();
    l->SetMainCaptionUpdate(true);
    l->AddLanguage(DEU);
    l->AddLanguage(FRA);
    for (int i = 0; i < ARows; ++i) {
      TLangItem* item = l->Add(QStringLiteral("Item%1").arg(i), false);
      item->SetCaption(ENU, QStringLiteral("Text %1").arg(i));
      item->SetCaption(DEU, QStringLiteral("Text %1 de").arg(i));
      item->SetCaption(FRA, QStringLiteral("Text %1 fr").arg(i));
    }
    auto g = std::make_unique<TStringGridLng>();
    g->SetLanguage(std::move(l));
    g->ShowAllLanguages();
    for (const auto& [col, row] : AOpen) g->RowItem(row)->SetCaptionConfirmed(g->ColumnToLanguage(col), false);
    return g;
  }
};

// Each kind of caption against the rule, on one item whose ENU text has a placeholder.
TEST_F(AttentionTest, UnconfirmedEmptyMarkerAndInvalidCaptionsNeedAttention) {
  const struct {
    const char* Name;
    const char* Caption;  // nullptr: no DEU record at all
    bool Confirmed;
    TItemCaptionState State;  // the state the record is given (as loading or the checks leave it)
    bool Needs;
  } cases[] = {
      {"confirmed and valid", "%d Dateien", true, icValid, false},
      {"placeholders reordered", "%d Dateien", true, icFormatChanged, false},
      {"not confirmed", "%d Dateien", false, icValid, true},
      {"empty text", "", true, icEmpty, true},
      {"_empty_ as loaded (state valid)", "_empty_", true, icValid, true},
      {"placeholder fault", "%s Dateien", true, icFormatError, true},
      {"link tag fault", "%d Dateien", true, icLinkTagError, true},
      {"no record", nullptr, true, icEmpty, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLanguageEx l;
    l.AddLanguage(DEU);
    TLangItem* item = l.Add(QStringLiteral("Item"), false);
    item->SetCaption(ENU, QStringLiteral("%d files"));
    // A code the file never had has no record in the item.
    const QString code = c.Caption ? DEU : QStringLiteral("ITA");
    if (c.Caption) {
      item->SetCaption(DEU, QString::fromUtf8(c.Caption));
      item->SetCaptionConfirmed(DEU, c.Confirmed);
      item->Captions().Find(DEU)->State = c.State;
    }
    ASSERT_EQ(item->Captions().Find(code) != nullptr, c.Caption != nullptr);
    EXPECT_EQ(NeedsAttention(*item, code), c.Needs);
    EXPECT_FALSE(NeedsAttention(*item, ENU)) << "the main language never needs attention";
    EXPECT_FALSE(NeedsAttention(*item, QString())) << "an empty code is the main language";
  }
  TLanguageEx l;
  l.AddLanguage(DEU);
  EXPECT_FALSE(NeedsAttention(*l.Add(QStringLiteral(";comment"), true), DEU));
}

// Forward: the rest of the row, the rows below, the next files from the top,
// around to the first file; the start cell comes last.
TEST_F(AttentionTest, WalkGoesRowByRowThroughTheFollowingFilesAndAround) {
  // Grid columns: 1 ENU, 2 DEU, 3 FRA; rows 1..4.
  auto a = grid(4, {{2, 1}, {3, 3}});
  auto b = grid(3);  // nothing to do
  auto c = grid(2, {{3, 2}});
  const std::vector<const TStringGridLng*> files{a.get(), b.get(), c.get()};
  const struct {
    int File, Col, Row;
    bool Forward;
    int HitFile, HitCol, HitRow;
  } cases[] = {
      {0, 1, 1, true, 0, 2, 1},    // the same row, to the right
      {0, 2, 1, true, 0, 3, 3},    // a later row
      {0, 3, 3, true, 2, 3, 2},    // past the clean file into the third
      {2, 3, 2, true, 0, 2, 1},    // around to the first file
      {1, 2, 2, true, 2, 3, 2},    // from a clean file
      {0, 3, 3, false, 0, 2, 1},   // backwards within the file
      {0, 2, 1, false, 2, 3, 2},   // backwards around to the last file
      {2, 1, 1, false, 0, 3, 3},   // backwards past the clean file
      {0, 3, 1, false, 0, 2, 1},   // the same row, to the left
      {0, 0, 0, true, 0, 2, 1},    // from the title row: the first cell of the file
      {0, 0, 99, false, 0, 3, 3},  // from beyond the last row backwards: the last cell
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "from file " << t.File << " cell " << t.Col << "," << t.Row
                                    << (t.Forward ? " forward" : " backward"));
    const TAttentionHit hit = FindNeedsAttention(files, t.File, t.Col, t.Row, t.Forward);
    ASSERT_TRUE(hit.Found());
    EXPECT_EQ(hit.File, t.HitFile);
    EXPECT_EQ(hit.Col, t.HitCol);
    EXPECT_EQ(hit.Row, t.HitRow);
  }
}

// The end of the work: the only cell left is found last, from itself; with
// none left nothing is found; counts follow; hidden languages, the main
// language and comments do not count.
TEST_F(AttentionTest, LastCellIsFoundLastAndNoneLeftIsNotFound) {
  auto a = grid(3, {{3, 2}});
  auto b = grid(2);
  const std::vector<const TStringGridLng*> files{a.get(), b.get()};
  EXPECT_EQ(CountNeedsAttention(*a), 1);
  EXPECT_EQ(CountNeedsAttention(*b), 0);
  for (const bool forward : {true, false}) {
    const TAttentionHit self = FindNeedsAttention(files, 0, 3, 2, forward);
    EXPECT_TRUE(self.Found() && self.File == 0 && self.Col == 3 && self.Row == 2) << "only the start cell is left";
  }
  a->RowItem(2)->SetCaptionConfirmed(FRA, true);
  EXPECT_EQ(CountNeedsAttention(*a), 0);
  EXPECT_FALSE(FindNeedsAttention(files, 0, 3, 2, true).Found());
  EXPECT_FALSE(FindNeedsAttention(files, 1, 1, 1, false).Found());
  EXPECT_FALSE(FindNeedsAttention({}, 0, 1, 1, true).Found());

  // Work in a language that is not shown does not count.
  a->RowItem(1)->SetCaptionConfirmed(DEU, false);
  a->ShowLanguages(QStringLiteral("ENU,FRA"));
  EXPECT_EQ(CountNeedsAttention(*a), 0);
  a->ShowLanguages(QStringLiteral("FRA,DEU"));
  EXPECT_EQ(CountNeedsAttention(*a), 1);
  a->AddItem(QStringLiteral(";comment"), true, 0, true);
  EXPECT_EQ(CountNeedsAttention(*a), 1);
}

}  // namespace
