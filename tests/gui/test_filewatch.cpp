// A language file of an open tab changed by another program: reloaded when
// the tab has no unsaved changes, a question otherwise, a second question
// before saving over the other version; the editor's own saves, a touch and
// a deletion are no such change, and a file replaced by rename stays watched.
#include <gtest/gtest.h>

#include <QFile>
#include <QStatusBar>
#include <QTabWidget>
#include <QUndoStack>
#include <cstdio>

#include "app/filewatch.h"
#include "app/tablanguage.h"
#include "demoproject.h"
#include "dialogs/messagespanel.h"
#include "grid/msglist.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"

namespace {

const QString kItem = QStringLiteral("MainForm.Caption");
const QString kOther = QStringLiteral("MainForm.MnuFile.Caption");
const QString kDeu = QStringLiteral("DEU");

class FileWatchTest : public ::testing::Test {
protected:
  TDemoProject Demo;
  TMainForm* Form = nullptr;
  TTabLanguage* Tab = nullptr;
  QString File;
  std::unique_ptr<QSignalSpy> Checked;

  void SetUp() override {
    ASSERT_TRUE(Demo.Prepare());
    ASSERT_TRUE(Demo.StartActive());
    Form = Demo.Form.get();
    Form->ActivatePage(Form->IndexOfFile(QStringLiteral("main.lng")));
    Tab = Form->GetTab();
    ASSERT_NE(Tab, nullptr);
    File = Tab->FileName();
    ASSERT_EQ(File, Demo.Path(QStringLiteral("main.lng")));
    Checked = std::make_unique<QSignalSpy>(Form->FileWatch(), &TFileWatch::fileChecked);
    Demo.Prompt.Messages.clear();
  }

  // Another program writes the file with AItem's German text changed: in place,
  // or as editors do, into a new file renamed over the old one.
  void changeOnDisk(const QString& AItem, const QString& AText, bool ARename) {
    TLanguage lng;
    ASSERT_TRUE(lng.LoadFromFile(File));
    lng.FindItem(AItem)->SetCaption(kDeu, AText);
    const QString temp = Demo.Path(QStringLiteral("main.lng.new"));
    ASSERT_TRUE(lng.SaveToFile(temp));
    if (ARename) {
      ASSERT_EQ(std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(File).constData()), 0);
      return;
    }
    QFile in(temp), out(File);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(in.readAll());
    out.close();
    in.remove();
  }
  QByteArray diskBytes() const {
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QString diskText(const QString& AItem) const {
    TLanguage lng;
    return lng.LoadFromFile(File) ? lng.FindItem(AItem)->PeekCaption(kDeu, false) : QStringLiteral("<unreadable>");
  }
  QString tabText(const QString& AItem) const {
    return Tab->Grid().Language()->FindItem(AItem)->PeekCaption(kDeu, false);
  }
  // Types AText into AItem's German cell: the tab has unsaved changes.
  void edit(const QString& AItem, const QString& AText) {
    TStringGridLng& grid = Tab->Grid();
    Tab->GridView()->SetCurrentCell(grid.LanguageToColumn(kDeu), grid.Language()->IndexOf(AItem) + 1);
    Tab->GridView()->SetCellText(AText);
    ASSERT_TRUE(Tab->Modified());
  }
  // Waits until the watch reports AOutcome for the file; the reports up to it
  // move to Reported.
  QList<int> Reported;
  bool waitFor(TWatchOutcome AOutcome, int ATimeout = 5000) {
    auto found = [&]() {
      for (int i = 0; i < Checked->size(); ++i)
        if (Checked->at(i).at(0).toString() == File && Checked->at(i).at(1).toInt() == AOutcome) {
          for (int k = 0; k <= i; ++k) Reported.append(Checked->takeFirst().at(1).toInt());
          return true;
        }
      return false;
    };
    return QTest::qWaitFor(found, ATimeout);
  }
  // New times, the same bytes; once the watch has looked at it, every signal
  // sent before (an own save's) has been looked at too.
  void touch() {
    QFile touched(File);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  }
  bool touchAndWait() {
    touch();
    return waitFor(woUnchanged);
  }
  QString statusLine() const { return Form->statusBar()->currentMessage(); }
  void save() { Form->Actions().ActFileSave->trigger(); }
};

TEST_F(FileWatchTest, UnmodifiedTabIsReloadedWithCellLanguagesAndFilterKept) {
  // A saved edit leaves undo steps; the reload drops them.
  edit(kOther, QStringLiteral("Datei (meine)"));
  save();
  ASSERT_FALSE(Tab->Modified());
  ASSERT_TRUE(touchAndWait());
  TStringGridLng& grid = Tab->Grid();
  const QString shown = grid.VisibleLanguages();
  Tab->SetRowFilter(rfUnconfirmed);
  const int fra = grid.LanguageToColumn(QStringLiteral("FRA"));
  ASSERT_GT(fra, 0);
  Tab->GridView()->SetCurrentCell(fra, grid.Row());
  const QString current = grid.RowItem(grid.Row())->Name();
  ASSERT_GT(Tab->GridView()->UndoStack()->count(), 0);

  changeOnDisk(kItem, QStringLiteral("Von draussen"), false);
  ASSERT_TRUE(waitFor(woReloaded));
  EXPECT_EQ(tabText(kItem), QStringLiteral("Von draussen"));
  EXPECT_EQ(tabText(kOther), QStringLiteral("Datei (meine)"));
  EXPECT_FALSE(Tab->Modified());
  EXPECT_EQ(Tab->GridView()->UndoStack()->count(), 0);
  EXPECT_EQ(grid.VisibleLanguages(), shown);
  EXPECT_EQ(Tab->RowFilter(), rfUnconfirmed);
  EXPECT_TRUE(Tab->GridView()->RowFilterActive());
  EXPECT_EQ(grid.ColumnToLanguage(grid.Col()), QStringLiteral("FRA"));
  EXPECT_EQ(grid.RowItem(grid.Row())->Name(), current);
  EXPECT_TRUE(statusLine().contains(File) && statusLine().contains(QStringLiteral("reloaded"))) << statusLine().toStdString();
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty()) << Demo.Prompt.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FileWatchTest, FileReplacedByRenameIsSeenEachTime) {
  // Each rename puts a new file at the path: the watch must follow it.
  for (const QString& text : {QStringLiteral("Erste"), QStringLiteral("Zweite"), QStringLiteral("Dritte")}) {
    SCOPED_TRACE(text.toStdString());
    changeOnDisk(kItem, text, true);
    ASSERT_TRUE(waitFor(woReloaded));
    EXPECT_EQ(tabText(kItem), text);
    EXPECT_TRUE(Form->FileWatch()->WatchedFiles().contains(File));
  }
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty());
}

TEST_F(FileWatchTest, ChangeUnderUnsavedEditsAsksBeforeReloading) {
  struct TCase {
    TModalResult Answer;
    bool Reloaded;
  };
  for (const TCase& c : {TCase{mrYes, true}, TCase{mrNo, false}}) {
    SCOPED_TRACE(c.Reloaded ? "reload" : "keep");
    edit(kOther, QStringLiteral("Meine Datei"));
    Demo.Prompt.Messages.clear();
    Demo.Prompt.Answers = {c.Answer};
    const QString theirs = c.Reloaded ? QStringLiteral("Ihre 1") : QStringLiteral("Ihre 2");
    changeOnDisk(kItem, theirs, true);
    ASSERT_TRUE(waitFor(c.Reloaded ? woReloaded : woKept));
    ASSERT_EQ(Demo.Prompt.Messages.size(), 1);
    EXPECT_TRUE(Demo.Prompt.Messages.first().contains(File)) << Demo.Prompt.Messages.first().toStdString();
    EXPECT_EQ(Tab->Modified(), !c.Reloaded);
    EXPECT_EQ(tabText(kOther), c.Reloaded ? diskText(kOther) : QStringLiteral("Meine Datei"));
    EXPECT_EQ(tabText(kItem) == theirs, c.Reloaded);
    EXPECT_EQ(diskText(kItem), theirs);  // nothing was written
  }
  // The change that was kept is not asked about again, however often it signals.
  const QByteArray bytes = diskBytes();
  touch();
  ASSERT_TRUE(waitFor(woSeen));
  EXPECT_EQ(Demo.Prompt.Messages.size(), 1);
  EXPECT_EQ(diskBytes(), bytes);
}

TEST_F(FileWatchTest, SavingOverAChangedFileAsksFirst) {
  edit(kOther, QStringLiteral("Meine Datei"));
  Demo.Prompt.Answers = {mrNo};  // keep my changes
  changeOnDisk(kItem, QStringLiteral("Ihre"), false);
  ASSERT_TRUE(waitFor(woKept));
  const QByteArray theirs = diskBytes();

  // No: the other version stays byte for byte, the tab keeps its changes.
  Demo.Prompt.Messages.clear();
  Demo.Prompt.Answers = {mrNo};
  save();
  ASSERT_EQ(Demo.Prompt.Messages.size(), 1);
  EXPECT_TRUE(Demo.Prompt.Messages.first().contains(File));
  EXPECT_TRUE(Demo.Prompt.Messages.first().contains(QStringLiteral("Save over it?")));
  EXPECT_EQ(diskBytes(), theirs);
  EXPECT_TRUE(Tab->Modified());
  // Closing the window asks to save: the same question, No keeps the window open.
  Demo.Prompt.Answers = {mrYes, mrNo};
  EXPECT_FALSE(Form->QuerySaveAll());
  EXPECT_EQ(diskBytes(), theirs);

  // Yes: my version is saved, and the watch sees no change in that.
  Demo.Prompt.Messages.clear();
  Demo.Prompt.Answers = {mrYes};
  save();
  EXPECT_EQ(Demo.Prompt.Messages.size(), 1);
  EXPECT_FALSE(Tab->Modified());
  EXPECT_EQ(diskText(kOther), QStringLiteral("Meine Datei"));
  EXPECT_EQ(diskText(kItem), tabText(kItem));
  ASSERT_TRUE(touchAndWait());
  EXPECT_EQ(Demo.Prompt.Messages.size(), 1);
  EXPECT_FALSE(Reported.contains(woReloaded));
}

TEST_F(FileWatchTest, SaveAsksEvenWhenTheWatchHasNotLookedYet) {
  edit(kOther, QStringLiteral("Meine Datei"));
  changeOnDisk(kItem, QStringLiteral("Ihre"), true);
  const QByteArray theirs = diskBytes();
  Demo.Prompt.Answers = {mrNo};
  save();  // at once: no event was handled since the change
  ASSERT_EQ(Demo.Prompt.Messages.size(), 1);
  EXPECT_TRUE(Demo.Prompt.Messages.first().contains(QStringLiteral("Save over it?")));
  EXPECT_EQ(diskBytes(), theirs);
  EXPECT_TRUE(Tab->Modified());
}

TEST_F(FileWatchTest, OwnSavesAndTouchesAreNoChange) {
  // Saves through the atomic save, twice: the watch follows its new files.
  for (const QString& text : {QStringLiteral("Eins"), QStringLiteral("Zwei")}) {
    edit(kOther, text);
    save();
    ASSERT_FALSE(Tab->Modified());
    ASSERT_TRUE(touchAndWait()) << "the touch after the save is seen";
    EXPECT_GT(Tab->GridView()->UndoStack()->count(), 0) << "not reloaded";
  }
  // A touch while editing is no change either, nor a reason to ask at Save.
  edit(kOther, QStringLiteral("Drei"));
  ASSERT_TRUE(touchAndWait());
  save();
  EXPECT_FALSE(Reported.contains(woReloaded) || Reported.contains(woKept) || Reported.contains(woDeferred));
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty()) << Demo.Prompt.Messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(diskText(kOther), QStringLiteral("Drei"));
  EXPECT_FALSE(statusLine().contains(QStringLiteral("reloaded")));
}

TEST_F(FileWatchTest, DeletedFileIsReportedAndWrittenAgainBySave) {
  ASSERT_TRUE(QFile::remove(File));
  ASSERT_TRUE(waitFor(woDeleted));
  EXPECT_TRUE(statusLine().contains(File) && statusLine().contains(QStringLiteral("deleted"))) << statusLine().toStdString();
  EXPECT_EQ(Form->IndexOfFile(File), Form->ActivePage());
  EXPECT_TRUE(Tab->Modified()) << "the tab holds the only copy";
  EXPECT_TRUE(Form->Actions().ActFileSave->isEnabled());
  const QString mine = tabText(kItem);
  save();
  EXPECT_FALSE(Tab->Modified());
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty());
  EXPECT_EQ(diskText(kItem), mine);
  // Watched again from the save on.
  changeOnDisk(kItem, QStringLiteral("Wieder da"), true);
  ASSERT_TRUE(waitFor(woReloaded));
  EXPECT_EQ(tabText(kItem), QStringLiteral("Wieder da"));
}

TEST_F(FileWatchTest, QuestionWaitsWhileAnotherQuestionIsOpen) {
  edit(kOther, QStringLiteral("Meine Datei"));
  // The reload command asks whether to discard the changes; while that
  // question is open the file changes and the watch looks at it.
  bool deferred = false;
  Demo.Prompt.DuringMessage = [&]() {
    Demo.Prompt.DuringMessage = nullptr;
    changeOnDisk(kItem, QStringLiteral("Ihre"), true);
    deferred = waitFor(woDeferred);
  };
  Demo.Prompt.Answers = {mrCancel, mrNo};
  Form->ActEditReloadExecute();
  EXPECT_TRUE(deferred);
  EXPECT_EQ(Demo.Prompt.Messages.size(), 1) << "no question inside another";
  // Once it is answered, the watch asks.
  ASSERT_TRUE(waitFor(woKept));
  ASSERT_EQ(Demo.Prompt.Messages.size(), 2);
  EXPECT_TRUE(Demo.Prompt.Messages.at(1).contains(File));
  EXPECT_TRUE(Tab->Modified());
}

TEST_F(FileWatchTest, QuestionWaitsUntilTheWindowIsActiveAgain) {
  edit(kOther, QStringLiteral("Meine Datei"));
  QWidget other;
  other.resize(200, 100);
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(Form->isActiveWindow());
  Demo.Prompt.Answers = {mrNo};
  changeOnDisk(kItem, QStringLiteral("Ihre"), true);
  ASSERT_TRUE(waitFor(woDeferred));
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty()) << "not asked while the translator works elsewhere";
  QApplication::setActiveWindow(Form);
  ASSERT_TRUE(waitFor(woKept));
  ASSERT_EQ(Demo.Prompt.Messages.size(), 1);
  EXPECT_TRUE(Demo.Prompt.Messages.first().contains(File));
}

// The findings of the last check name grid rows: after a reload that moved
// the rows they name the rows of the file as it is now; a file that was not
// checked gets no findings from a reload.
TEST_F(FileWatchTest, FindingsOfTheLastCheckFollowAReload) {
  TStringGridLng& grid = Tab->Grid();
  TMsgList& list = Form->Messages()->MsgList();
  auto findings = [&]() {
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
      if (list.At(i)->Obj == &grid)
        out << QStringLiteral("%1,%2 %3").arg(list.At(i)->Info1).arg(list.At(i)->Info2).arg(list.At(i)->Msg);
    out.sort();
    return out;
  };
  // Another program removes the first item of the grid: every row below moves up.
  auto removeFirstItem = [&]() {
    int row = 1;
    while (!grid.RowItem(row) || grid.RowItem(row)->IsComment()) ++row;
    TLanguage lng;
    ASSERT_TRUE(lng.LoadFromFile(File));
    lng.RemoveItem(lng.IndexOf(grid.RowItem(row)->Name()));
    const QString temp = Demo.Path(QStringLiteral("main.lng.new"));
    ASSERT_TRUE(lng.SaveToFile(temp));
    ASSERT_EQ(std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(File).constData()), 0);
    ASSERT_TRUE(waitFor(woReloaded));
  };

  list.Clear();  // no check yet
  removeFirstItem();
  EXPECT_EQ(list.Count(), 0) << "not checked, so nothing to follow";

  changeOnDisk(kOther, QString(), true);  // a missing translation further down
  ASSERT_TRUE(waitFor(woReloaded));
  Form->VerifyGrids(false);
  const QStringList before = findings();
  ASSERT_GE(before.size(), 2) << before.join('|').toStdString();
  removeFirstItem();
  const QStringList reloaded = findings();
  EXPECT_NE(reloaded, before) << "the rows moved";
  grid.Verify(&list, -1, -1);
  EXPECT_EQ(reloaded, findings()) << "the same as a check of the file as it is now";
}

}  // namespace
