// The editing commands of the main window on copies of the demo project: which
// commands are offered in which state, the languages shown, deleting and
// completing languages across the files, the item commands, reference tags
// and the items clipboard between files, each read back from the saved files.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <optional>

#include "editcmdtest.h"
#include "language/languagesmanager.h"
#include "support/settings.h"

namespace {

using EditCommandsTest = EditCommandsFixture;

// One letter per state: E enabled, d shown but disabled, h hidden.
struct TRuleRow {
  // A member pointer, because the table is built before any window is started; the loop applies it
  // to the actions of the form then running.
  QAction* TMainActions::*Action;
  // Character s belongs to states[s], so every string needs as many letters as there are states,
  // in the same order.
  const char* States;
};

// Each state gets a fresh project with a single file, then every row of the rule table is checked
// against that one window.
TEST_F(EditCommandsTest, CommandsFollowModeFileAndFocus) {
  const struct {
    const char* Name;
    QStringList Args;
    QString File;
    // CloseAll closes the tabs after the start to reach the state without a file; Modify changes
    // the title so that there is something to save.
    bool CloseAll, Modify;
  } states[] = {
      {"master, no file", {QStringLiteral("-m:m")}, QStringLiteral("main.lng"), true, false},
      {"master, modified file", {QStringLiteral("-m:m")}, QStringLiteral("main.lng"), false, true},
      {"master, read-only tab", {QStringLiteral("-m:m")}, QStringLiteral("dup.lng"), false, false},
      {"internal", {QStringLiteral("-m:i")}, QStringLiteral("main.lng"), false, false},
      {"neither", {}, QStringLiteral("main.lng"), false, false},
  };
  using A = TMainActions;
  // Reading example: ActFileSave with "dEddd" is shown in all five states but enabled only in the
  // second, where the file was modified. ActFileOpen with "EEEhh" is enabled in the three master
  // states and hidden in the other two.
  const TRuleRow rows[] = {
      {&A::ActFileSave, "dEddd"},         {&A::ActFileOpen, "EEEhh"},
      {&A::ActFileSaveAs, "hEdhh"},       {&A::ActFileClose, "hEEhh"},
      {&A::ActFileCloseAll, "hEEhh"},     {&A::ActEditReload, "dEEEE"},
      {&A::ActFileExportExcel, "dEEEE"},  {&A::ActEditVerifyRef, "dEdEE"},
      {&A::ActFileExportPas, "dEEhh"},    {&A::ActEditAddMissingLang, "dEEhh"},
      {&A::ActEditSelCopy, "dEEhh"},      {&A::ActEditSelIns, "dddhh"},
      {&A::ActCtxGrdEditItem, "hEdhh"},   {&A::ActCtxGrdInsItem, "hEdhh"},
      {&A::ActCtxGrdInsComment, "hEdhh"}, {&A::ActCtxGrdDelItem, "hEdhh"},
      {&A::ActCtxTitle, "hEdhh"},         {&A::ActCtxMoveUp, "hEdhh"},
      {&A::ActCtxMoveDown, "hEdhh"},      {&A::ActCtxConfirmItem, "dEdEE"},
      {&A::ActCtxRevokeItem, "dEdEE"},    {&A::ActCtxGrdCopy, "dEEEE"},
      {&A::ActCtxGrdPaste, "dEdEE"},      {&A::ActCtxGrdCut, "dEdEE"},
      {&A::ActCtxRefTagPrevRef, "dEdEE"}, {&A::ActCtxRefTagPrevShRef, "dEdEE"},
      {&A::ActEditDelLanguage, "EEEEE"},  {&A::ActEditFindNextConfirm, "EEEEE"},
      {&A::ActCtxGrdSizeAll, "EEEEE"},    {&A::ActEditVerify, "EEEEE"},
  };
  for (std::size_t s = 0; s < std::size(states); ++s) {
    const auto& state = states[s];
    SCOPED_TRACE(state.Name);
    renewDemo();
    // Written for every state, but it becomes a tab only where the project lists it, which is the
    // read-only state.
    write(QStringLiteral("dup.lng"), readInPartFile());
    writeProject({state.File});
    ASSERT_TRUE(start(state.Args));
    if (state.CloseAll) form()->ActFileCloseAllExecute();
    // After CloseAll there is no tab, so no cell is chosen and the commands are judged without a
    // grid.
    if (TTabLanguage* tab = form()->GetTab()) {
      // An item with an item above it, in the first translated language.
      tab->GridView()->SetCurrentCell(2, qMin(5, tab->Grid().RowCount() - 1));
      if (state.Modify) tab->SetTitle(QStringLiteral("Changed"));
      focusGrid();
    }
    // Brings the actions up to date at once, so that the checks below need not wait for the window
    // to do it.
    form()->UpdateActionStates();
    const TMainActions& actions = form()->Actions();
    for (const TRuleRow& row : rows) {
      QAction* action = actions.*row.Action;
      const char expected = row.States[s];
      // The two checks together tell the letters apart: E must be enabled and visible, d only
      // visible, h neither.
      EXPECT_EQ(action->isEnabled(), expected == 'E') << action->objectName().toStdString();
      EXPECT_EQ(action->isVisible(), expected != 'h') << action->objectName().toStdString();
    }
  }
}

TEST_F(EditCommandsTest, EnablingFollowsTheCurrentCellAndF5Confirms) {
  ASSERT_TRUE(start({QStringLiteral("-m:m")}));
  TLngGridView* view = form()->GetGrid();
  view->SetCurrentCell(0, 5);
  focusGrid();
  form()->UpdateActionStates();
  QAction* confirm = form()->Actions().ActCtxConfirmItem;
  ASSERT_FALSE(confirm->isEnabled()) << "the item name column alone cannot be confirmed";
  TLangItem* item = view->Grid().RowItem(5);
  // Takes the confirmation away first; otherwise the check after F5 could pass without F5 having
  // done anything.
  item->SetCaptionConfirmed(QStringLiteral("DEU"), false);
  // Moving to the German column enables the command without any change of focus.
  QTest::keyClick(view, Qt::Key_Right);
  // Two steps are needed, from the name column 0 over column 1 to the German column 2.
  QTest::keyClick(view, Qt::Key_Right);
  ASSERT_EQ(view->Grid().Col(), 2);
  // UpdateActionStates is deliberately not called here: the window has to notice the new cell by
  // itself, within two seconds of running events.
  EXPECT_TRUE(QTest::qWaitFor([&]() { return confirm->isEnabled(); }, 2000));
  QTest::keyClick(view, Qt::Key_F5);
  EXPECT_TRUE(item->PeekCaptionConfirmed(QStringLiteral("DEU")));
  // Confirming also moves on, from row 5 to row 6, so repeated F5 works down the column.
  EXPECT_EQ(view->Grid().Row(), 6);
  EXPECT_TRUE(QTest::qWaitFor([&]() { return form()->Actions().ActFileSave->isEnabled(); }, 2000));
}

// Each case stores a setting, answers the selection dialog and compares the preset checks and the
// setting stored afterwards. The main language ENU is not offered but leads every stored list.
TEST_F(EditCommandsTest, LanguageSelectionTakesEveryValidLanguageAndWholeCodes) {
  const QStringList forty = QStringLiteral(
                                "DEU,FRA,ITA,ESP,NLD,JPN,PTB,PTG,SVE,NOR,DAN,FIN,PLK,CSY,HUN,TRK,RUS,ELL,ARA,HEB,"
                                "CHS,CHT,KOR,THA,VIT,IND,MSL,UKR,ROM,BGR,HRV,SKY,SLV,ETI,LVI,LTH,SRL,CAT,EUQ,ISL")
                                .split(QLatin1Char(','));
  const QList<bool> allForty(40, true);
  const struct {
    const char* Name;
    QStringList Valid;
    QString Setting;
    // One flag for each valid language after the first. With ENU, DEU, FRA valid and "ENU,DEU"
    // stored, the flags are {true, false}. EN and NU stay unchecked for "ENU,DEU" although both
    // are contained in ENU, because whole codes are compared.
    QList<bool> PreChecked;
    // No value stands for Cancel, in which case SelectShownLanguages must return false and leave
    // the setting alone.
    std::optional<QList<bool>> Answer;
    QString Result;  // the stored setting afterwards
  } cases[] = {
      {"ENU,DEU pre-checks DEU only",
       {"ENU", "DEU", "FRA"},
       "ENU,DEU",
       {true, false},
       QList<bool>{true, false},
       "ENU,DEU"},
      {"a code inside another is not shown",
       {"ENU", "EN", "NU", "DEU"},
       "ENU,DEU",
       {false, false, true},
       QList<bool>{true, false, true},
       "ENU,EN,DEU"},
      {"codes in any letter case",
       {"ENU", "DEU", "FRA"},
       "enu, fra",
       {false, true},
       QList<bool>{false, true},
       "ENU,FRA"},
      {"forty languages beside the main one", QStringList{"ENU"} + forty, "ENU," + forty.join(','), allForty, allForty,
       "ENU," + forty.join(',')},
      {"Cancel keeps the setting", {"ENU", "DEU", "FRA"}, "ENU,FRA", {false, true}, std::nullopt, "ENU,FRA"},
  };
  TMainForm form;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LanguagesManager().SetValidLanguages(c.Valid);
    WriteAppString(QString(), QStringLiteral("Language"), c.Setting);
    // One form and one prompt serve all cases, so the record is emptied to count only this case's
    // dialog.
    prompt().Asked.clear();
    prompt().CheckAnswers.push_back(c.Answer);
    QString list;
    EXPECT_EQ(form.SelectShownLanguages(list), c.Answer.has_value());
    ASSERT_EQ(prompt().Asked.size(), 1u);
    const auto& asked = prompt().Asked[0];
    EXPECT_EQ(asked.Caption, QStringLiteral("Language selection"));
    EXPECT_EQ(asked.Items.size(), c.Valid.size() - 1);
    EXPECT_EQ(asked.Checked, c.PreChecked);
    // An accepted answer is written back in normal form: "enu, fra" becomes "ENU,FRA", without the
    // blank and in capitals.
    EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("Language"), QString()), c.Result);
    if (c.Answer) {
      EXPECT_EQ(list, c.Result);
    }
  }
}

// The language is chosen once, then each file is confirmed separately. Every case checks the
// questions in order, the page left active and the languages in the saved files.
TEST_F(EditCommandsTest, DeleteLanguageAsksForEveryFileThatHasIt) {
  enum TChoice { chCancel, chMain, chNld };
  const struct {
    const char* Name;
    TChoice Choice;
    // Used up one per question. In the long case No declines the first question about main, and
    // the walk then starts with main again: Yes, No for dialogs, Yes for messages, Cancel at
    // tools.
    std::deque<TModalResult> Answers;
    QStringList Asked;  // files named in the questions, in order
    // Cancel ends the walk but does not undo it: main and messages have already lost NLD when
    // tools is cancelled.
    QStringList Lost;   // files without NLD afterwards
    // The walk activates the file it asks about, so cancelling at tools leaves page 3 in front.
    int Page;           // the page active at the end
  } cases[] = {
      {"Cancel the choice", chCancel, {}, {}, {}, 0},
      {"the main language", chMain, {}, {}, {}, 0},
      {"Cancel at once", chNld, {mrCancel}, {"main"}, {}, 0},
      {"No, then the walk until Cancel",
       chNld,
       {mrNo, mrYes, mrNo, mrYes, mrCancel},
       {"main", "main", "dialogs", "messages", "tools"},
       {"main", "messages"},
       3},
      {"Yes everywhere",
       chNld,
       {mrYes, mrYes, mrYes, mrYes},
       {"main", "dialogs", "messages", "tools"},
       {"main", "dialogs", "messages", "tools"},
       3},
  };
  const QStringList files = {"main", "dialogs", "messages", "tools"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    renewDemo();
    ASSERT_TRUE(start({QStringLiteral("-m:m")}));
    // The page numbers in the cases rely on this tab order.
    ASSERT_EQ(form()->FileList(), files);
    const TLanguage* main = form()->GetTab(0)->Grid().Language();
    const int nld = main->LanguageToIndex(QStringLiteral("NLD"));
    // Index 0 is the main language, which cannot be deleted, so NLD has to come after it.
    ASSERT_GT(nld, 0);
    const QStringList display = main->GetLanguagesDisplayArray(true);  // before the command changes it
    prompt().Asked.clear();
    prompt().Messages.clear();
    prompt().RadioAnswers.push_back(c.Choice == chCancel ? std::nullopt
                                                         : std::optional<int>(c.Choice == chMain ? 0 : nld));
    prompt().Answers = c.Answers;
    form()->Actions().ActEditDelLanguage->trigger();

    ASSERT_EQ(prompt().Asked.size(), 1u);
    EXPECT_EQ(prompt().Asked[0].Caption, QStringLiteral("File: ") + path(QStringLiteral("main.lng")));
    EXPECT_EQ(prompt().Asked[0].Prompt, QStringLiteral("Select language to delete:"));
    EXPECT_EQ(prompt().Asked[0].Items, display);
    EXPECT_EQ(prompt().Asked[0].Index, display.size() - 1) << "the last language comes preselected";
    QStringList expected;
    // Choosing the main language gives only this message; no file is asked about, as c.Asked is
    // empty there.
    if (c.Choice == chMain) expected.append(QStringLiteral("You can't delete the main language!"));
    for (const QString& file : c.Asked)
      expected.append(QStringLiteral("Are you sure you want to delete language %1 out of file %2?")
                          .arg(display.value(nld), path(file + QStringLiteral(".lng"))));
    EXPECT_EQ(prompt().Messages, expected);
    EXPECT_EQ(form()->ActivePage(), c.Page);

    // Saved and loaded again, so that the check sees the files and not just the open tabs. It runs
    // after the cancelled cases too, where NLD must still be in every file.
    form()->ActFileSaveAllExecute();
    for (const QString& file : files)
      EXPECT_EQ(load(file + QStringLiteral(".lng"))->LanguageToIndex(QStringLiteral("NLD")) < 0, c.Lost.contains(file))
          << file.toStdString();
  }
}

TEST_F(EditCommandsTest, LanguagesGoOnlyIntoFilesThatCanTakeThem) {
  // Has only ENU and DEU, so the other five of the main file's seven languages have to be added to
  // it.
  const QByteArray small = LngText({QStringLiteral("<Item Name=\"S.One\"><Values><Val Lng=\"ENU\" Cap=\"One\"/>"
                                                   "<Val Lng=\"DEU\" Cap=\"Eins\"/></Values></Item>")},
                                   QStringLiteral("small"));
  write(QStringLiteral("small.lng"), small);
  write(QStringLiteral("dup.lng"), readInPartFile());
  writeProject({QStringLiteral("main.lng"), QStringLiteral("small.lng"), QStringLiteral("dup.lng")});
  ASSERT_TRUE(start({QStringLiteral("-m:m")}));
  const QStringList codes = form()->GetTab(0)->Grid().Language()->Languages();
  ASSERT_EQ(codes.size(), 7);

  // Adding the missing languages: the read-only file says why and stays as it was.
  prompt().Messages.clear();
  form()->Actions().ActEditAddMissingLang->trigger();
  ASSERT_EQ(prompt().Messages.size(), 1);
  EXPECT_TRUE(prompt().Messages[0].contains(path(QStringLiteral("dup.lng"))));
  EXPECT_TRUE(prompt().Messages[0].contains(QStringLiteral("read-only")));
  form()->ActFileSaveAllExecute();
  const auto saved = load(QStringLiteral("small.lng"));
  EXPECT_EQ(saved->Languages(), codes) << "the active file's languages in its order";
  TLangItem* one = saved->FindItem(QStringLiteral("S.One"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->PeekCaption(QStringLiteral("DEU"), false), QStringLiteral("Eins")) << "a language it had stays";
  // An added language starts with the ENU caption "One" and is left unconfirmed, so it still shows
  // up as work for a translator.
  EXPECT_EQ(one->PeekCaption(QStringLiteral("FRA"), false), QStringLiteral("One"));
  EXPECT_FALSE(one->PeekCaptionConfirmed(QStringLiteral("FRA")));
  EXPECT_EQ(readFile(path(QStringLiteral("dup.lng"))), readInPartFile());

  // Deleting DEU: main loses it, the read-only file is named with its reason, not asked.
  prompt().Messages.clear();
  prompt().RadioAnswers.push_back(codes.indexOf(QStringLiteral("DEU")));
  // Two answers for three files: main and small are asked about, while the read-only dup.lng only
  // produces a message.
  prompt().Answers = {mrYes, mrYes};
  // The command starts from the active page, so main is brought to the front to be asked about
  // first.
  form()->ActivatePage(0);
  form()->Actions().ActEditDelLanguage->trigger();
  // In order: the question for main, the question for small and the notice for dup.lng. The count
  // is asserted first because the entries are indexed below.
  ASSERT_EQ(prompt().Messages.size(), 3) << prompt().Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(prompt().Messages[1].startsWith(QStringLiteral("Are you sure")));
  EXPECT_TRUE(prompt().Messages[1].contains(path(QStringLiteral("small.lng"))));
  EXPECT_TRUE(prompt().Messages[2].contains(path(QStringLiteral("dup.lng"))));
  EXPECT_TRUE(prompt().Messages[2].contains(QStringLiteral("read-only")));
  form()->ActFileSaveAllExecute();
  EXPECT_LT(load(QStringLiteral("main.lng"))->LanguageToIndex(QStringLiteral("DEU")), 0);
  EXPECT_LT(load(QStringLiteral("small.lng"))->LanguageToIndex(QStringLiteral("DEU")), 0);
  // Compared byte for byte after Save All, so even an unchanged rewrite in another layout would be
  // noticed.
  EXPECT_EQ(readFile(path(QStringLiteral("dup.lng"))), readInPartFile());
}

TEST_F(EditCommandsTest, MenuKeyOpensTheGridMenuOverTheCurrentCell) {
  ASSERT_TRUE(start({QStringLiteral("-m:m")}));
  TLngGridView* view = form()->GetGrid();
  QMenu* menu = form()->Actions().PopCtxGrid;
  // Several rows, so that the menu is tried with the cursor rectangle at different places in the
  // grid.
  for (const int row : {2, 5, 12}) {
    SCOPED_TRACE(row);
    view->SetCurrentCell(2, row);
    focusGrid();
    // The event as the window sends it for the menu key: at the focus widget's cursor rectangle.
    const QPoint at = view->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, view->mapToGlobal(at));
    // sendEvent returns after the view has handled the event, so the menu can be checked at once.
    // This needs a menu that opens without blocking; one that waited for a choice would hold the
    // test here.
    QApplication::sendEvent(view, &event);
    EXPECT_TRUE(menu->isVisible());
    // Closed again so that the next row has to open the menu itself to pass.
    menu->hide();
  }
}

}  // namespace
