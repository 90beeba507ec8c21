// The search step of "Find ..." and "Find Next" over the grids of the open
// files: scope, order, wrap and stop, and the texts it compares.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "../common/testhelpers.h"
#include "grid/gridsearch.h"
#include "grid/stringgridlng.h"
#include "language/languagesmanager.h"

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");

// One row of a test grid as plain literals, read as UTF-8 so that umlauts survive. For a comment
// row just the name counts and the three texts are ignored.
struct TRowDef {
  const char* Name;
  bool Comment;
  const char* Enu;
  const char* Deu;
  const char* Fra;
};

// Builds a file from the rows and hands it to the grid. Without AFrench the file has no FRA column
// and the Fra texts are skipped, which gives the two tabs different widths.
void fillGrid(TStringGridLng& AGrid, std::initializer_list<TRowDef> ARows, bool AFrench = true) {
  auto l = std::make_unique<TLanguageEx>(QStringLiteral("sample"));
  l->AddLanguage(DEU);
  if (AFrench) l->AddLanguage(FRA);
  for (const TRowDef& r : ARows) {
    TLangItem* item = l->Add(QString::fromUtf8(r.Name), r.Comment);
    if (r.Comment) continue;
    item->SetCaption(ENU, QString::fromUtf8(r.Enu));
    item->SetCaption(DEU, QString::fromUtf8(r.Deu));
    if (AFrench) item->SetCaption(FRA, QString::fromUtf8(r.Fra));
  }
  AGrid.SetLanguage(std::move(l));
  AGrid.ShowAllLanguages();
}

// Tab 0 is A and tab 1 is B, in the order of Grids, which only points at the two members. Row
// numbers count from 1, comment rows included, so the Save caption in A is row 3 and the hint that
// refers to it is row 4.
class GridSearchTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    // Tab 0: columns Item, ENU, DEU, FRA.
    fillGrid(A, {
                    {";Save section", true, "", "", ""},
                    {"Form1.Open.Caption", false, "&Open", "Ö&ffnen", "&Ouvrir"},
                    {"Form1.Save.Caption", false, "&Save", "&Speichern", "Enre&gistrer"},
                    {"Form1.Save.Hint", false, "Line one\r\nline two", "!$!Ref!Form1.Save.Caption", "Sa&uver"},
                });
    // Tab 1: columns Item, ENU, DEU.
    fillGrid(B,
             {
                 {"Other.Close", false, "Close", "Schließen", ""},
                 {"Other.SaveAs", false, "Save as", "Speichern unter", ""},
             },
             false);
    A.EvaluateRef = B.EvaluateRef = true;
  }

  TStringGridLng A, B;
  std::vector<const TStringGridLng*> Grids{&A, &B};
};

// One search step: the settings, the active tab and its current cell, the
// kind of step, and where it ends.
struct TStepCase {
  const char* What;
  const char* Text;
  bool AllFiles, AllLngs;
  const char* Lng;
  // The braces of a TSearchPos read row, column, tab: {2, 3, 0} is row 2 of the FRA column in the
  // first tab. CurCol and CurRow below stand the other way round.
  TSearchPos Start;  // StartPos
  int Active, CurCol, CurRow;
  // True begins a search at Start and examines that cell itself. False goes on below the current
  // cell of the active tab, and Start then marks where the scan has to stop.
  bool First;
  bool EvaluateRef;
  TSearchOutcome Outcome;
  TSearchPos Hit;  // when found
};

constexpr auto kFound = TSearchOutcome::Found;
constexpr auto kNone = TSearchOutcome::NotFound;

// The scan goes down one column, then the next column, then the next tab, and wraps to the first.
// For "r" from the ENU column, no ENU text has one, so DEU row 3, "Speichern", is hit before
// "Ouvrir" in row 2 of FRA, which a scan by rows would meet first. For "unter", Find Next from tab
// 1 passes through all cells back to its start and reports nothing.
TEST_F(GridSearchTest, StepsFollowScopeOrderWrapAndStop) {
  // clang-format off
  const TStepCase cases[] = {
      // what                                             text        files  lngs  lng    StartPos   tab col row  first  refs   outcome hit
      {"a text only in a comment row is not found",        "section",   true,  true, "",    {1, 0, 0}, 0, 0, 1, true,  true,  kNone,  {}},
      {"the hot-key marker is left out of the cell",       "ffnen",     false, true, "",    {1, 0, 0}, 0, 0, 1, true,  true,  kFound, {2, 2, 0}},
      {"but not out of the search string",                 "Ö&ffnen",   false, true, "",    {1, 0, 0}, 0, 0, 1, true,  true,  kNone,  {}},
      {"letter case does not count",                       "oUVRIR",    false, true, "",    {1, 0, 0}, 0, 0, 1, true,  true,  kFound, {2, 3, 0}},
      {"the name column with all languages",               "Open.Cap",  false, true, "",    {1, 0, 0}, 0, 0, 1, true,  true,  kFound, {2, 0, 0}},
      {"the name column not with one language",            "Open.Cap",  false, false, "DEU", {1, 0, 0}, 0, 0, 1, true,  true,  kNone,  {}},
      {"one language, its code in any case",               "speichern", false, false, "deu", {1, 0, 0}, 0, 0, 1, true,  true,  kFound, {3, 2, 0}},
      {"another language is not searched",                 "speichern", false, false, "FRA", {1, 0, 0}, 0, 0, 1, true,  true,  kNone,  {}},
      {"column by column, not row by row",                 "r",         false, true, "",    {1, 1, 0}, 0, 0, 1, true,  true,  kFound, {3, 2, 0}},
      {"the start cell itself is examined",                "Speichern", false, true, "",    {3, 2, 0}, 0, 0, 1, true,  true,  kFound, {3, 2, 0}},
      {"Find Next starts below the current cell",          "Speichern", false, true, "",    {3, 2, 0}, 0, 2, 3, false, true,  kFound, {4, 2, 0}},
      {"without evaluation a reference paints its tag",    "Speichern", false, true, "",    {3, 2, 0}, 0, 2, 3, false, false, kNone,  {}},
      {"an unevaluated reference is found by its tag",     "Ref!Form1", false, true, "",    {1, 0, 0}, 0, 0, 1, true,  false, kFound, {4, 2, 0}},
      {"an evaluated one is not",                          "Ref!Form1", false, true, "",    {1, 0, 0}, 0, 0, 1, true,  true,  kNone,  {}},
      {"without all files the scan ends with the file",    "unter",     false, true, "",    {1, 0, 0}, 0, 0, 1, true,  true,  kNone,  {}},
      {"with all files it goes on in the next",            "unter",     true,  true, "",    {1, 0, 0}, 0, 0, 1, true,  true,  kFound, {2, 2, 1}},
      {"after the last file comes the first",              "Ouvrir",    true,  true, "",    {1, 0, 1}, 1, 0, 1, true,  true,  kFound, {2, 3, 0}},
      {"Find Next finds an earlier hit after the wrap",    "Speichern", true,  true, "",    {2, 2, 1}, 1, 2, 2, false, true,  kFound, {3, 2, 0}},
      {"Find Next stops where the search began",           "unter",     true,  true, "",    {2, 2, 1}, 1, 2, 2, false, true,  kNone,  {}},
      {"without all files, none after the file's last hit", "Speichern", false, true, "",   {3, 2, 0}, 0, 2, 4, false, true,  kNone,  {}},
      {"Find Next on the last row goes on in the next column", "Schließen", false, true, "", {1, 0, 1}, 1, 1, 2, false, true, kFound, {1, 2, 1}},
      {"a start in a column not searched ends the scan",   "nowhere",   true,  false, "FRA", {1, 0, 0}, 0, 0, 1, true,  true,  kNone,  {}},
      {"a start no longer in the grids ends it too",       "nowhere",   true,  true, "",    {1, 9, 1}, 0, 0, 1, false, true,  kNone,  {}},
      {"the line-break marker is part of the painted text", "one\u00B6", false, true, "",  {1, 0, 0}, 0, 0, 1, true,  true,  kFound, {4, 1, 0}},
  };
  // clang-format on
  for (const TStepCase& c : cases) {
    SCOPED_TRACE(c.What);
    TSearchSet set;
    set.SearchTxt = QString::fromUtf8(c.Text);
    set.AllFiles = c.AllFiles;
    set.AllLngs = c.AllLngs;
    set.SearchLng = QString::fromUtf8(c.Lng);
    set.StartPos = c.Start;
    // Both grids are shared by all cases, so the flag is set anew in every pass; otherwise a case
    // without evaluation would affect those after it.
    A.EvaluateRef = B.EvaluateRef = c.EvaluateRef;
    TStringGridLng& active = c.Active == 0 ? A : B;
    // Find Next reads its starting cell from the grid, so the current cell has to be set before
    // the step runs.
    ASSERT_TRUE(active.SelectCell(c.CurCol, c.CurRow));
    const TSearchResult r = SearchGridStep(set, Grids, c.Active, c.First);
    EXPECT_EQ(int(r.Outcome), int(c.Outcome));
    // The position is compared for a found step only; the other cases leave Hit as an empty pair
    // of braces.
    if (c.Outcome == kFound) {
      EXPECT_EQ(r.Hit.Tab, c.Hit.Tab);
      EXPECT_EQ(r.Hit.Col, c.Hit.Col);
      EXPECT_EQ(r.Hit.Row, c.Hit.Row);
    }
  }
}

// A first step needs the tab of StartPos, so -1 and 2 are both outside the two grids. Find Next
// needs the active tab instead, which is missing when the index is -1 or the list is empty. The
// outcome differs from NotFound because no scan took place.
TEST_F(GridSearchTest, NothingHappensWithoutTheTabToStartFrom) {
  TSearchSet set;
  set.SearchTxt = QStringLiteral("Open");
  set.StartPos = {1, 0, -1};
  EXPECT_EQ(int(SearchGridStep(set, Grids, 0, true).Outcome), int(TSearchOutcome::NoStart));
  set.StartPos = {1, 0, 2};
  EXPECT_EQ(int(SearchGridStep(set, Grids, 0, true).Outcome), int(TSearchOutcome::NoStart));
  EXPECT_EQ(int(SearchGridStep(set, Grids, -1, false).Outcome), int(TSearchOutcome::NoStart));
  EXPECT_EQ(int(SearchGridStep(set, {}, 0, false).Outcome), int(TSearchOutcome::NoStart));
}

// Every hit of a walk with Find Next, in order, against the cells whose
// painted text (GetCellText without "&") holds the string, taken column by
// column: the scan skips no cell that paints the string and invents none,
// also where typed texts, references and line breaks make the painted text
// differ from the stored caption.
TEST_F(GridSearchTest, AWalkFindsExactlyTheCellsThatPaintTheString) {
  // A typed text held until the row reloads: "\n" as typed, CR LF in the file.
  A.SetEditText(1, 3, QStringLiteral("Save\\nall"));
  // This guards the premise: if the grid did not hold the text as typed, the walk below would no
  // longer cover a cell that differs from its stored caption.
  ASSERT_EQ(A.HeldText(1, 3), QStringLiteral("Save\\nall"));
  // "&" can match nothing, since it is removed from the painted text, while the pilcrow and "!$!"
  // depend on what the cell paints. "save\\n" aims at the text typed above, and "one\r\nline" at a
  // break that is painted with a marker in between.
  const char* const needles[] = {"e",         "SAVE",    "&",           "\u00B6", "speich", "!$!",
                                 "ref!form1", "save\\n", "one\r\nline", "ö",      "tWO",    "a"};
  for (const bool evaluate : {true, false}) {
    A.EvaluateRef = evaluate;
    for (const char* needle : needles) {
      const QString text = QString::fromUtf8(needle);
      SCOPED_TRACE(std::string(needle) + (evaluate ? " evaluated" : " raw"));
      // The expected list is worked out by brute force, without the search code. Its loops run
      // column first because the order of the hits is compared too, and comment rows are left out
      // as in the scan.
      std::vector<std::pair<int, int>> expected;  // (col, row)
      for (int col = 0; col < A.ColCount(); ++col)
        for (int row = 1; row < A.RowCount(); ++row) {
          if (A.IsOneLine(row)) continue;
          QString painted = A.GetCellText(row, col);
          painted.remove(QLatin1Char('&'));
          if (painted.contains(text, Qt::CaseInsensitive)) expected.emplace_back(col, row);
        }
      TSearchSet set;
      set.SearchTxt = text;
      set.StartPos = {1, 0, 0};
      std::vector<std::pair<int, int>> found;
      // StartPos stays fixed for the whole walk while the current cell moves to each hit. That is
      // how every further step goes on behind the last hit and the walk ends when the scan is
      // through.
      for (TSearchResult r = SearchGridStep(set, {&A}, 0, true); r.Outcome == TSearchOutcome::Found;
           r = SearchGridStep(set, {&A}, 0, false)) {
        found.emplace_back(r.Hit.Col, r.Hit.Row);
        // A has 4 columns and 3 item rows, so 12 hits at most. Passing 20 means that the walk is
        // going in circles, and the assertion ends it instead of letting it hang.
        ASSERT_LE(found.size(), 20u);
        A.SelectCell(r.Hit.Col, r.Hit.Row);
      }
      EXPECT_EQ(found, expected);
    }
  }
}

// The arguments are row, then column. The "&" is dropped from the cell but not from the needle, so
// "öffnen" matches and "Ö&ffnen" does not. Row 4 of DEU is an evaluated reference: it matches the
// text it points to and not its own tag.
TEST_F(GridSearchTest, CellTextContainsComparesThePaintedText) {
  const struct {
    int Row, Col;
    const char* Needle;
    bool Expected;
  } cases[] = {
      {2, 2, "öffnen", true},  {2, 2, "ÖFFNEN", true},    {2, 2, "Ö&ffnen", false}, {4, 2, "speichern", true},
      {4, 2, "!$!Ref", false}, {4, 1, "one\u00B6", true}, {4, 1, "xyz", false},     {3, 0, "form1.save", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Needle);
    EXPECT_EQ(CellTextContains(A, c.Row, c.Col, QString::fromUtf8(c.Needle)), c.Expected);
  }
}

}  // namespace
