/*
 * Drives the wait dialog with synthetic key presses and clicks while the fixture's prompt plays
 * back scripted answers, then checks the cancel flag, the visibility and the enabled state of the
 * other windows. The same dialog is also used through its progress interface and inside a real zip
 * run, where the key press comes from the idle callback of the packing code. The prompt collects
 * messages during a test, so the message counts are running totals. Two tests replace process-wide
 * hooks, the zip progress and the tick source, and reset them before they end.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "../common/testhelpers.h"
#include "dialogs/waitdialog.h"
#include "zipmail/zipdll.h"
#include "zipmail/zipresult.h"

namespace {

const QString kAbortQuestion = QStringLiteral("Are you sure you want to abort current operation?");

// A recording prompt answers the abort question.
class WaitDialogTest : public TPromptTest {};

TEST_F(WaitDialogTest, EscapeAsksAndOnlyYesCancels) {
  TfmWait wait;
  wait.Show(QStringLiteral("Korvex Language Editor"), QStringLiteral("Loading files"));
  EXPECT_EQ(wait.CancelButton()->text(), QStringLiteral("&Cancel"));
  // Answers are used up in order: the Escape gets mrNo, the later click on Cancel gets mrYes.
  Prompt.Answers = {mrNo, mrYes};

  QTest::keyClick(&wait, Qt::Key_Escape);
  // This must stop the test on failure, because Kinds[0] is read next and would not exist if
  // nothing had been asked.
  ASSERT_EQ(Prompt.Messages, QStringList{kAbortQuestion});
  EXPECT_EQ(Prompt.Kinds[0], mtConfirmation);
  EXPECT_EQ(Prompt.LastButtons, mbYesNo);
  EXPECT_FALSE(wait.Cancelled());
  EXPECT_TRUE(wait.isVisible());

  QTest::mouseClick(wait.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(Prompt.Messages.size(), 2);
  EXPECT_TRUE(wait.Cancelled());
  EXPECT_TRUE(wait.isVisible()) << "the operation closes the dialog, not the answer";

  // Cancelled already: no second question.
  QTest::keyClick(&wait, Qt::Key_Escape);
  EXPECT_EQ(Prompt.Messages.size(), 2);
  // Show starts a new operation.
  wait.Show(QStringLiteral("c"), QStringLiteral("h"));
  EXPECT_FALSE(wait.Cancelled());
  wait.Close();
}

TEST_F(WaitDialogTest, UserCannotCloseTheWindowAndDisabledCancelDoesNotAsk) {
  TfmWait wait;
  wait.Show(QStringLiteral("c"), QStringLiteral("h"));
  Prompt.Answers = {mrNo};
  // Lower-case close() is QWidget's own and returns false when the close event is ignored. Close()
  // further down is the dialog's method that ends the wait without asking.
  EXPECT_FALSE(wait.close());
  EXPECT_TRUE(wait.isVisible());
  EXPECT_EQ(Prompt.Messages.size(), 1);

  wait.DisableCancel();
  QTest::keyClick(&wait, Qt::Key_Escape);
  EXPECT_EQ(Prompt.Messages.size(), 1);
  // Cancel() called from code sets the flag even though the user's way to it is disabled.
  wait.Cancel();
  EXPECT_TRUE(wait.Cancelled());
  wait.Close();
  EXPECT_FALSE(wait.isVisible());
}

TEST_F(WaitDialogTest, OtherWindowsAreDisabledWhileItShows) {
  QMainWindow main;
  QWidget other;
  main.show();
  other.show();
  auto* wait = new TfmWait(&main);
  wait->Show(QStringLiteral("c"), QStringLiteral("h"));
  EXPECT_FALSE(main.isEnabled());
  EXPECT_FALSE(other.isEnabled());
  EXPECT_TRUE(wait->isEnabled()) << "the dialog itself stays usable although its owner is disabled";
  EXPECT_TRUE(wait->CancelButton()->isEnabled());

  wait->Close();
  EXPECT_TRUE(main.isEnabled());
  EXPECT_TRUE(other.isEnabled());
  // A window disabled before stays disabled.
  other.setEnabled(false);
  wait->Show(QStringLiteral("c"), QStringLiteral("h"));
  // Deleting the visible dialog has to undo what Show did, as Close does, or main would stay
  // disabled with nothing left to enable it.
  delete wait;  // closes first
  EXPECT_TRUE(main.isEnabled());
  EXPECT_FALSE(other.isEnabled());
}

TEST_F(WaitDialogTest, ProgressStatusShowsTextsAndHidesTheBarForNegativeProgress) {
  TfmWait wait;
  IZipProgress& progress = wait;
  progress.Show(QStringLiteral("Zip"), QStringLiteral("Please wait while packing 2 files into a&b.zip"));
  EXPECT_EQ(wait.windowTitle(), QStringLiteral("Zip"));
  EXPECT_FALSE(wait.ProgressBar()->isVisible());
  EXPECT_EQ(wait.HeaderLabel()->textFormat(), Qt::PlainText);

  progress.ProgressStatus(40, QStringLiteral("de.lng"), QStringLiteral("Time left: 5 seconds"));
  EXPECT_TRUE(wait.ProgressBar()->isVisible());
  EXPECT_EQ(wait.ProgressBar()->value(), 40);
  EXPECT_EQ(wait.StatusLabel()->text(), QStringLiteral("de.lng"));
  EXPECT_EQ(wait.TimeLeftLabel()->text(), QStringLiteral("Time left: 5 seconds"));
  // The bar was made visible by the 40 before, so hiding it here is really the effect of the
  // negative value.
  progress.ProgressStatus(-1, QStringLiteral("Loading"), QString());
  EXPECT_FALSE(wait.ProgressBar()->isVisible());
  EXPECT_FALSE(progress.Cancelled());
  progress.Close();
  EXPECT_FALSE(wait.isVisible());
}

// A release that arrives while the abort question is open waits for the
// answer, which then counts as Cancel; freeing the dialog outright is survived too.
TEST_F(WaitDialogTest, ReleaseWhileTheQuestionIsOpen) {
  QPointer<TfmWait> wait = new TfmWait;
  wait->Show(QStringLiteral("c"), QStringLiteral("h"));
  bool stillThere = false;
  Prompt.Answer = mrYes;
  Prompt.DuringMessage = [&] {
    EXPECT_TRUE(wait->InQuestion());
    wait->Release();
    // Runs pending deferred deletions at once, inside the open question. A dialog that had already
    // posted its own deletion would be gone here and stillThere would stay false.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    stillThere = !wait.isNull();
  };
  QTest::keyClick(wait.data(), Qt::Key_Escape);
  EXPECT_TRUE(stillThere);
  ASSERT_FALSE(wait.isNull());
  // The scripted answer was mrYes, yet the flag stays false: the release during the question
  // overrides the answer.
  EXPECT_FALSE(wait->Cancelled());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(wait.isNull());

  QPointer<TfmWait> second = new TfmWait;
  second->Show(QStringLiteral("c"), QStringLiteral("h"));
  // The dialog dies while its own reject() is still on the stack, so getting past that call
  // without a crash is part of the check.
  Prompt.DuringMessage = [&] { delete second.data(); };
  second->reject();  // what Escape runs
  EXPECT_TRUE(second.isNull());
}

struct TZipWatch {
  TfmWait* Wait = nullptr;
  QWidget* Main = nullptr;
  int Calls = 0;
  bool MainDisabled = false;
};

// The first wait of the zip run: the user presses Escape in the dialog.
void escapeOnFirstIdle(void* AData, int) {
  auto* watch = static_cast<TZipWatch*>(AData);
  if (watch->Calls++ > 0) return;
  // Recorded during the run, since main is enabled again by the time the test can look.
  watch->MainDisabled = watch->Wait->isVisible() && !watch->Main->isEnabled();
  QTest::keyClick(watch->Wait, Qt::Key_Escape);
}

// The zip command with the wait dialog as its progress display: Escape and Yes abort the packing.
TEST_F(WaitDialogTest, EscapeDuringZipAbortsThePacking) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  LoadZipDll();
  ASSERT_TRUE(ZipDllAvailable(false));
  QByteArray noise(6000000, Qt::Uninitialized);
  std::uint32_t x = 17;
  // The top byte of a 32-bit generator that wraps around; from 17 the first state is 1042201148,
  // giving byte 62. Such noise hardly compresses, and the fixed start makes the file the same in
  // each run.
  for (char& c : noise) c = char((x = x * 1664525u + 1013904223u) >> 24);
  QFile big(dir.filePath(QStringLiteral("big.bin")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(noise);
  big.close();

  QWidget main;
  main.show();
  TfmWait wait;
  SetZipProgress(&wait);
  Prompt.Answer = mrYes;
  TZipWatch watch{&wait, &main};
  const QString zip = dir.filePath(QStringLiteral("LanguageFiles.zip"));
  EXPECT_EQ(QuickZipFiles(zip, {big.fileName()}, QString(), escapeOnFirstIdle, &watch), xerUserAbort);
  // The dialog lives on this test's stack, so the zip code must let go of the pointer before the
  // test returns.
  SetZipProgress(nullptr);
  EXPECT_TRUE(watch.MainDisabled);
  EXPECT_EQ(Prompt.Messages, QStringList{kAbortQuestion});
  EXPECT_TRUE(wait.Cancelled());
  EXPECT_FALSE(wait.isVisible());
  EXPECT_TRUE(main.isEnabled());
  EXPECT_FALSE(QFile::exists(zip));
}

std::uint32_t gNow = 0;
std::uint32_t fakeTicks() { return gNow; }

TEST_F(WaitDialogTest, TimeOutRunsOutAfterTheSetTime) {
  TTickSource old = SetTickSource(fakeTicks);
  gNow = 1000;
  TfmWait wait;
  wait.SetTime(500);
  EXPECT_FALSE(wait.TimeOut());
  gNow += 499;
  EXPECT_FALSE(wait.TimeOut());
  // The limit is inclusive: started at 1000 with 500, the time is not out at 1499 but is at 1500.
  gNow += 1;
  EXPECT_TRUE(wait.TimeOut());
  SetTickSource(old);
}

}  // namespace
