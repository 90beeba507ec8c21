// The translation checks of a grid: the findings of Verify (texts, positions,
// kinds, what a single-cell run covers), the replacement of translations that
// repeat a reference tag's text, and the whole demo project against the
// findings its README lists.

#include <gtest/gtest.h>
#include "../common/testhelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "grid/msglist.h"
#include "grid/stringgridlng.h"
#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/exceptions.h"
#include "support/userprompt.h"

// Readable QString values in test failures.

namespace {

// Starts with a carriage return, so cutting a message at its first "\r", as DemoCheckTest::check()
// does, leaves the finding without this tail.
const QString kLocate = QStringLiteral("\rDouble click this line to locate.");

// Answers questions from a script and records them.
class TScriptedPrompt : public IUserPrompt {
public:
  // One answer per expected question, in the order the questions come.
  std::vector<TModalResult> Answers;
  QStringList Questions;
  std::vector<TMsgDlgType> Types;
  std::vector<TMsgDlgButtons> Buttons;
  // Runs after the question is recorded and before its answer is returned, so a test can look at
  // the grid as it stands while the user would be reading the question.
  std::function<void()> OnAsk;

  TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons AButtons, TMsgDlgBtn) override {
    Questions.append(Msg);
    Types.push_back(DlgType);
    Buttons.push_back(AButtons);
    if (OnAsk) OnAsk();
    // The question is already recorded here, so with two answers the third question gives 3 > 2.
    // It fails the test but answers mrNo, so that the run can go on to its end instead of reading
    // past the script.
    if (Questions.size() > qsizetype(Answers.size())) {
      ADD_FAILURE() << "unexpected question: " << Msg.toStdString();
      return mrNo;
    }
    return Answers[std::size_t(Questions.size() - 1)];
  }
};

// One item of an in-memory file: a name beginning with ";" is a comment.
// Captions are set as typed ("ENU" first), so each translation is confirmed
// unless its code is listed in Unconfirmed.
struct TItemSpec {
  QString Name;
  std::vector<std::pair<QString, QString>> Captions;
  // Codes whose confirmation is taken back once the captions are set.
  QStringList Unconfirmed;
};

// Builds the file the way a user would type it. Confirmations are withdrawn after the last
// SetCaption of an item, because setting a translation confirms it again. Comment items take
// neither captions nor confirmations.
std::unique_ptr<TLanguageEx> makeLanguage(const QStringList& ALangs, const std::vector<TItemSpec>& AItems) {
  auto lng = std::make_unique<TLanguageEx>();
  for (const QString& code : ALangs) lng->AddLanguage(code);
  for (const TItemSpec& def : AItems) {
    const bool comment = def.Name.startsWith(QLatin1Char(';'));
    TLangItem* item = lng->Add(def.Name, comment);
    if (comment) continue;
    item->SetName(def.Name);
    for (const auto& [code, text] : def.Captions) item->SetCaption(code, text);
    for (const QString& code : def.Unconfirmed) item->SetCaptionConfirmed(code, false);
  }
  return lng;
}

// One message reduced to what the tests compare: grid row, grid column, kind and full text. Column
// 0 is the item name, and the languages start at column 1.
struct TFinding {
  int Row, Col;
  TMsgType Kind;
  QString Msg;
  bool operator==(const TFinding& o) const {
    return std::tie(Row, Col, Kind, Msg) == std::tie(o.Row, o.Col, o.Kind, o.Msg);
  }
};

// GoogleTest finds this overload through the namespace of TFinding, so it has to stay in the same
// namespace as the type.
void PrintTo(const TFinding& f, std::ostream* os) {
  *os << "(" << f.Row << "," << f.Col << ",kind " << int(f.Kind) << ") " << f.Msg.toStdString();
}

// Picks the messages that belong to AObj and keeps their order in the list. Comparing the result
// with a vector therefore checks the order of the findings too.
std::vector<TFinding> findingsOf(const TMsgList& AList, const void* AObj) {
  std::vector<TFinding> out;
  for (int i = 0; i < AList.Count(); ++i) {
    const TMsgInfo* m = AList.At(i);
    if (m->Obj == AObj) out.push_back({m->Info1, m->Info2, m->MType, m->Msg});
  }
  return out;
}

// Gives each test a fresh languages manager and a scripted prompt. The prompt is installed as a
// pointer to a member of the fixture, so it has to be taken out again before the fixture goes.
class CheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    SetUserPrompt(&Prompt);
  }
  void TearDown() override {
    // The grid goes first, while the prompt and the manager it was built under are still in place.
    Grid.reset();
    SetUserPrompt(nullptr);
    ResetLanguagesManager();
  }

  // A fresh grid over the items, showing AShown (all languages when empty).
  TStringGridLng& makeGrid(const QStringList& ALangs, const std::vector<TItemSpec>& AItems,
                           const QString& AShown = QString()) {
    // Replaces the grid of an earlier call, so a reference returned by that call must not be used
    // any more.
    Grid = std::make_unique<TStringGridLng>();
    Grid->SetLanguage(makeLanguage(ALangs, AItems));
    // The findings quote only the last part, "demo.lng"; the folder must not show up in them.
    Grid->SetFileName(QStringLiteral("/projects/some folder/demo.lng"));
    if (AShown.isEmpty())
      Grid->ShowAllLanguages();
    else
      Grid->ShowLanguages(AShown);
    return *Grid;
  }

  TScriptedPrompt Prompt;
  std::unique_ptr<TStringGridLng> Grid;
};

TEST_F(CheckTest, FileOfCommentsOnlyHasNoFinding) {
  // Comment rows have no captions to check. The second call shows that a null list is accepted and
  // that the result is the same without one.
  TStringGridLng& g = makeGrid({"ENU", "DEU"}, {{";Section", {}, {}}, {";-", {}, {}}});
  TMsgList list;
  EXPECT_TRUE(g.Verify(&list, -1, -1));
  EXPECT_TRUE(g.Verify(nullptr, -1, -1));
  EXPECT_EQ(list.Count(), 0);
}

// Comment rows take a row number too, so B is row 3 and C is row 4. The empty DEU text of B was
// set and so counts as confirmed, while C was never translated: DEU has one open item, first at
// row 4, and FRA has two, first at row 3. "Beta-fr" is unconfirmed but not empty, so it adds to
// the count without an error of its own.
TEST_F(CheckTest, WholeFileReportsEveryRowAndEachColumnsCountOnce) {
  TStringGridLng& g = makeGrid({"ENU", "DEU", "FRA"},
                               {
                                   {"Form.A.Caption", {{"ENU", "Alpha"}, {"DEU", "Alpha-de"}, {"FRA", "Alpha-fr"}}, {}},
                                   {";Section", {}, {}},
                                   {"Form.B.Caption", {{"ENU", "Beta"}, {"DEU", ""}, {"FRA", "Beta-fr"}}, {"FRA"}},
                                   {"Form.C.Caption", {{"ENU", "Gamma"}}, {}},  // "_empty_", never translated
                               });
  // The column numbers below rest on this order: 2 is DEU and 3 is FRA.
  ASSERT_EQ(g.VisibleLanguages(), "ENU,DEU,FRA");
  TMsgList list;
  EXPECT_FALSE(g.Verify(&list, -1, -1));
  // The count of each column comes once, at its first open row, ahead of the findings of the
  // single cells, which follow row by row and from left to right.
  const std::vector<TFinding> expected = {
      {4, 2, msInfo,
       "[Info #301: demo.lng, DEU] 1 items detected, which are not translated/confirmed yet. <Ctrl+F3> locates next "
       "item." +
           kLocate},
      {3, 3, msInfo,
       "[Info #301: demo.lng, FRA] 2 items detected, which are not translated/confirmed yet. <Ctrl+F3> locates next "
       "item." +
           kLocate},
      {3, 2, msError, "[Error #101: demo.lng, DEU] Field must not be empty!" + kLocate},
      {4, 2, msError, "[Error #101: demo.lng, DEU] Field must not be empty!" + kLocate},
      {4, 3, msError, "[Error #101: demo.lng, FRA] Field must not be empty!" + kLocate},
  };
  EXPECT_EQ(findingsOf(list, &g), expected);

  // Receives the row of the first open item, or -1 when the column has none.
  int first = 0;
  EXPECT_EQ(g.CountUnconfirmed(3, first), 2);
  EXPECT_EQ(first, 3);
  for (int column : {0, 1}) {  // the names and "ENU" never count
    EXPECT_EQ(g.CountUnconfirmed(column, first), 0);
    EXPECT_EQ(first, -1);
  }
}

// Each case checks the single cell of row 1, DEU. Swapped indexed placeholders are just an info,
// and an extra "%s" counts as #103: it stands where the link count is compared, as in captionState
// of the reference model. Line breaks count alike as "\r\n", "\n" or "\r", and one at the very end
// is ignored: "One\r\n" matches "Eins", but "Zwei Zeilen\r\n" is one line against the two of
// "Two\r\nlines".
TEST_F(CheckTest, OneFindingPerCaption) {
  struct Case {
    // Matched together with the ": demo.lng, DEU] " that follows it, so the number must be
    // complete and the spacing exact; "[Info  #302" has two blanks.
    QString enu, deu, finding;  // finding: the text before the file name, empty for none
  } cases[] = {
      {"Copy %s now", "Jetzt %s kopieren", ""},
      {"Copy %d now", "Jetzt %s kopieren", "[Error #102"},
      {"%0:s of %1:s", "%1:s von %0:s", "[Info  #302"},
      {"Click <link>here</link>", "Hier klicken", "[Error #103"},
      {"Copy %s", "Kopiere %s %s", "[Error #103"},
      {"Name", "", "[Error #101"},
      {"Name", "_EMPTY_", "[Error #101"},
      {"One line", "Zwei\r\nZeilen", "[Warning #201"},
      {"Two\r\nlines", "Zwei\nZeilen", ""},
      {"Two\r\nlines", "Zwei\rZeilen", ""},
      {"Two\r\nlines", "Zwei Zeilen\r\n", "[Warning #201"},
      {"One\r\n", "Eins", ""},
      {"A\r\n\r\nB", "A\r\nB", "[Warning #201"},
      {"Copy %d\r\nnow", "Kopiere %s", "[Error #102"},  // the state finding wins over the line count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enu.toStdString() + " / " + c.deu.toStdString());
    // A new grid for each case. Both captions go through SetCaption, so DEU is confirmed and no
    // #301 count mixes with the one finding expected.
    TStringGridLng& g = makeGrid({"ENU", "DEU"}, {{"Form.Label.Caption", {{"ENU", c.enu}, {"DEU", c.deu}}, {}}});
    TMsgList list;
    EXPECT_EQ(g.Verify(&list, 1, 2), c.finding.isEmpty());
    if (c.finding.isEmpty()) {
      EXPECT_EQ(list.Count(), 0);
      // An empty list has no first message to look at.
      continue;
    }
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.At(0)->Msg.startsWith(c.finding + ": demo.lng, DEU] "));
    EXPECT_TRUE(list.At(0)->Msg.endsWith(kLocate));
    EXPECT_EQ(list.At(0)->Info1, 1);
    EXPECT_EQ(list.At(0)->Info2, 2);
  }
}

// DEU has three lines against one in ENU, but stands in the first language column and is not
// reported there. FRA has the same mismatch in column 3 and is. Once DEU moves to column 2 it is
// reported as well.
TEST_F(CheckTest, LineBreaksAreComparedFromTheSecondColumnOn) {
  TStringGridLng& g =
      makeGrid({"ENU", "DEU", "FRA"},
               {{"Form.Label.Caption",
                 {{"ENU", "One line"}, {"DEU", "Zwei\r\nZeilen\r\nhier"}, {"FRA", "Trois\r\nlignes\r\nici"}},
                 {}}},
               "DEU,ENU,FRA");
  ASSERT_EQ(g.VisibleLanguages(), "DEU,ENU,FRA");
  TMsgList list;
  EXPECT_FALSE(g.Verify(&list, -1, -1));
  std::vector<TFinding> expected = {
      {1, 3, msWarning,
       "[Warning #201: demo.lng, FRA] Number of hard line breaks is different to main language." + kLocate}};
  EXPECT_EQ(findingsOf(list, &g), expected);

  g.ShowLanguages("ENU,DEU,FRA");
  EXPECT_FALSE(g.Verify(&list, -1, -1));
  // The list is reused, yet holds two findings and not three: a run first removes what the same
  // grid reported before. DEU goes in front because the cells of a row are checked from left to
  // right.
  expected.insert(expected.begin(), {1, 2, msWarning,
                                     "[Warning #201: demo.lng, DEU] Number of hard line breaks is different to main "
                                     "language." +
                                         kLocate});
  EXPECT_EQ(findingsOf(list, &g), expected);
}

// A tag is followed within its own language. The DEU tags of A and B point at each other, so both
// rows report the recursion although their ENU texts are plain. C points at an existing item whose
// DEU text is empty, which is reported as an unknown reference; that empty text is an error of its
// own in row 4.
TEST_F(CheckTest, ReferencesThatRecurseOrGiveNothing) {
  TStringGridLng& g =
      makeGrid({"ENU", "DEU", "FRA"},
               {
                   {"Form.A.Caption", {{"ENU", "Alpha"}, {"DEU", "!$!Ref!Form.B.Caption"}, {"FRA", ""}}, {}},
                   {"Form.B.Caption", {{"ENU", "Beta"}, {"DEU", "!$!Ref!Form.A.Caption"}, {"FRA", "Bêta"}}, {}},
                   {"Form.C.Caption", {{"ENU", "Gamma"}, {"DEU", "!$!Ref!Form.D.Caption"}, {"FRA", "Gamma"}}, {}},
                   {"Form.D.Caption", {{"ENU", "Delta"}, {"DEU", ""}, {"FRA", "Delta"}}, {}},
               });
  TMsgList list;
  EXPECT_FALSE(g.Verify(&list, -1, -1));
  const QString recursion = "Invalid reference recursion: Tag refers onto itself!" + kLocate;
  const std::vector<TFinding> expected = {
      {1, 2, msError, "[Error #112: demo.lng, DEU] " + recursion},
      {1, 3, msError, "[Error #101: demo.lng, FRA] Field must not be empty!" + kLocate},
      {2, 2, msError, "[Error #112: demo.lng, DEU] " + recursion},
      {3, 2, msError, "[Error #111: demo.lng, DEU] Invalid Reference Tag: Reference unknown!" + kLocate},
      {4, 2, msError, "[Error #101: demo.lng, DEU] Field must not be empty!" + kLocate},
  };
  EXPECT_EQ(findingsOf(list, &g), expected);
}

// Row 1 has a name without a dot, which gives the field name warning. Row 2 is empty in both
// translations, and its FRA text is unconfirmed as well.
TEST_F(CheckTest, SingleCellRunAndWhatItStillCovers) {
  TStringGridLng& g =
      makeGrid({"ENU", "DEU", "FRA"}, {
                                          {"Caption", {{"ENU", "Alpha"}, {"DEU", "Alpha-de"}, {"FRA", "Alpha-fr"}}, {}},
                                          {"Form.B.Caption", {{"ENU", "Beta"}, {"DEU", ""}, {"FRA", ""}}, {"FRA"}},
                                      });
  // Its address merely serves as a second owner of messages, different from the grid.
  const int other = 0;
  TMsgList list;
  list.AddMsg("kept", &other, 1, 1, msError);
  EXPECT_FALSE(g.Verify(&list, -1, -1));
  // More than three messages now, so the exact count of three after the next run proves that the
  // grid's old ones were removed.
  ASSERT_GT(list.Count(), 3);

  // Only (2, 3) is examined, but the FRA count runs at the examined row; the
  // grid's earlier messages go, the other owner's stay.
  const QString fra301 =
      "[Info #301: demo.lng, FRA] 1 items detected, which are not translated/confirmed yet. <Ctrl+F3> locates next "
      "item." +
      kLocate;
  EXPECT_FALSE(g.Verify(&list, 2, 3));
  std::vector<TFinding> expected = {{2, 3, msInfo, fra301},
                                    {2, 3, msError, "[Error #101: demo.lng, FRA] Field must not be empty!" + kLocate}};
  EXPECT_EQ(findingsOf(list, &g), expected);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(0)->Msg, "kept");

  // The name warning and the counts ignore the column; the correct cell (1, 2) adds nothing.
  EXPECT_FALSE(g.Verify(&list, 1, 2));
  // The count still points at (2, 3), the first open item of FRA, although neither that row nor
  // that column was asked for. The name warning of row 1 comes before it.
  expected = {{1, 0, msWarning, "[Warning: demo.lng] Field name invalid" + kLocate}, {2, 3, msInfo, fra301}};
  EXPECT_EQ(findingsOf(list, &g), expected);

  // Without a list the findings are only counted: the FRA count still makes it false.
  g.Language()->Item(0)->SetName("Form.A.Caption");
  EXPECT_FALSE(g.Verify(nullptr, 1, 2));
  g.Language()->Item(1)->SetCaptionConfirmed("FRA", true);
  // FRA is still empty in row 2, but that cell is not examined, and with its confirmation set
  // nothing is left to count.
  EXPECT_TRUE(g.Verify(nullptr, 1, 2));
  EXPECT_FALSE(g.Verify(nullptr, 2, 2));
}

// ---- Check translated references

struct TCellState {
  QString Caption;
  std::uint32_t Counter;
  TItemCaptionState State;
  bool operator==(const TCellState& o) const {
    return std::tie(Caption, Counter, State) == std::tie(o.Caption, o.Counter, o.State);
  }
};

void PrintTo(const TCellState& s, std::ostream* os) {
  *os << s.Caption.toStdString() << " cnt " << s.Counter << " state " << int(s.State);
}

// Reads the stored records directly and keys them by grid row, which is the item index plus one,
// and code. A record that the tested code creates or removes changes the map, so comparing two
// maps finds that as well as a changed text, counter or state.
std::map<std::pair<int, QString>, TCellState> cellStates(TLanguage& ALng) {
  std::map<std::pair<int, QString>, TCellState> out;
  for (int i = 0; i < ALng.ItemCount(); ++i) {
    const TCaptionList& caps = ALng.Item(i)->Captions();
    for (int k = 0; k < caps.Count(); ++k)
      out[{i + 1, caps.At(k)->ID()}] = {caps.At(k)->Caption, caps.At(k)->Counter, caps.At(k)->State};
  }
  return out;
}

// A translation is offered for replacement when it equals what the ENU tag of its row gives in
// that language. Row 2 repeats "Ö&ffnen" and "&Ouvrir". In row 3 the ShRef tag drops the "&", so
// "Öffnen" matches, while "Ouvrir maintenant" differs from "Ouvrir".
const std::vector<TItemSpec> kReferenceItems = {
    {"*slngOpenCap", {{"ENU", "&Open"}, {"DEU", "Ö&ffnen"}, {"FRA", "&Ouvrir"}}, {}},
    {"Form.BtnOpen.Caption", {{"ENU", "!$!Ref!*slngOpenCap"}, {"DEU", "Ö&ffnen"}, {"FRA", "&Ouvrir"}}, {"FRA"}},
    {"Form.BtnOpen.Hint", {{"ENU", "!$!ShRef!*slngOpenCap"}, {"DEU", "Öffnen"}, {"FRA", "Ouvrir maintenant"}}, {}},
    {";Comment", {}, {}},
    // The tag names a missing item: it gives itself, which no translation repeats.
    {"Form.BtnSave.Caption", {{"ENU", "!$!Ref!*slngSaveCap"}, {"DEU", "Speichern"}, {"FRA", "Enregistrer"}}, {}},
};

TEST_F(CheckTest, ReplaceTranslatedReferencesFollowsTheAnswers) {
  // The cells offered, in the order they are asked about.
  const std::vector<std::pair<int, int>> offered = {{2, 2}, {2, 3}, {3, 2}};
  struct Case {
    const char* name;
    bool silent;
    std::vector<TModalResult> answers;
    // What ReplaceTranslateRefItems returns: false for "no to all", true for the other ways
    // through the questions.
    bool result;
    int asked;
    // After "no to all" the replacements already agreed to stay. After "yes to all" a cell refused
    // earlier stays as it was, and the remaining ones are replaced unasked.
    std::vector<bool> replaced;  // per offered cell
  } cases[] = {
      {"yes each", false, {mrYes, mrYes, mrYes}, true, 3, {true, true, true}},
      {"no each", false, {mrNo, mrNo, mrNo}, true, 3, {false, false, false}},
      {"closed counts as yes", false, {mrYes, mrNo, mrCancel}, true, 3, {true, false, true}},
      {"no to all", false, {mrYes, mrNoToAll}, false, 2, {true, false, false}},
      {"yes to all", false, {mrNo, mrYesToAll}, true, 2, {false, true, true}},
      {"silent", true, {}, true, 0, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringGridLng& g = makeGrid({"ENU", "DEU", "FRA"}, kReferenceItems);
    // Assigning to the member keeps its address, so the pointer installed by SetUp stays valid
    // while the questions and the callback of the previous case are dropped.
    Prompt = TScriptedPrompt();
    Prompt.Answers = c.answers;
    std::vector<std::pair<int, int>> current;
    // Records the cell the grid has selected while the question is open, which shows that the grid
    // moves to the item it asks about. The callback refers to locals of this pass and must not run
    // after it.
    Prompt.OnAsk = [&] { current.emplace_back(g.Row(), g.Col()); };
    const auto before = cellStates(*g.Language());

    EXPECT_EQ(g.ReplaceTranslateRefItems(c.silent), c.result);
    EXPECT_EQ(Prompt.Questions.size(), c.asked);
    // Questions stop early after an answer "to all", so only the first c.asked cells are expected.
    const std::vector<std::pair<int, int>> asked(offered.begin(), offered.begin() + c.asked);
    EXPECT_EQ(current, asked);

    // Starts from the state before the run and patches the replaced cells alone, so any side
    // effect on another caption, counter or state fails the comparison.
    auto expected = before;
    bool anyReplaced = false;
    for (std::size_t k = 0; k < offered.size(); ++k) {
      const auto [row, col] = offered[k];
      const QString code = g.ColumnToLanguage(col);
      TLangItem* item = g.RowItem(row);
      if (!c.replaced[k]) continue;
      anyReplaced = true;
      // The tag as stored in ENU, not the text it gives.
      const QString tag = item->DoGetCaption("ENU");
      // HeldText takes the column first, the reverse of the pairs in offered.
      EXPECT_EQ(g.HeldText(col, row), tag);
      // FRA of row 2 starts unconfirmed, so this also shows that a replacement confirms the
      // translation.
      EXPECT_TRUE(item->GetCaptionConfirmed(code));
      expected[{row, code}] = {tag, item->GetCounter(code), item->GetCaptionState(code)};
    }
    EXPECT_EQ(cellStates(*g.Language()), expected);
    // Building the grid does not mark it as modified, so answering "no" to each question must
    // leave it unmodified.
    EXPECT_EQ(g.Modified(), anyReplaced);
  }
}

TEST_F(CheckTest, ReplacementQuestion) {
  TStringGridLng& g = makeGrid({"ENU", "DEU", "FRA"}, kReferenceItems);
  // Three refusals let each offered cell get its question; a "no to all" would end the run early.
  Prompt.Answers = {mrNo, mrNo, mrNo};
  ASSERT_TRUE(g.ReplaceTranslateRefItems(false));
  ASSERT_EQ(Prompt.Questions.size(), 3);
  EXPECT_EQ(Prompt.Questions[0],
            "Please confirm replacement of item:\r\r\"Ö&ffnen\"\r\ragainst macro with same evaluated text:\r\r"
            "\"!$!Ref!*slngOpenCap\"");
  // The third question is about row 3. It quotes the translation as held, without a hot key, and
  // the ShRef tag itself rather than its text.
  EXPECT_EQ(Prompt.Questions[2],
            "Please confirm replacement of item:\r\r\"Öffnen\"\r\ragainst macro with same evaluated text:\r\r"
            "\"!$!ShRef!*slngOpenCap\"");
  EXPECT_EQ(Prompt.Types[0], mtConfirmation);
  EXPECT_EQ(Prompt.Buttons[0], btn(mbYes) | btn(mbNo) | btn(mbNoToAll) | btn(mbYesToAll));
}

TEST_F(CheckTest, ReplacementLeavesUnaskedCaptionsAsTheyWere) {
  TStringGridLng& g = makeGrid(
      {"ENU", "DEU", "FRA", "NLD"},
      {
          {"Form.A.Caption",
           {{"ENU", "!$!Ref!Form.B.Caption"}, {"DEU", "Etwas"}, {"FRA", "Alpha"}, {"NLD", "Iets"}},
           {}},
          {"Form.B.Caption", {{"ENU", "Beta"}, {"DEU", "!$!Ref!Form.A.Caption"}, {"FRA", "Bêta"}, {"NLD", "Bèta"}}, {}},
      });
  // A caption missing in a shown language reads as empty and stays missing.
  g.RowItem(1)->RemoveLanguage("NLD");
  // Putting row 1's tag into DEU would run A -> B -> A: the evaluation raises.
  const auto before = cellStates(*g.Language());
  // Silent mode asks nothing, so the exception comes from evaluating the tag. The captions,
  // counters and states must then be exactly as before the attempt.
  EXPECT_THROW(g.ReplaceTranslateRefItems(true), Exception);
  EXPECT_EQ(cellStates(*g.Language()), before);
  // Find looks without creating a record, so null means that trying the tag in NLD left nothing
  // behind.
  EXPECT_EQ(g.RowItem(1)->Captions().Find("NLD"), nullptr);

  // Once the cycle is gone, DEU repeats what the tag gives and is replaced;
  // FRA ("Alpha" against "Bêta") and the missing NLD are not.
  g.RowItem(2)->SetCaption("DEU", "Etwas");
  // The DEU tag of row 1 now leads to "Etwas" in row 2, which is what row 1 holds itself.
  EXPECT_TRUE(g.ReplaceTranslateRefItems(true));
  EXPECT_TRUE(Prompt.Questions.isEmpty());
  const auto after = cellStates(*g.Language());
  EXPECT_EQ(after.at({1, "DEU"}).Caption, "!$!Ref!Form.B.Caption");
  EXPECT_EQ(after.at({1, "FRA"}), before.at({1, "FRA"}));
  EXPECT_EQ(g.RowItem(1)->Captions().Find("NLD"), nullptr);
}

// ---- the demo project

class DemoCheckTest : public CheckTest {
protected:
  // Same order as in the base class: the grids go before the prompt is taken out and the manager
  // is reset.
  void TearDown() override {
    Grids.clear();
    CheckTest::TearDown();
  }

  // A failed ASSERT leaves this function but not the test that called it, which is why each test
  // checks the number of grids right after the call.
  void load() {
    LanguagesManager().SetValidLanguageList("ENU,DEU,FRA,ITA,ESP,NLD,JPN");
    // The order fixes the indexes the tests use: 0 is general, 1 main and 3 messages.
    for (const char* name : {"general", "main", "dialogs", "messages", "tools"}) {
      auto g = std::make_unique<TStringGridLng>();
      ASSERT_TRUE(g->LoadFromFile(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo/%1.lng").arg(name))) << name;
      Grids.push_back(std::move(g));
    }
    LanguagesManager().SetGeneralLanguage(Grids[0]->Language());
  }

  // Every grid checked into one list, sorted; one line per finding as
  // "file:row:column: first line of the message".
  QStringList check() {
    TMsgList list;
    for (auto& g : Grids) {
      // An earlier step may have left some columns hidden; showing all of them makes the column
      // numbers agree with those in the README.
      g->ShowAllLanguages();
      EXPECT_EQ(g->VisibleLanguages(), "ENU,DEU,FRA,ITA,ESP,NLD,JPN");
      g->Verify(&list, -1, -1);
    }
    // The grids were checked one after another; sorting brings the findings into the order the
    // README lists them in.
    list.Sort();
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i) {
      const TMsgInfo* m = list.At(i);
      // The cast holds because the list is new and nothing but these grids has written to it.
      const auto* g = static_cast<const TStringGridLng*>(m->Obj);
      EXPECT_TRUE(m->Msg.endsWith(kLocate));
      lines << QStringLiteral("%1:%2:%3: %4")
                   .arg(QFileInfo(g->FileName()).fileName())
                   .arg(m->Info1)
                   .arg(m->Info2)
                   .arg(m->Msg.section(QLatin1Char('\r'), 0, 0));
    }
    return lines;
  }

  // The findings the README of the demo lists under "Expected check results".
  static QStringList readmeFindings() {
    QFile f(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo/README.md"));
    // Gives an empty list on failure. The tests that ask for a minimum number of lines would
    // notice, so that two empty lists cannot pass as a match.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype section = text.indexOf(QLatin1String("## Expected check results"));
    const qsizetype open = text.indexOf(QLatin1String("```"), section);
    const qsizetype close = text.indexOf(QLatin1String("```"), open + 3);
    // Tested after all three searches: without the heading or the opening fence, the later
    // searches still return some position, which is discarded here.
    if (section < 0 || open < 0 || close < 0) return {};
    QStringList lines = text.mid(open + 3, close - open - 3).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.trimmed();
    // Lines of blanks become empty only by trimming, after the split has already dropped the empty
    // ones.
    lines.removeAll(QString());
    return lines;
  }

  std::vector<std::unique_ptr<TStringGridLng>> Grids;
};

TEST_F(DemoCheckTest, FindingsWithComputedStatesMatchTheReadme) {
  load();
  ASSERT_EQ(Grids.size(), 5u);
  // Loading tells just empty texts from the others, so the placeholder and link findings need the
  // states computed first.
  for (auto& g : Grids) RecomputeCaptionStates(*g->Language());
  const QStringList expected = readmeFindings();
  ASSERT_GT(expected.size(), 30);
  EXPECT_EQ(check().join('\n'), expected.join('\n'));
}

// The editor's check: the states of the shown languages are computed first.
TEST_F(DemoCheckTest, StatesRecomputedByTheGridGiveTheReadmeFindings) {
  load();
  ASSERT_EQ(Grids.size(), 5u);
  // Counts the caption records of the five files, to show that recomputing states does not create
  // one for a language an item lacks.
  auto records = [&] {
    int n = 0;
    for (auto& g : Grids)
      for (int i = 0; i < g->Language()->ItemCount(); ++i) n += g->Language()->Item(i)->Captions().Count();
    return n;
  };
  const int before = records();
  // Italian shown alone: the other languages keep the states loading gave them.
  for (auto& g : Grids) {
    g->ShowLanguages(QStringLiteral("ENU,ITA"));
    g->RecomputeStates();
  }
  const TLangItem* documents = Grids[1]->Language()->FindItem(QStringLiteral("*slngStatusDocuments"));
  EXPECT_EQ(documents->PeekCaptionState(QStringLiteral("ITA")), icFormatError);
  const TLangItem* notFound = Grids[3]->Language()->FindItem(QStringLiteral("*slngErrFileNotFound"));
  // This German text keeps the icValid that loading gave it, because DEU was hidden when the
  // states were computed.
  EXPECT_EQ(notFound->PeekCaptionState(QStringLiteral("DEU")), icValid) << "not shown, not recomputed";

  for (auto& g : Grids) {
    g->ShowLanguages(QStringLiteral("ENU,DEU,FRA,ITA,ESP,NLD,JPN"));
    g->RecomputeStates();
    // Computing states is not an edit and must not make the editor ask for saving.
    EXPECT_FALSE(g->Modified());
  }
  EXPECT_EQ(records(), before) << "no record is created";
  // check() does not compute states itself, so the findings rest on those the loop above has set.
  EXPECT_EQ(check().join('\n'), readmeFindings().join('\n'));
}

TEST_F(DemoCheckTest, RightAfterLoadingOnlyEmptinessIsKnown) {
  load();
  ASSERT_EQ(Grids.size(), 5u);
  // What the README says a check of the states as loading leaves them reports
  // (korvex-lng check --as-loaded): no state findings, and "_empty_" (faults
  // 13 and 19) is not yet empty.
  QStringList expected;
  for (const QString& line : readmeFindings()) {
    // These three kinds come from the caption states, which are not computed here. The colon after
    // the number keeps the match to the finding's own number.
    if (line.contains("#102:") || line.contains("#103:") || line.contains("#302:")) continue;
    // The row numbers are those of the two "_empty_" texts in the demo files, so they have to
    // follow when items are added or removed above them.
    if (line.contains("#101:") && (line.startsWith("dialogs.lng:74:") || line.startsWith("tools.lng:31:"))) continue;
    expected << line;
  }
  // Guards against a README that could not be read or a filter that drops too much.
  ASSERT_GT(expected.size(), 15);
  EXPECT_EQ(check().join('\n'), expected.join('\n'));
}

}  // namespace
