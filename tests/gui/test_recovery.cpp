// Unsaved work kept for recovery on the demo project: the recovery file is
// written once the translator is idle (only for tabs changed since the last
// write, with the text of an open cell editor, never for a read-only tab) and
// before a test run or zipping; saving, closing without saving and reloading
// remove it; the next start offers it (restore, discard, keep for later),
// reports an unreadable one and keeps it; a failed write is one status-bar
// line. And the editor as a process killed with kill -9 loses nothing that was
// idle for the idle time.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "app/recovery.h"
#include "app/tablanguage.h"
#include "demoproject.h"
#include "grid/view/lnggridview.h"
#include "grid/view/mlinplaceedit.h"
#include "language/language.h"
#include "support/recoverystore.h"
#include "xvfbeditor.h"

namespace {

const QString kMain = QStringLiteral("main.lng");

QByteArray readAll(const QString& AFile) {
  QFile file(AFile);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The caption of item AName in language ALng of the language file AFile.
QString captionIn(const QString& AFile, const QString& AName, const QString& ALng) {
  TLanguage lng;
  if (!lng.LoadFromFile(AFile)) return QStringLiteral("<not loaded>");
  TLangItem* item = lng.FindItem(AName);
  return item ? item->PeekCaption(ALng, false) : QStringLiteral("<no item>");
}

class RecoveryTest : public ::testing::Test {
protected:
  TDemoProject Demo;
  QByteArray OnDisk;  // main.lng as copied, before anything was typed

  void SetUp() override {
    ASSERT_TRUE(Demo.Prepare());
    OnDisk = readAll(mainFile());
  }
  QString mainFile() const { return QFileInfo(Demo.Path(kMain)).canonicalFilePath(); }
  QString recoveryFile() const { return RecoveryDataFile(mainFile()); }
  // Starts the editor with German shown beside the main language, main.lng active.
  void start() {
    Demo.Prompt.CheckAnswers.push_back(QList<bool>{true});
    ASSERT_TRUE(Demo.Start());
    Demo.Form->ActivatePage(Demo.Form->IndexOfFile(kMain));
    ASSERT_EQ(tab()->FileName(), Demo.Path(kMain));
  }
  TMainForm* form() const { return Demo.Form.get(); }
  TTabLanguage* tab() const { return form()->GetTab(); }
  TLngGridView* view() const { return form()->GetGrid(); }
  TRecoveryKeeper* keeper() const { return form()->Recovery(); }
  // The row of the first editable German cell.
  int germanRow() const {
    const TStringGridLng& grid = view()->Grid();
    for (int row = 1; row < grid.RowCount(); ++row)
      if (grid.CanEditCell(row, 2)) return row;
    return -1;
  }
  QString itemName(int ARow) const { return view()->Grid().RowItem(ARow)->Name(); }
  // Types AText into the German cell of ARow and leaves the cell with Return.
  void translate(int ARow, const QString& AText) {
    view()->SetCurrentCell(2, ARow);
    view()->SetCellText(AText);
  }
  // Ends the editor as a crash would: no question, no clean-up of its files.
  void crash() { Demo.Form.reset(); }
};

TEST_F(RecoveryTest, WrittenWhenIdleOnlyAfterAChangeAndWithTheOpenEditorsText) {
  start();
  QApplication::setActiveWindow(form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
  QTimer* idle = keeper()->IdleTimer();
  EXPECT_EQ(idle->interval(), 30000);
  EXPECT_TRUE(idle->isSingleShot());
  const int row = germanRow();
  ASSERT_GT(row, 0);
  const QString name = itemName(row);

  // A key restarts the idle time; nothing unsaved, nothing written.
  view()->setFocus();
  QTest::keyClick(view(), Qt::Key_Down);
  EXPECT_TRUE(idle->isActive());
  EXPECT_GT(idle->remainingTime(), 29000);
  keeper()->WriteChanged();
  EXPECT_FALSE(QFileInfo::exists(recoveryFile()));

  // A changed cell and the title: written when the timer runs out, header included.
  translate(row, QStringLiteral("Wiederhergestellt"));
  tab()->SetTitle(QStringLiteral("Recovered title"));
  idle->setInterval(10);
  idle->start();
  QTRY_VERIFY(QFileInfo::exists(recoveryFile()));
  EXPECT_EQ(captionIn(recoveryFile(), name, QStringLiteral("DEU")), QStringLiteral("Wiederhergestellt"));
  TLanguage kept;
  ASSERT_TRUE(kept.LoadFromFile(recoveryFile()));
  EXPECT_EQ(kept.Header().Value(QStringLiteral("Title:")), QStringLiteral("Recovered title"));
  EXPECT_EQ(readAll(mainFile()), OnDisk) << "the language file itself is not touched";

  // Unchanged since: not written again.
  ASSERT_TRUE(QFile::remove(recoveryFile()));
  keeper()->WriteChanged();
  EXPECT_FALSE(QFileInfo::exists(recoveryFile()));

  // Text typed into the cell editor counts, and the grid never sees the write.
  view()->SetCurrentCell(2, row);
  view()->setFocus();
  for (const QChar c : QStringLiteral("Halb getippt")) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  ASSERT_TRUE(view()->IsEditing());
  const int steps = view()->UndoStack()->count();
  keeper()->WriteChanged();
  ASSERT_TRUE(QFileInfo::exists(recoveryFile()));
  EXPECT_EQ(captionIn(recoveryFile(), name, QStringLiteral("DEU")), QStringLiteral("Halb getippt"));
  EXPECT_TRUE(view()->IsEditing());
  EXPECT_EQ(view()->Editor()->toPlainText(), QStringLiteral("Halb getippt"));
  EXPECT_EQ(view()->Grid().RowItem(row)->PeekCaption(QStringLiteral("DEU"), false),
            QStringLiteral("Wiederhergestellt"));
  EXPECT_EQ(view()->UndoStack()->count(), steps);
  // Escape gives the typing up: the next write holds the cell's text again.
  QTest::keyClick(view()->Editor(), Qt::Key_Escape);
  keeper()->WriteChanged();
  EXPECT_EQ(captionIn(recoveryFile(), name, QStringLiteral("DEU")), QStringLiteral("Wiederhergestellt"));
}

struct TEndCase {
  const char* Name;
  std::function<void(TMainForm*)> Act;
  TModalResult Answer;
  bool Kept;
};

TEST_F(RecoveryTest, SaveCloseWithoutSavingAndReloadRemoveTheRecoveryFile) {
  const TEndCase cases[] = {
      {"save", [](TMainForm* F) { F->ActFileSaveExecute(); }, mrOk, false},
      {"close, No to saving", [](TMainForm* F) { F->ActFileCloseExecute(); }, mrNo, false},
      {"close, Cancel", [](TMainForm* F) { F->ActFileCloseExecute(); }, mrCancel, true},
      {"reload", [](TMainForm* F) { F->ActEditReloadExecute(); }, mrOk, false},
      {"quit, No to saving", [](TMainForm* F) { F->close(); }, mrNo, false},
  };
  start();
  const int row = germanRow();
  for (const TEndCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!tab() || tab()->FileName() != Demo.Path(kMain)) {
      Demo.Form.reset();
      start();
    }
    translate(row, QStringLiteral("Neu: ") + QString::fromLatin1(c.Name));
    keeper()->WriteChanged();
    ASSERT_TRUE(QFileInfo::exists(recoveryFile()));
    Demo.Prompt.Answers = {c.Answer};
    c.Act(form());
    EXPECT_EQ(QFileInfo::exists(recoveryFile()), c.Kept);
    EXPECT_EQ(QFileInfo::exists(recoveryFile() + QStringLiteral(".info")), c.Kept);
  }
}

TEST_F(RecoveryTest, WrittenBeforeATestRunAndBeforeZipping) {
  const struct {
    const char* Name;
    std::function<void(TMainForm*)> Act;
  } cases[] = {
      {"test run", [](TMainForm* F) { F->RunTestProgram(QStringLiteral("/nonexistent/app"), QString()); }},
      {"zip", [](TMainForm* F) { F->ActFileZipExecute(); }},
  };
  start();
  const int row = germanRow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(recoveryFile());
    translate(row, QStringLiteral("Vor dem Lauf: ") + QString::fromLatin1(c.Name));
    ASSERT_FALSE(QFileInfo::exists(recoveryFile()));
    Demo.Prompt.Answer = mrCancel;  // not saved: the question before it is cancelled
    c.Act(form());
    ASSERT_TRUE(QFileInfo::exists(recoveryFile()));
    EXPECT_EQ(captionIn(recoveryFile(), itemName(row), QStringLiteral("DEU")),
              QStringLiteral("Vor dem Lauf: ") + QString::fromLatin1(c.Name));
    EXPECT_TRUE(tab()->Modified());
  }
}

TEST_F(RecoveryTest, TheNextStartRestoresDiscardsOrKeepsTheChanges) {
  const struct {
    const char* Name;
    TModalResult Answer;
    bool Restored, Kept;
  } cases[] = {
      {"Yes: restore", mrYes, true, true},
      {"No: discard", mrNo, false, false},
      {"Cancel: keep for later", mrCancel, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    start();
    const int row = germanRow();
    const QString name = itemName(row), before = captionIn(mainFile(), name, QStringLiteral("DEU"));
    translate(row, QStringLiteral("Gerettet"));
    keeper()->WriteChanged();
    const QByteArray kept = readAll(recoveryFile());
    ASSERT_FALSE(kept.isEmpty());
    TRecoveryEntry entry;
    ASSERT_TRUE(FindRecovery(mainFile(), entry));
    const QDateTime written = entry.Time;
    EXPECT_LE(qAbs(written.secsTo(QDateTime::currentDateTimeUtc())), 60);
    crash();

    Demo.Prompt.Messages.clear();
    Demo.Prompt.Answers = {c.Answer};
    start();
    const QStringList asked = Demo.Prompt.Messages.filter(QStringLiteral("unsaved changes"));
    ASSERT_EQ(asked.size(), 1) << Demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(asked[0].contains(Demo.Path(kMain))) << asked[0].toStdString();
    // The time of the changes as the record has it.
    EXPECT_TRUE(asked[0].contains(written.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))))
        << asked[0].toStdString();
    const int page = form()->IndexOfFile(kMain);
    EXPECT_EQ(form()->GetTab(page)->Modified(), c.Restored);
    EXPECT_EQ(form()->PageControl()->tabText(page), c.Restored ? QStringLiteral("main *") : QStringLiteral("main"));
    EXPECT_EQ(form()->GetTab(page)->FileName(), Demo.Path(kMain));
    EXPECT_EQ(form()->GetGrid(page)->Grid().Language()->FindItem(name)->PeekCaption(QStringLiteral("DEU"), false),
              c.Restored ? QStringLiteral("Gerettet") : before);
    EXPECT_EQ(readAll(mainFile()), OnDisk) << "the file on disk is unchanged";
    EXPECT_EQ(QFileInfo::exists(recoveryFile()), c.Kept);
    if (c.Kept) {
      EXPECT_EQ(readAll(recoveryFile()), kept);
    }

    // Restored: saving writes the changes and ends the recovery. Kept: asked again.
    if (c.Restored) {
      form()->ActFileSaveExecute();
      EXPECT_EQ(captionIn(mainFile(), name, QStringLiteral("DEU")), QStringLiteral("Gerettet"));
      EXPECT_FALSE(QFileInfo::exists(recoveryFile()));
      QFile(mainFile()).remove();
      QFile::copy(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo/main.lng"), Demo.Path(kMain));
    } else if (c.Kept) {
      crash();
      Demo.Prompt.Messages.clear();
      Demo.Prompt.Answers = {mrNo};
      start();
      EXPECT_EQ(Demo.Prompt.Messages.filter(QStringLiteral("unsaved changes")).size(), 1);
      EXPECT_FALSE(QFileInfo::exists(recoveryFile()));
    }
    crash();
  }
}

// After the crash another program writes the file: the restore question says
// that the file on disk is not the version the changes were made on, and Save
// of the restored tab asks before it writes over that version. A file only
// touched since is the same version: no word, no question.
TEST_F(RecoveryTest, AFileChangedOnDiskAfterTheCrashIsSaidAndSaveAsks) {
  enum TDisk { dkUntouched, dkTouched, dkRewritten };
  const QString said = QStringLiteral("it is not the version these changes were made on");
  for (const TDisk disk : {dkUntouched, dkTouched, dkRewritten}) {
    SCOPED_TRACE(int(disk));
    start();
    const int row = germanRow();
    const QString name = itemName(row);
    translate(row, QStringLiteral("Gerettet"));
    keeper()->WriteChanged();
    crash();
    if (disk == dkTouched) {
      QFile f(mainFile());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      ASSERT_TRUE(f.setFileTime(QFileInfo(f).lastModified().addSecs(90), QFileDevice::FileModificationTime));
    } else if (disk == dkRewritten) {
      QByteArray other = OnDisk;
      ASSERT_TRUE(other.contains("Korvex Demo - Document Archive"));
      other.replace("Korvex Demo - Document Archive", "Korvex Demo - Written Elsewhere");
      QFile f(mainFile());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(other);
    }
    const QByteArray onDisk = readAll(mainFile());

    Demo.Prompt.Messages.clear();
    Demo.Prompt.Kinds.clear();
    Demo.Prompt.Answers = {mrYes, mrNo};  // restore; then do not save over the other version
    start();
    const QStringList asked = Demo.Prompt.Messages.filter(QStringLiteral("unsaved changes"));
    ASSERT_EQ(asked.size(), 1) << Demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(asked[0].contains(said), disk == dkRewritten) << asked[0].toStdString();
    EXPECT_TRUE(tab()->Modified());
    EXPECT_EQ(view()->Grid().Language()->FindItem(name)->PeekCaption(QStringLiteral("DEU"), false),
              QStringLiteral("Gerettet"));

    Demo.Prompt.Messages.clear();
    form()->ActFileSaveExecute();
    const QStringList question = Demo.Prompt.Messages.filter(QStringLiteral("was changed on disk"));
    if (disk == dkRewritten) {
      EXPECT_EQ(question.size(), 1) << Demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(readAll(mainFile()), onDisk) << "No keeps the other program's version";
      EXPECT_TRUE(tab()->Modified());
    } else {
      EXPECT_TRUE(question.isEmpty()) << question.join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(captionIn(mainFile(), name, QStringLiteral("DEU")), QStringLiteral("Gerettet"));
    }
    crash();
    Demo.Prompt.Answers.clear();
    RemoveRecovery(mainFile());
    QFile(mainFile()).remove();
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo/main.lng"), Demo.Path(kMain)));
  }
}

TEST_F(RecoveryTest, AFileOfTheSameNameElsewhereIsNotOfferedTheRecovery) {
  start();
  translate(germanRow(), QStringLiteral("Nur hier"));
  keeper()->WriteChanged();
  crash();
  // The same project, file for file, in another folder.
  const QString other = Demo.Path(QStringLiteral("other"));
  ASSERT_TRUE(QDir().mkpath(other));
  const QDir demo(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo"));
  for (const QString& name : demo.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(demo.filePath(name), QDir(other).filePath(name)));
  SetAppPath(other);
  SetCmdLineArguments({QDir(other).filePath(QStringLiteral("demo.tradux"))});
  Demo.Prompt.Messages.clear();
  Demo.Prompt.CheckAnswers.push_back(QList<bool>{true});
  Demo.Form = std::make_unique<TMainForm>();
  QSignalSpy done(form(), &TMainForm::startupFinished);
  form()->show();
  ASSERT_TRUE(done.wait(20000));
  EXPECT_TRUE(Demo.Prompt.Messages.filter(QStringLiteral("unsaved changes")).isEmpty())
      << Demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
  ASSERT_GE(form()->IndexOfFile(kMain), 0);
  EXPECT_FALSE(form()->GetTab(form()->IndexOfFile(kMain))->Modified());
  EXPECT_FALSE(QFileInfo::exists(RecoveryDataFile(QDir(other).filePath(kMain))));
  // Closed without a question there, the first folder's recovery file stays.
  form()->close();
  EXPECT_TRUE(QFileInfo::exists(recoveryFile()));
  crash();
}

TEST_F(RecoveryTest, AnUnreadableRecoveryFileIsReportedAndKept) {
  QString reason;
  ASSERT_TRUE(PrepareRecoveryFolder(reason));
  const QByteArray broken = "<?xml version=\"1.0\"?><Korvex_XML><Content>cut off";
  {
    QFile data(recoveryFile());
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(broken);
  }
  ASSERT_TRUE(RecordRecovery(mainFile(), QDateTime::currentDateTimeUtc(), RecoveryBaseOf(mainFile()), reason));
  start();
  const QStringList said = Demo.Prompt.Messages.filter(recoveryFile());
  ASSERT_EQ(said.size(), 1) << Demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(said[0].contains(Demo.Path(kMain)));
  EXPECT_TRUE(said[0].contains(QStringLiteral("is kept")));
  EXPECT_EQ(Demo.Prompt.Kinds[std::size_t(Demo.Prompt.Messages.indexOf(said[0]))], mtError);
  EXPECT_EQ(Demo.Prompt.Messages.filter(QStringLiteral("Yes: restore")).size(), 0) << "nothing to restore is offered";
  EXPECT_FALSE(tab()->Modified());
  EXPECT_EQ(readAll(recoveryFile()), broken);
  EXPECT_EQ(readAll(mainFile()), OnDisk);
}

TEST_F(RecoveryTest, AFailedWriteIsOneStatusLineAndEditingGoesOn) {
  start();
  // The recovery folder cannot be made: a file is in the way.
  const QString blocker = Demo.Path(QStringLiteral("blocker"));
  QFile(blocker).open(QIODevice::WriteOnly);
  SetRecoveryFolder(blocker + QStringLiteral("/recovery"));
  const int row = germanRow();
  translate(row, QStringLiteral("Eins"));
  const qsizetype asked = Demo.Prompt.Messages.size();
  keeper()->WriteChanged();
  const QString line = form()->statusBar()->currentMessage();
  EXPECT_TRUE(line.contains(Demo.Path(kMain))) << line.toStdString();
  EXPECT_TRUE(line.contains(blocker)) << line.toStdString();
  EXPECT_EQ(Demo.Prompt.Messages.size(), asked) << "no message box";
  // Shown once: the next failing write says nothing more.
  form()->statusBar()->clearMessage();
  translate(row, QStringLiteral("Zwei"));
  keeper()->WriteChanged();
  EXPECT_TRUE(form()->statusBar()->currentMessage().isEmpty());
  EXPECT_EQ(view()->Grid().RowItem(row)->PeekCaption(QStringLiteral("DEU"), false), QStringLiteral("Zwei"));
  EXPECT_TRUE(tab()->Modified());
  // The folder back: the next change is written.
  SetRecoveryFolder(Demo.Path(QStringLiteral("state/recovery")));
  translate(row, QStringLiteral("Drei"));
  keeper()->WriteChanged();
  EXPECT_EQ(captionIn(recoveryFile(), itemName(row), QStringLiteral("DEU")), QStringLiteral("Drei"));
}

TEST_F(RecoveryTest, AReadOnlyTabIsNeitherOfferedNorWritten) {
  // main.lng read only in part (a language twice in one item); a recovery file for it from before.
  QString reason;
  ASSERT_TRUE(PrepareRecoveryFolder(reason));
  ASSERT_TRUE(QFile::copy(mainFile(), recoveryFile()));
  ASSERT_TRUE(RecordRecovery(mainFile(), QDateTime::currentDateTimeUtc(), RecoveryBaseOf(mainFile()), reason));
  const QByteArray kept = readAll(recoveryFile());
  QByteArray partly = OnDisk;
  const qsizetype value = partly.indexOf("<Val ");
  ASSERT_GT(value, 0);
  const qsizetype end = partly.indexOf('>', value);
  partly.insert(end + 1, partly.mid(value, end + 1 - value));
  {
    QFile file(mainFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(partly);
  }
  Demo.Prompt.Answer = mrOk;
  start();
  ASSERT_TRUE(tab()->ReadOnly());
  EXPECT_TRUE(Demo.Prompt.Messages.filter(QStringLiteral("unsaved changes")).isEmpty());
  // Even marked modified, it is never written over the kept recovery file.
  view()->Grid().SetModified(true);
  keeper()->WriteChanged();
  EXPECT_EQ(readAll(recoveryFile()), kept);
}

#ifdef KORVEX_EDITOR_BINARY
// The editor as a process on a private X display, typed into with xdotool,
// killed with SIGKILL after the idle time: the next start restores the typing.
class RecoveryProcessTest : public RecoveryTest {
protected:
  TXvfbEditor X;

  // The record files written under the private data folder.
  QStringList records() const {
    QStringList found;
    QDirIterator it(Demo.Path(QStringLiteral("data")), {QStringLiteral("*.info")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found.append(it.next());
    return found;
  }
};

TEST_F(RecoveryProcessTest, KilledAfterTheIdleTimeTheTypingIsRestoredAndTheFileUntouched) {
  if (!TXvfbEditor::Available()) GTEST_SKIP() << "needs Xvfb and xdotool (apt-get install xvfb xdotool)";
  QMap<QString, QByteArray> before;
  for (const QString& name : QDir(Demo.Dir.path()).entryList({QStringLiteral("*.lng")}, QDir::Files))
    before.insert(name, readAll(Demo.Path(name)));
  const QString error = X.Start(Demo.Path(QStringLiteral("demo.tradux")), Demo.Dir.path());
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  QTest::qWait(500);

  // To an item's cell in the main language, a translation typed and kept with Return.
  const QString typed = QStringLiteral("Getippt vor dem Absturz");
  for (const char* k : {"ctrl+Home", "Right", "Down", "Down", "Down"})
    ASSERT_FALSE(X.Xdotool({QStringLiteral("key"), QString::fromLatin1(k)}).isNull());
  ASSERT_FALSE(X.Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed}).isNull());
  ASSERT_FALSE(X.Xdotool({QStringLiteral("key"), QStringLiteral("Return")}).isNull());
  QElapsedTimer idle;
  idle.start();
  EXPECT_TRUE(records().isEmpty()) << "written at once rather than after the idle time";
  QTRY_VERIFY_WITH_TIMEOUT(!records().isEmpty(), 45000);
  const qint64 after = idle.elapsed();
  EXPECT_GE(after, 29000) << "the write waits for 30 s without input";
  EXPECT_LE(after, 33000) << "and comes right after them";
  QTest::qWait(300);  // the record is the last thing written
  X.Editor.kill();    // SIGKILL
  ASSERT_TRUE(X.Editor.waitForFinished(10000));
  EXPECT_EQ(X.Editor.exitStatus(), QProcess::CrashExit);

  // The next start, on the recovery files the killed editor left.
  SetRecoveryFolder(QFileInfo(records().first()).absolutePath());
  const QList<TRecoveryEntry> kept = ListRecoveries();
  ASSERT_EQ(kept.size(), 1);
  const QString file = QFileInfo(kept[0].Original).fileName();
  Demo.Prompt.Answers = {mrYes};
  Demo.Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(Demo.Start({QStringLiteral("-m:i")}));
  EXPECT_EQ(Demo.Prompt.Messages.filter(QStringLiteral("unsaved changes")).size(), 1);
  const int page = form()->IndexOfFile(file);
  ASSERT_GE(page, 0);
  TTabLanguage* restored = form()->GetTab(page);
  EXPECT_TRUE(restored->Modified());
  EXPECT_EQ(form()->PageControl()->tabText(page), QFileInfo(file).completeBaseName() + QStringLiteral(" *"));
  bool found = false;
  TLanguage* lng = restored->Grid().Language();
  for (int i = 0; i < lng->ItemCount() && !found; ++i)
    for (const QString& code : lng->Languages()) found = found || lng->Item(i)->PeekCaption(code, false) == typed;
  EXPECT_TRUE(found) << "the typed translation is back in " << file.toStdString();
  for (auto f = before.cbegin(); f != before.cend(); ++f)
    EXPECT_EQ(readAll(Demo.Path(f.key())), f.value()) << f.key().toStdString() << " changed on disk";
}
#endif

}  // namespace
