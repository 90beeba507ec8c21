// The item commands of the grid on the demo project: each step's answer, its
// effect on the open file and, at the end, the saved file; the title, the
// reference tags and the items clipboard between two tabs.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QTabWidget>
#include <functional>
#include <optional>

#include "editcmdtest.h"

namespace {

using ItemCommandsTest = EditCommandsFixture;

// The steps build on each other, so their order matters: "rename cancelled" is offered
// MainForm.Title because the step before it set that name. The list names follows the file by
// applying the change expected from each step.
TEST_F(ItemCommandsTest, ItemCommandsChangeTheFileAsAnswered) {
  ASSERT_TRUE(start({QStringLiteral("-m:m")}));
  TLngGridView* view = form()->GetGrid();
  // This refers to the grid's live language, so itemNames(lng) shows the file as it is after each
  // step.
  const TLanguage& lng = *view->Grid().Language();
  QStringList names = itemNames(lng);  // what the file should hold
  using A = TMainActions;
  // Grid rows count from 1 and list positions from 0, so row 2 is names[1]. A new field or comment
  // goes below the current row: inserting at row 4 gives position 4. By the time of "delete",
  // Window stands at position 1 and row 3 is MainForm.Title, which is removed. "move up" on row 6
  // then swaps MainForm.MnuRecent.Caption at position 4 with the item below it.
  const struct {
    const char* Name;
    int Row;
    QAction* A::*Action;
    std::optional<QString> Input;  // the answer to a text question
    TModalResult Answer;           // the answer to a message
    QString Asked;                 // "caption|prompt|value|max length" or the message shown
    std::function<void(QStringList&)> Change;
  } steps[] = {
      {"rename", 2, &A::ActCtxGrdEditItem, QStringLiteral("MainForm.Title"), mrOk,
       "Change|Enter value:|MainForm.Caption|0", [](QStringList& n) { n[1] = QStringLiteral("MainForm.Title"); }},
      {"rename cancelled", 2, &A::ActCtxGrdEditItem, std::nullopt, mrOk, "Change|Enter value:|MainForm.Title|0",
       nullptr},
      {"rename to an invalid name", 4, &A::ActCtxGrdEditItem, QStringLiteral(";bad"), mrOk, "Invalid ID!", nullptr},
      {"rename to a taken name", 4, &A::ActCtxGrdEditItem, QStringLiteral("MainForm.Title"), mrOk, "ID not unique!",
       nullptr},
      {"new field", 4, &A::ActCtxGrdInsItem, QStringLiteral("MainForm.MnuRecent.Caption"), mrOk,
       "New field|Enter field name:||60",
       [](QStringList& n) { n.insert(4, QStringLiteral("MainForm.MnuRecent.Caption")); }},
      {"new field cancelled", 4, &A::ActCtxGrdInsItem, std::nullopt, mrOk, "New field|Enter field name:||60", nullptr},
      {"new comment", 1, &A::ActCtxGrdInsComment, QStringLiteral("Window"), mrOk, "Insert|Enter comment:||60",
       [](QStringList& n) { n.insert(1, QStringLiteral("Window")); }},
      {"delete cancelled", 3, &A::ActCtxGrdDelItem, std::nullopt, mrCancel,
       "Do you really want to delete the current line(s)?", nullptr},
      {"delete", 3, &A::ActCtxGrdDelItem, std::nullopt, mrOk, "Do you really want to delete the current line(s)?",
       [](QStringList& n) { n.removeAt(2); }},
      {"move up", 6, &A::ActCtxMoveUp, std::nullopt, mrOk, "", [](QStringList& n) { n.swapItemsAt(5, 4); }},
      {"move down", 1, &A::ActCtxMoveDown, std::nullopt, mrOk, "", [](QStringList& n) { n.swapItemsAt(0, 1); }},
      {"move up at the top", 1, &A::ActCtxMoveUp, std::nullopt, mrOk, "", nullptr},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    view->SetCurrentCell(1, step.Row);
    // The action states are brought up to date after the cell has changed, as trigger() does
    // nothing on a disabled action.
    form()->UpdateActionStates();
    prompt().Asked.clear();
    prompt().Messages.clear();
    // An empty optional answers the text question with Cancel. Steps that ask for no text leave
    // their answer in the queue, so it is emptied after each step.
    prompt().InputAnswers.push_back(step.Input);
    prompt().Answers = {step.Answer};
    QAction* action = form()->Actions().*step.Action;
    // This holds for "move up at the top" too: the action stays enabled there and simply moves
    // nothing.
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    QString asked = prompt().Messages.join(QLatin1Char('|'));
    // A message outranks the question. Renaming to ";bad" first asks for the name and then reports
    // "Invalid ID!", and the report is what the step compares.
    if (!prompt().Asked.empty()) {
      const auto& a = prompt().Asked[0];
      asked = QStringLiteral("%1|%2|%3|%4").arg(a.Caption, a.Prompt, a.Value).arg(a.MaxLength);
      if (!prompt().Messages.isEmpty()) asked = prompt().Messages.join(QLatin1Char('|'));
    }
    prompt().InputAnswers.clear();
    EXPECT_EQ(asked, step.Asked);
    // A step without a change expects the file to be exactly as the step before left it.
    if (step.Change) step.Change(names);
    EXPECT_EQ(itemNames(lng), names);
  }
  form()->ActFileSaveExecute();
  const auto saved = load(QStringLiteral("main.lng"));
  EXPECT_EQ(itemNames(*saved), names);
  // Names alone do not tell a comment from a field, so the kind of both inserted items is checked
  // in the saved file.
  EXPECT_TRUE(saved->Item(int(names.indexOf(QStringLiteral("Window"))))->IsComment());
  EXPECT_FALSE(saved->FindItem(QStringLiteral("MainForm.MnuRecent.Caption"))->IsComment());
}

TEST_F(ItemCommandsTest, ItemLocatorListsTheItemsAsTheyAreWhenUsed) {
  ASSERT_TRUE(start({QStringLiteral("-m:m")}));
  TTabLanguage* tab = form()->GetTab();
  TLngGridView* view = tab->GridView();
  QComboBox* locator = tab->Locator();
  const QString added = QStringLiteral("MainForm.MnuRecent.Caption");
  ASSERT_EQ(locator->findText(added), -1);
  // The grid is changed directly, without the locator being used, so the locator's list is out of
  // date until the click below.
  view->SetCurrentCell(1, 3);
  view->InsertItemAtPos(added, false);
  // Row 2 holds MainForm.Caption; with column 0 current, ChangeCurrentItem changes the item's
  // name.
  view->SetCurrentCell(0, 2);
  view->ChangeCurrentItem(QStringLiteral("MainForm.Title"));

  // Clicking into the locator brings its list up to date and keeps what was typed.
  locator->setEditText(QStringLiteral("Main"));
  QTest::mouseClick(locator->lineEdit(), Qt::LeftButton);
  EXPECT_GE(locator->findText(added), 0);
  EXPECT_GE(locator->findText(QStringLiteral("MainForm.Title")), 0);
  EXPECT_EQ(locator->findText(QStringLiteral("MainForm.Caption")), -1) << "the old name is gone";
  EXPECT_EQ(locator->currentText(), QStringLiteral("Main"));
  // Return jumps to the item with the typed name, and the grid's current row must then hold the
  // item inserted above.
  locator->setEditText(added);
  QTest::keyClick(locator->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(view->Grid().RowItem(view->Grid().Row())->Name(), added);
}

TEST_F(ItemCommandsTest, TitleIsEditedByCommandOrDoubleClickInMasterModeOnly) {
  const struct {
    const char* Name;
    QStringList Args;
    std::optional<QString> Answer;
    bool Asked;
    QString Title;  // saved afterwards
  } cases[] = {
      {"master",
       {QStringLiteral("-m:m")},
       QStringLiteral("Main window of the demo"),
       true,
       QStringLiteral("Main window of the demo")},
      {"master, Cancel", {QStringLiteral("-m:m")}, std::nullopt, true, QStringLiteral("Main window")},
      {"not master", {}, QStringLiteral("Never asked"), false, QStringLiteral("Main window")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The first case saves a new title. Without a fresh demo the next one would not start from
    // "Main window".
    renewDemo();
    ASSERT_TRUE(start(c.Args));
    TTabLanguage* tab = form()->GetTab();
    prompt().Asked.clear();
    // The answer is queued even where no question may come; outside master mode the double click
    // must leave it unused.
    prompt().InputAnswers.push_back(c.Answer);
    QTest::mouseDClick(tab->TitleLabel(), Qt::LeftButton);
    // The checks below read Asked[0], so a wrong count has to end the test here.
    ASSERT_EQ(prompt().Asked.size(), c.Asked ? 1u : 0u);
    if (c.Asked) {
      EXPECT_EQ(prompt().Asked[0].Caption, QStringLiteral("Title"));
      EXPECT_EQ(prompt().Asked[0].Prompt, QStringLiteral("New title:"));
      EXPECT_EQ(prompt().Asked[0].Value, QStringLiteral("Main window"));
      EXPECT_EQ(prompt().Asked[0].MaxLength, 60);
    }
    EXPECT_EQ(tab->TitleLabel()->text(), c.Title);
    // Cancel must leave the tab unmodified, not just show the old title.
    EXPECT_EQ(tab->Modified(), c.Title != QStringLiteral("Main window"));
    tab->SaveToFile();
    EXPECT_EQ(load(QStringLiteral("main.lng"))->Header().Value(QStringLiteral("Title:")), c.Title);
  }
}

TEST_F(ItemCommandsTest, ReferenceTagsReferToTheItemAboveBelowTheFirstItemRow) {
  // Builds an item whose German text is "x", so a row that got no tag can be told by its "x".
  auto item = [](const char* AName, const char* AEnglish) {
    return QStringLiteral(
               "<Item Name=\"%1\"><Values><Val Lng=\"ENU\" Cap=\"%2\"/><Val Lng=\"DEU\" Cap=\"x\"/>"
               "</Values></Item>")
        .arg(QLatin1String(AName), QLatin1String(AEnglish));
  };
  // The rows are 1 A.One, 2 A.Two, 3 the comment Section, 4 A.Three, 5 A.Four and 6 A.Five. Row 5
  // therefore refers to A.Three and row 6 to A.Four, while rows 2 and 4 get no tag.
  write(QStringLiteral("refs.lng"),
        LngText({item("A.One", "One"), item("A.Two", "Two"), QStringLiteral("<Item Name=\"Section\"/>"),
                 item("A.Three", "Three"), item("A.Four", "Four"), item("A.Five", "Five")},
                QStringLiteral("refs")));
  writeProject({QStringLiteral("refs.lng")});
  ASSERT_TRUE(start());
  TLngGridView* view = form()->GetGrid();
  const struct {
    int Row;
    bool ShRef;
    QString German;  // saved afterwards
  } cases[] = {
      {2, false, "x"},               // the row above is the first item row
      {4, false, "x"},               // the row above is a comment
      {5, false, "!$!Ref!A.Three"},  //
      {6, true, "!$!ShRef!A.Four"},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Row);
    // Column 2 is the German text in this file, which is why the DEU captions are compared after
    // saving.
    view->SetCurrentCell(2, c.Row);
    form()->ActCtxRefTagPrevRefExecute(c.ShRef);
  }
  form()->ActFileSaveExecute();
  const auto saved = load(QStringLiteral("refs.lng"));
  // Items count from 0 and rows from 1, so row 5 is item 4.
  for (const auto& c : cases)
    EXPECT_EQ(saved->Item(c.Row - 1)->PeekCaption(QStringLiteral("DEU"), false), c.German) << c.Row;
}

TEST_F(ItemCommandsTest, CopiedItemsGoIntoAnotherFile) {
  ASSERT_TRUE(start({QStringLiteral("-m:m")}));
  const TMainActions& A = form()->Actions();
  TLngGridView* main = form()->GetGrid(0);
  focusGrid();
  form()->UpdateActionStates();
  EXPECT_FALSE(A.ActEditSelIns->isEnabled()) << "nothing copied yet";
  // Rows 4 and 5 of main: File and New.
  main->SetCurrentCell(0, 4);
  // Shift with Down extends the selection from row 4 to row 5.
  QTest::keyClick(main, Qt::Key_Down, Qt::ShiftModifier);
  // The names are taken from the source grid now, because the target's expected list is built from
  // them after the page change.
  const QStringList copied = {main->Grid().RowItem(4)->Name(), main->Grid().RowItem(5)->Name()};
  A.ActEditSelCopy->trigger();

  const int tools = form()->IndexOfFile(QStringLiteral("tools"));
  form()->ActivatePage(tools);
  // Without an index GetGrid() returns the grid of the active page, so the page has to be switched
  // first.
  TLngGridView* target = form()->GetGrid();
  target->SetCurrentCell(1, 2);
  QStringList names = itemNames(*target->Grid().Language());
  form()->UpdateActionStates();
  ASSERT_TRUE(A.ActEditSelIns->isEnabled());
  // The messages are cleared before the first insertion and not again before the second. The exact
  // comparison below thus also shows that the first one reported nothing.
  prompt().Messages.clear();
  A.ActEditSelIns->trigger();
  // Copied items go in above the current row 2, at position 1, unlike a new field, which goes
  // below. Inserting the second name first leaves the two in their copied order.
  names.insert(1, copied[1]);
  names.insert(1, copied[0]);
  EXPECT_EQ(itemNames(*target->Grid().Language()), names);
  // A second time every item is there already: each is named, nothing goes in.
  A.ActEditSelIns->trigger();
  EXPECT_EQ(prompt().Messages, (QStringList{QStringLiteral("Item %1 already exists! Ignored.").arg(copied[0]),
                                            QStringLiteral("Item %1 already exists! Ignored.").arg(copied[1])}));
  EXPECT_EQ(itemNames(*target->Grid().Language()), names);

  form()->ActFileSaveAllExecute();
  const auto saved = load(QStringLiteral("tools.lng"));
  EXPECT_EQ(itemNames(*saved), names);
  const auto source = load(QStringLiteral("main.lng"));
  // Matching names would not show whether the texts came along, so the captions in three languages
  // are compared with those of the source file.
  for (const QString& name : copied)
    for (const QString& code : {QStringLiteral("ENU"), QStringLiteral("DEU"), QStringLiteral("JPN")})
      EXPECT_EQ(saved->FindItem(name)->PeekCaption(code, false), source->FindItem(name)->PeekCaption(code, false));
}

TEST_F(ItemCommandsTest, EvaluatingReferenceTagsReachesEveryGridAndNewTabs) {
  ASSERT_TRUE(start());
  QAction* evaluate = form()->Actions().ActCtxRefTagEvaluate;
  // Both states are set in turn, so a grid that ignores the command fails in one of them.
  for (const bool on : {false, true}) {
    evaluate->setChecked(on);
    for (int i = 0; i < form()->PageCount(); ++i) EXPECT_EQ(form()->GetGrid(i)->Grid().EvaluateRef, on) << i;
  }
  evaluate->setChecked(false);
  form()->ActFileCloseAllExecute();
  renewDemo();
  // The arguments are set before the second main form is created, so that it starts in master
  // mode.
  SetCmdLineArguments({QStringLiteral("-m:m")});
  TMainForm master;
  // The command is switched off before any file is open; the tab opened afterwards has to take
  // over that state.
  master.Actions().ActCtxRefTagEvaluate->setChecked(false);
  prompt().FileAnswers.push_back({path(QStringLiteral("tools.lng"))});
  master.ActFileOpenExecute();
  ASSERT_EQ(master.PageCount(), 1);
  EXPECT_FALSE(master.GetGrid()->Grid().EvaluateRef) << "a new tab takes the command's state";
  ResetCmdLineArguments();
}

TEST_F(ItemCommandsTest, TranslatedReferencesAreCheckedInTheChosenFiles) {
  // The English text of A.Ref refers to A.Open, and its German text repeats the German text of
  // A.Open. That makes it a candidate for the tag, and accepting the question puts the tag in
  // place of the German text.
  const QByteArray refs =
      LngText({QStringLiteral("<Item Name=\"A.Open\"><Values><Val Lng=\"ENU\" Cap=\"Open\"/>"
                              "<Val Lng=\"DEU\" Cap=\"\u00D6ffnen\"/></Values></Item>"),
               QStringLiteral("<Item Name=\"A.Ref\"><Values><Val Lng=\"ENU\" Cap=\"!$!Ref!A.Open\"/>"
                              "<Val Lng=\"DEU\" Cap=\"\u00D6ffnen\"/></Values></Item>")},
              QStringLiteral("refs"));
  const QString tag = QStringLiteral("!$!Ref!A.Open");
  // Scope is the index chosen in the list: 0 for the current file, 1 for all files, empty for
  // Cancel. Both files hold one candidate each, so two times Yes takes two questions, while No to
  // all ends after the first and leaves both files alone.
  const struct {
    const char* Name;
    std::optional<int> Scope;
    std::deque<TModalResult> Answers;
    int Questions;
    bool FirstTagged, SecondTagged;
  } cases[] = {
      {"Cancel", std::nullopt, {}, 0, false, false},
      {"current file, Yes", 0, {mrYes}, 1, true, false},
      {"all files, Yes twice", 1, {mrYes, mrYes}, 2, true, true},
      {"all files, No to all stops", 1, {mrNoToAll}, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Earlier cases save tags into the files, so each case writes them anew.
    renewDemo();
    write(QStringLiteral("one.lng"), refs);
    write(QStringLiteral("two.lng"), refs);
    writeProject({QStringLiteral("one.lng"), QStringLiteral("two.lng")});
    ASSERT_TRUE(start());
    prompt().Asked.clear();
    prompt().Messages.clear();
    prompt().RadioAnswers.push_back(c.Scope);
    prompt().Answers = c.Answers;
    form()->Actions().ActEditVerifyRef->trigger();
    ASSERT_EQ(prompt().Asked.size(), 1u);
    EXPECT_EQ(prompt().Asked[0].Caption, QStringLiteral("Please select"));
    EXPECT_EQ(prompt().Asked[0].Prompt, QStringLiteral("Select files to check:"));
    EXPECT_EQ(prompt().Asked[0].Items, (QStringList{QStringLiteral("Current file"), QStringLiteral("All files")}));
    EXPECT_EQ(prompt().Asked[0].Index, 0);
    // Each candidate produces one message; a count that is too high would mean that Cancel or No
    // to all did not stop the check.
    EXPECT_EQ(prompt().Messages.size(), c.Questions);
    form()->ActFileSaveAllExecute();
    // Both sides are truth values: the German text must be the tag exactly where the case expects
    // it, and must not be the tag elsewhere.
    EXPECT_EQ(
        load(QStringLiteral("one.lng"))->FindItem(QStringLiteral("A.Ref"))->PeekCaption(QStringLiteral("DEU"), false) ==
            tag,
        c.FirstTagged);
    EXPECT_EQ(
        load(QStringLiteral("two.lng"))->FindItem(QStringLiteral("A.Ref"))->PeekCaption(QStringLiteral("DEU"), false) ==
            tag,
        c.SecondTagged);
  }
}

}  // namespace
