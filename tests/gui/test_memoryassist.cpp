// The translation memory in the editor: the suggestions panel follows the
// current cell, Ctrl+1 ... Ctrl+9 put a suggestion in as one undo step, a save
// fills the memory, a changed English shows what changed, "Pre-translate..."
// fills a language as one undo step, and an unreachable server gives way to
// the local memory.

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <optional>
#include <QHelpEvent>
#include <QToolTip>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUndoStack>

#include "app/memoryassist.h"
#include "dialogs/messagespanel.h"
#include "grid/msglist.h"
#include "editcmdtest.h"
#include "grid/stringgridlng.h"
#include "memory/memoryfill.h"
#include "support/settings.h"

namespace {

class MemoryAssistTest : public EditCommandsFixture {
protected:
  // The editor on the demo project with a memory of the test's own.
  bool startWithMemory(const QString& ALocation = QString()) {
    return start({QStringLiteral("-memory:") + (ALocation.isEmpty() ? memoryFile() : ALocation)});
  }
  QString memoryFile() const { return path(QStringLiteral("memory.sqlite")); }
  TMemoryAssist* assist() const { return form()->findChild<TMemoryAssist*>(); }
  TStringGridLng& grid() const { return form()->GetTab()->Grid(); }
  // The first row whose English has at least four words, and its English.
  int longRow(QString& AEnglish) const {
    for (int row = 1; row < grid().RowCount(); ++row) {
      TLangItem* item = grid().RowItem(row);
      if (item->IsComment() || IsReferenceTag(item->PeekCaption(ReferenceLanguage(), false))) continue;
      AEnglish = item->PeekCaption(ReferenceLanguage(), true);
      if (AEnglish.count(QLatin1Char(' ')) >= 3) return row;
    }
    return -1;
  }
  // A new item with the English of "Save" in the File menu and ADeu as its
  // German (the menu's own German differs); nullptr when the demo lacks the menu.
  TLangItem* addSaveCopy(const QString& ADeu) {
    TStringGridLng& g = grid();
    TLangItem* first = nullptr;
    for (int row = 1; row < g.RowCount() && !first; ++row)
      if (g.RowItem(row)->Name() == QStringLiteral("MainForm.MnuFileSave.Caption")) first = g.RowItem(row);
    if (!first) return nullptr;
    TLangItem* copy = g.AddItem(QStringLiteral("Extra.Save"), false, g.RowCount() - 1, true);
    copy->SetCaption(QStringLiteral("ENU"), first->PeekCaption(QStringLiteral("ENU"), true));
    copy->SetCaption(QStringLiteral("DEU"), ADeu);
    g.RebuildGrid();
    return copy;
  }
  // Makes (ACol, ARow) current and waits for the panel to show its suggestions.
  void moveTo(int ACol, int ARow) {
    QSignalSpy shown(assist(), &TMemoryAssist::suggestionsShown);
    form()->GetGrid()->SetCurrentCell(ACol, ARow);
    ASSERT_TRUE(shown.wait(5000));
  }
};

}  // namespace

TEST_F(MemoryAssistTest, SuggestionsFollowTheCellAndCtrlDigitPutsOneInAsOneUndoStep) {
  ASSERT_TRUE(startWithMemory());
  QString english;
  const int row = longRow(english);
  ASSERT_GT(row, 0);
  QStringList words = english.split(QLatin1Char(' '));
  words.last() = QStringLiteral("zqx");
  {
    TMemoryStore* store = assist()->Store();
    ASSERT_NE(store, nullptr) << assist()->StoreMessage().toStdString();
    ASSERT_TRUE(store->Add({{english, QStringLiteral("DEU"), QStringLiteral("Aus dem Gedächtnis"), QStringLiteral("other"),
                             QStringLiteral("X.Caption"), 5, 1},
                            {words.join(QLatin1Char(' ')), QStringLiteral("DEU"), QStringLiteral("Beinahe"),
                             QStringLiteral("other"), QStringLiteral("Y.Caption"), 5, 1}}));
  }
  const int deu = grid().LanguageToColumn(QStringLiteral("DEU"));
  ASSERT_GT(deu, 0);
  moveTo(deu, row);
  const auto& list = assist()->Suggestions();
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].Score, 100);
  EXPECT_EQ(list[0].Translation, QStringLiteral("Aus dem Gedächtnis"));
  auto fuzzy = std::find_if(list.begin(), list.end(), [](const TMemorySuggestion& s) { return s.Translation == QStringLiteral("Beinahe"); });
  ASSERT_NE(fuzzy, list.end());
  EXPECT_LT(fuzzy->Score, 100);
  EXPECT_GE(fuzzy->Score, 70);
  const QString html = assist()->PanelView()->toHtml();
  EXPECT_TRUE(html.contains(QStringLiteral("Ctrl+1")));
  EXPECT_TRUE(html.contains(QStringLiteral("zqx"))) << "the differing word is shown marked";

  TLangItem* item = grid().RowItem(row);
  const QString before = item->PeekCaption(QStringLiteral("DEU"), false);
  const bool beforeConfirmed = item->PeekCaptionConfirmed(QStringLiteral("DEU"));
  const int steps = form()->GetGrid()->UndoStack()->count();
  form()->findChild<QAction*>(QStringLiteral("ActMemorySuggestion1"))->trigger();
  EXPECT_EQ(item->PeekCaption(QStringLiteral("DEU"), false), QStringLiteral("Aus dem Gedächtnis"));
  EXPECT_TRUE(item->PeekCaptionConfirmed(QStringLiteral("DEU")));
  EXPECT_EQ(form()->GetGrid()->UndoStack()->count(), steps + 1);
  EXPECT_TRUE(form()->GetTab()->Modified());
  // The fuzzy one goes in unconfirmed.
  moveTo(deu, row);
  const int index = int(std::find_if(assist()->Suggestions().begin(), assist()->Suggestions().end(),
                                     [](const TMemorySuggestion& s) { return s.Translation == QStringLiteral("Beinahe"); }) -
                        assist()->Suggestions().begin());
  form()->findChild<QAction*>(QStringLiteral("ActMemorySuggestion%1").arg(index + 1))->trigger();
  EXPECT_EQ(item->PeekCaption(QStringLiteral("DEU"), false), QStringLiteral("Beinahe"));
  EXPECT_FALSE(item->PeekCaptionConfirmed(QStringLiteral("DEU")));
  form()->GetGrid()->Undo();
  form()->GetGrid()->Undo();
  EXPECT_EQ(item->PeekCaption(QStringLiteral("DEU"), false), before);
  EXPECT_EQ(item->PeekCaptionConfirmed(QStringLiteral("DEU")), beforeConfirmed);
  // Nothing to put in: nothing changes.
  EXPECT_FALSE(assist()->UseSuggestion(8));
}

TEST_F(MemoryAssistTest, ASaveFillsTheMemoryAndAChangedEnglishShowsWhatChanged) {
  ASSERT_TRUE(startWithMemory());
  QString english;
  const int row = longRow(english);
  ASSERT_GT(row, 0);
  TLangItem* item = grid().RowItem(row);
  item->SetCaption(QStringLiteral("DEU"), QStringLiteral("Bestätigte Übersetzung"));
  grid().SetModified(true);
  ASSERT_TRUE(form()->GetTab()->SaveToFile());
  assist()->FinishFilling();
  const QString unit = MemoryUnitName(*grid().Language(), form()->GetTab()->FileName());
  EXPECT_EQ(assist()->Store()->ConfirmedSource(unit, item->Name(), QStringLiteral("DEU")), english);
  auto mine = [&]() {
    const auto list = assist()->Store()->Lookup(english, QStringLiteral("DEU"), 100, 9);
    const auto it = std::find_if(list.begin(), list.end(), [](const TMemorySuggestion& s) {
      return s.Translation == QStringLiteral("Bestätigte Übersetzung") && s.Score == 100;
    });
    return it == list.end() ? 0 : it->Uses;
  };
  EXPECT_EQ(mine(), 1);
  // Saved again unchanged: the pair is not counted again.
  grid().SetModified(true);
  ASSERT_TRUE(form()->GetTab()->SaveToFile());
  assist()->FinishFilling();
  EXPECT_EQ(mine(), 1);

  // The English changes: the translation is no longer confirmed.
  const QString changed = english + QStringLiteral(" again");
  item->SetCaption(QStringLiteral("ENU"), changed);
  grid().ReloadRow(row);
  const int deu = grid().LanguageToColumn(QStringLiteral("DEU"));
  ASSERT_FALSE(item->PeekCaptionConfirmed(QStringLiteral("DEU")));
  EXPECT_EQ(assist()->ConfirmedEnglish(*form()->GetTab(), deu, row), english);
  moveTo(deu, row);
  const QString html = assist()->PanelView()->toHtml();
  EXPECT_TRUE(html.contains(QStringLiteral("The English changed since this translation was confirmed."))) << html.toStdString();
  EXPECT_TRUE(TMemoryAssist::ChangedEnglishText(english, changed).contains(QStringLiteral(">again</b>")));
  // The cell's tooltip says the same.
  TLngGridView* view = form()->GetGrid();
  view->scrollTo(view->ModelIndexOf(deu, row));
  const QPoint at = view->visualRect(view->ModelIndexOf(deu, row)).center();
  QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &help);
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("The English changed since this translation was confirmed.")))
      << QToolTip::text().toStdString();
  QToolTip::hideText();
  // A confirmed translation has nothing to show.
  EXPECT_TRUE(assist()->ConfirmedEnglish(*form()->GetTab(), deu, row == 1 ? 2 : 1).isEmpty());
}

TEST_F(MemoryAssistTest, PretranslateFillsTheLanguageAsOneUndoStep) {
  ASSERT_TRUE(startWithMemory());
  // Every English text of the file, translated into French in the memory.
  std::vector<TMemoryPair> pairs;
  for (int row = 1; row < grid().RowCount(); ++row) {
    TLangItem* item = grid().RowItem(row);
    if (item->IsComment()) continue;
    const QString english = item->PeekCaption(ReferenceLanguage(), true);
    if (!IsEmptyCaption(english))
      pairs.push_back({english, QStringLiteral("FRA"), QStringLiteral("FR: ") + english, QStringLiteral("m"), QString(), 1, 1});
  }
  ASSERT_TRUE(assist()->Store()->Add(pairs));
  // Two captions left to fill: one emptied, one equal to its English; a confirmed one stays.
  QString english;
  const int row = longRow(english);
  TLangItem* empty = grid().RowItem(row);
  empty->SetCaption(QStringLiteral("FRA"), QString());
  empty->SetCaptionConfirmed(QStringLiteral("FRA"), false);
  int other = row + 1;
  while (other < grid().RowCount() &&
         (grid().RowItem(other)->IsComment() || IsEmptyCaption(grid().RowItem(other)->PeekCaption(ReferenceLanguage(), true))))
    ++other;
  ASSERT_LT(other, grid().RowCount());
  TLangItem* same = grid().RowItem(other);
  same->SetCaption(QStringLiteral("FRA"), same->PeekCaption(ReferenceLanguage(), false));
  same->SetCaptionConfirmed(QStringLiteral("FRA"), false);
  grid().RebuildGrid();
  const int steps = form()->GetGrid()->UndoStack()->count();
  int confirmedBefore = 0;
  for (int r = 1; r < grid().RowCount(); ++r) confirmedBefore += grid().RowItem(r)->PeekCaptionConfirmed(QStringLiteral("FRA"));

  prompt().RadioAnswers.push_back(grid().Language()->LanguageToIndex(QStringLiteral("FRA")));
  prompt().InputAnswers.push_back(QStringLiteral("100"));
  assist()->ActToolsPretranslateExecute();
  ASSERT_FALSE(prompt().Messages.isEmpty());
  EXPECT_TRUE(prompt().Messages.last().startsWith(QStringLiteral("2 captions pre-translated"))) << prompt().Messages.last().toStdString();
  EXPECT_EQ(empty->PeekCaption(QStringLiteral("FRA"), false), QStringLiteral("FR: ") + english);
  EXPECT_FALSE(empty->PeekCaptionConfirmed(QStringLiteral("FRA")));
  EXPECT_TRUE(same->PeekCaption(QStringLiteral("FRA"), false).startsWith(QStringLiteral("FR: ")));
  int confirmedAfter = 0;
  for (int r = 1; r < grid().RowCount(); ++r) confirmedAfter += grid().RowItem(r)->PeekCaptionConfirmed(QStringLiteral("FRA"));
  EXPECT_EQ(confirmedAfter, confirmedBefore) << "no confirmed caption touched, none confirmed";
  EXPECT_EQ(form()->GetGrid()->UndoStack()->count(), steps + 1);
  form()->GetGrid()->Undo();
  EXPECT_TRUE(empty->PeekCaption(QStringLiteral("FRA"), false).isEmpty());
}

TEST_F(MemoryAssistTest, AnUnreachableServerGivesWayToTheLocalMemoryAndSaysSoOnce) {
  ASSERT_TRUE(startWithMemory(QStringLiteral("postgresql://korvex@localhost/team?host=%1").arg(path(QStringLiteral("no-server")))));
  ASSERT_NE(assist()->Store(), nullptr);
  EXPECT_EQ(assist()->Store()->Location(), DefaultMemoryLocation());
  EXPECT_TRUE(assist()->StoreMessage().endsWith(QStringLiteral("Working on the local memory."))) << assist()->StoreMessage().toStdString();
  EXPECT_EQ(form()->statusBar()->currentMessage(), assist()->StoreMessage());
  form()->statusBar()->clearMessage();
  assist()->Store();
  assist()->RefreshNow();
  EXPECT_TRUE(form()->statusBar()->currentMessage().isEmpty()) << "said once";
}

TEST_F(MemoryAssistTest, CheckForErrorsReportsOneEnglishTranslatedDifferently) {
  ASSERT_TRUE(startWithMemory());
  form()->VerifyGrids(false);
  bool found = false;
  for (int i = 0; i < form()->Messages()->MsgList().Count(); ++i)
    found = found || form()->Messages()->MsgList().At(i)->Msg.contains(QStringLiteral("[Info #320: "));
  EXPECT_FALSE(found) << "the demo shows German and French only, which agree";
  addSaveCopy(QStringLiteral("Sichern"));
  form()->VerifyGrids(false);
  QStringList texts;
  for (int i = 0; i < form()->Messages()->MsgList().Count(); ++i)
    if (form()->Messages()->MsgList().At(i)->Msg.contains(QStringLiteral("[Info #320: ")))
      texts.append(form()->Messages()->MsgList().At(i)->Msg);
  ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
  EXPECT_TRUE(texts[0].contains(QStringLiteral("\"Sichern\" here"))) << texts[0].toStdString();
  EXPECT_TRUE(texts[0].contains(QStringLiteral("MainForm.MnuFileSave.Caption"))) << texts[0].toStdString();
}

// The panel says at once which cell it is for and that it looks up; the
// suggestions come from the lookup thread; a result for a cell the translator
// has left is not shown.
TEST_F(MemoryAssistTest, TheLookupRunsBesideTheWindowAndAResultForACellLeftIsDropped) {
  ASSERT_TRUE(startWithMemory());
  QString english;
  const int rowA = longRow(english);
  ASSERT_GT(rowA, 0);
  int rowB = rowA + 1;
  while (rowB < grid().RowCount() &&
         (grid().RowItem(rowB)->IsComment() || IsEmptyCaption(grid().RowItem(rowB)->PeekCaption(ReferenceLanguage(), true)) ||
          grid().RowItem(rowB)->PeekCaption(ReferenceLanguage(), true) == english))
    ++rowB;
  ASSERT_LT(rowB, grid().RowCount());
  const QString englishB = grid().RowItem(rowB)->PeekCaption(ReferenceLanguage(), true);
  ASSERT_TRUE(assist()->Store()->Add({{english, QStringLiteral("DEU"), QStringLiteral("Für A"), QStringLiteral("m"), QString(), 1, 1},
                                      {englishB, QStringLiteral("DEU"), QStringLiteral("Für B"), QStringLiteral("m"), QString(), 1, 1}}));
  const int deu = grid().LanguageToColumn(QStringLiteral("DEU"));
  auto has = [&](const QString& ATranslation) {
    const auto& list = assist()->Suggestions();
    return std::any_of(list.begin(), list.end(), [&](const TMemorySuggestion& s) { return s.Translation == ATranslation; });
  };
  moveTo(deu, rowA);
  EXPECT_TRUE(has(QStringLiteral("Für A")));

  // To B: the cell is named at once, its suggestions are still being looked up.
  form()->GetGrid()->SetCurrentCell(deu, rowB);
  assist()->RefreshNow();
  EXPECT_TRUE(assist()->Suggestions().empty()) << "nothing of A may be put into B";
  EXPECT_FALSE(assist()->UseSuggestion(0));
  QString html = assist()->PanelView()->toPlainText();
  EXPECT_TRUE(html.contains(QStringLiteral("Looking up suggestions"))) << html.toStdString();
  EXPECT_TRUE(html.contains(englishB)) << html.toStdString();
  // B's result is ready before the translator is back on A: it is dropped.
  assist()->FinishLookups();
  QSignalSpy shown(assist(), &TMemoryAssist::suggestionsShown);
  form()->GetGrid()->SetCurrentCell(deu, rowA);
  assist()->RefreshNow();
  ASSERT_TRUE(shown.wait(5000));
  EXPECT_TRUE(has(QStringLiteral("Für A")));
  EXPECT_FALSE(has(QStringLiteral("Für B")));
  html = assist()->PanelView()->toPlainText();
  EXPECT_FALSE(html.contains(QStringLiteral("Für B"))) << html.toStdString();
  EXPECT_FALSE(html.contains(QStringLiteral("Looking up suggestions"))) << html.toStdString();
}

// An open file's translation edited is suggested as it is now, not as it was
// when the file's translations were last copied for the lookup.
TEST_F(MemoryAssistTest, TheOpenFilesAreSearchedAsEditedSinceTheLastMove) {
  ASSERT_TRUE(startWithMemory());
  QString english;
  const int row = longRow(english);
  ASSERT_GT(row, 0);
  TLangItem* twin = grid().AddItem(QStringLiteral("Extra.Twin"), false, grid().RowCount() - 1, true);
  twin->SetCaption(QStringLiteral("ENU"), english);
  twin->SetCaption(QStringLiteral("DEU"), QStringLiteral("Erste Fassung"));
  grid().RebuildGrid();
  grid().SetModified(true);
  const int deu = grid().LanguageToColumn(QStringLiteral("DEU"));
  auto translations = [&]() {
    QStringList list;
    for (const TMemorySuggestion& s : assist()->Suggestions()) list.append(s.Translation);
    return list;
  };
  moveTo(deu, row);
  EXPECT_TRUE(translations().contains(QStringLiteral("Erste Fassung"))) << translations().join('|').toStdString();
  twin->SetCaption(QStringLiteral("DEU"), QStringLiteral("Zweite Fassung"));
  grid().SetModified(true);
  moveTo(deu, row);
  EXPECT_TRUE(translations().contains(QStringLiteral("Zweite Fassung"))) << translations().join('|').toStdString();
  EXPECT_FALSE(translations().contains(QStringLiteral("Erste Fassung")));
}

// The memory is filled on a thread of its own; the window closed right after
// a save still leaves every pair of the file in the memory.
TEST_F(MemoryAssistTest, ClosingTheWindowRightAfterASaveLosesNoPair) {
  ASSERT_TRUE(startWithMemory());
  TLanguage& language = *grid().Language();
  for (int i = 0; i < 4000; ++i) {
    TLangItem* item = language.InsertItem(QStringLiteral("Bulk.Item%1").arg(i), false, language.ItemCount());
    item->SetCaption(QStringLiteral("ENU"), QStringLiteral("Bulk text number %1 of the file").arg(i));
    item->SetCaption(QStringLiteral("DEU"), QStringLiteral("Massentext Nummer %1 der Datei").arg(i));
  }
  grid().RebuildGrid();
  grid().SetModified(true);
  const QString unit = MemoryUnitName(language, form()->GetTab()->FileName());
  // The memory keeps a pair of the same English and translation once.
  QSet<QString> expected;
  for (const TMemoryPair& p : ConfirmedPairs(language, unit, 0)) expected.insert(p.Source + '|' + p.Language + '|' + p.Translation);
  ASSERT_GT(expected.size(), 4000);
  ASSERT_TRUE(form()->GetTab()->SaveToFile());
  Demo->Form.reset();
  QString error;
  auto store = OpenMemoryStore(memoryFile(), error);
  ASSERT_NE(store, nullptr) << error.toStdString();
  QSet<QString> stored;
  ASSERT_TRUE(store->ForEachPair({}, [&](const TMemoryPair& p) { stored.insert(p.Source + '|' + p.Language + '|' + p.Translation); }));
  EXPECT_EQ(stored & expected, expected) << (expected - stored).size() << " pairs lost";
}

// Leaving a cell checks its findings again: "translated differently" stays
// while the translations still differ (with the text as it is now), goes
// when they agree, and outlives a fixed error of the same cell.
TEST_F(MemoryAssistTest, LeavingACellKeepsItsTranslatedDifferentlyWhileTheTextsDiffer) {
  ASSERT_TRUE(startWithMemory());
  TStringGridLng& g = grid();
  TLangItem* copy = addSaveCopy(QStringLiteral("Sichern %s"));
  ASSERT_NE(copy, nullptr);
  int row = 0;
  for (int r = 1; r < g.RowCount(); ++r)
    if (g.RowItem(r) == copy) row = r;
  const int deu = g.LanguageToColumn(QStringLiteral("DEU"));
  form()->VerifyGrids(false);
  // The findings of the copy's German cell.
  auto findings = [&]() {
    QStringList texts;
    const TMsgList& list = form()->Messages()->MsgList();
    for (int i = 0; i < list.Count(); ++i)
      if (list.At(i)->Obj == &g && list.At(i)->Info1 == row && list.At(i)->Info2 == deu)
        texts.append(list.At(i)->Msg.section(QLatin1Char(']'), 0, 0) + QLatin1Char(']') +
                     list.At(i)->Msg.section(QLatin1Char('"'), 1, 1));
    texts.sort();
    return texts.join(QLatin1Char('|'));
  };
  ASSERT_EQ(findings(), QStringLiteral("[Error #103: main.lng, DEU]|[Info #320: main.lng, DEU]Sichern %s"));
  struct TStep {
    const char* Caption;  // the copy's German when the translator leaves its cell
    const char* Findings;
  };
  const TStep steps[] = {
      {"Sichern %s", "[Error #103: main.lng, DEU]|[Info #320: main.lng, DEU]Sichern %s"},  // left as it was
      {"Sichern", "[Info #320: main.lng, DEU]Sichern"},          // the error fixed, still translated differently
      {"Sichere", "[Info #320: main.lng, DEU]Sichere"},          // still different: the finding tells the new text
      {"Sichere", "[Info #320: main.lng, DEU]Sichere"},          // left again
      {"&Speichern", ""},                                        // the same as the first place now
  };
  for (const TStep& step : steps) {
    form()->GetGrid()->SetCurrentCell(deu, row);
    copy->SetCaption(QStringLiteral("DEU"), QString::fromUtf8(step.Caption));
    g.ReloadRow(row);
    form()->GetGrid()->SetCurrentCell(deu, 1);
    EXPECT_EQ(findings(), QString::fromUtf8(step.Findings)) << step.Caption;
  }
}

// Without a choice of the translator the suggestions panel gives way to the
// grid in a narrow window and comes back when there is room; showing or
// hiding it is the translator's choice, which wins over the room and is kept
// for the next run. The grid's columns fill the room the panel leaves.
TEST_F(MemoryAssistTest, ThePanelFollowsTheRoomUntilTheTranslatorChoosesAndTheChoiceIsKept) {
  WriteAppString(QString(), QStringLiteral("SuggestionsPanel"), QString());  // no choice yet
  ASSERT_TRUE(startWithMemory());
  auto dock = [&]() { return assist()->Dock(); };
  auto resizeTo = [&](int AWidth) {
    form()->resize(AWidth, 800);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  auto toggle = [&]() { form()->findChild<QAction*>(QStringLiteral("ActToolsSuggestions"))->trigger(); };
  // The blank strip right of the last column, in pixels.
  auto strip = [&]() {
    TLngGridView* view = form()->GetGrid();
    const int last = view->Model()->columnCount() - 1;
    return view->viewport()->width() - (view->columnViewportPosition(last) + view->columnWidth(last));
  };
  auto columnsFill = [&]() { return QTest::qWaitFor([&]() { return strip() >= 0 && strip() < 8; }, 3000); };
  ASSERT_TRUE(dock()->isVisible());
  resizeTo(TMemoryAssist::RoomForSuggestions - 100);
  EXPECT_FALSE(dock()->isVisible()) << "no room beside the grid";
  EXPECT_TRUE(columnsFill()) << strip();
  resizeTo(1280);
  EXPECT_TRUE(dock()->isVisible());
  EXPECT_TRUE(columnsFill()) << strip();
  // Hidden by the translator: the columns take the panel's room at once, without a resize of the window.
  toggle();
  EXPECT_FALSE(dock()->isVisible());
  EXPECT_TRUE(columnsFill()) << strip();
  // Shown in a narrow window: it stays, and the columns make room for it.
  resizeTo(TMemoryAssist::RoomForSuggestions - 100);
  toggle();
  resizeTo(TMemoryAssist::RoomForSuggestions - 150);
  EXPECT_TRUE(dock()->isVisible()) << "the translator's choice wins";
  EXPECT_TRUE(columnsFill()) << strip();
  EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("SuggestionsPanel"), QString()), QStringLiteral("1"));
  // Hidden, then a new run in a wide window: still hidden.
  toggle();
  Demo->Form.reset();
  ASSERT_TRUE(startWithMemory());
  EXPECT_FALSE(dock()->isVisible());
  toggle();
  Demo->Form.reset();
  ASSERT_TRUE(startWithMemory());
  EXPECT_TRUE(dock()->isVisible());
  resizeTo(TMemoryAssist::RoomForSuggestions - 100);
  EXPECT_TRUE(dock()->isVisible());
  WriteAppString(QString(), QStringLiteral("SuggestionsPanel"), QString());
}

// Tools > Translation memory...: the memory chosen is used from then on (also
// over the command line's) and kept; a password in the address is refused.
TEST_F(MemoryAssistTest, TheMemoryChosenInTheDialogIsUsedAndKept) {
  ASSERT_TRUE(startWithMemory());
  struct TForget {
    ~TForget() { WriteAppString(QString(), QStringLiteral("MemoryLocation"), QString()); }
  } forget;
  ASSERT_NE(assist()->Store(), nullptr);
  EXPECT_EQ(assist()->Store()->Location(), memoryFile());
  const QString other = path(QStringLiteral("team/other.sqlite"));
  prompt().InputAnswers.push_back(other);
  assist()->ActToolsMemoryExecute();
  ASSERT_NE(assist()->Store(), nullptr) << assist()->StoreMessage().toStdString();
  EXPECT_EQ(assist()->Store()->Location(), other);
  EXPECT_TRUE(QFileInfo::exists(other));
  EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("MemoryLocation"), QString()), other);
  // What a save gives now goes into the memory chosen.
  TLangItem* item = grid().RowItem(2);
  item->SetCaption(QStringLiteral("DEU"), QStringLiteral("In die andere"));
  grid().SetModified(true);
  ASSERT_TRUE(form()->GetTab()->SaveToFile());
  assist()->FinishFilling();
  EXPECT_FALSE(assist()->Store()->Lookup(item->PeekCaption(ReferenceLanguage(), true), QStringLiteral("DEU"), 100, 9).empty());

  struct TCase {
    std::optional<QString> Answer;
    const char* Message;  // the start of what the translator is told, empty: nothing
  };
  const TCase cases[] = {
      {QStringLiteral("postgresql://korvex:secret@localhost/team"), "Please leave the password out of the address"},
      {std::nullopt, ""},  // cancelled
  };
  for (const TCase& c : cases) {
    prompt().Messages.clear();
    prompt().InputAnswers.push_back(c.Answer);
    assist()->ActToolsMemoryExecute();
    EXPECT_EQ(prompt().Messages.isEmpty() ? QString() : prompt().Messages.last().left(int(strlen(c.Message))),
              QString::fromUtf8(c.Message));
    EXPECT_EQ(assist()->Store()->Location(), other) << "unchanged";
    EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("MemoryLocation"), QString()), other);
  }
}
