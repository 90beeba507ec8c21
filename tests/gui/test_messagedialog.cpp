/*
 * Checks message boxes both as built and as answered. CreateMessageDialog gives a box that is
 * inspected without being shown, while the modal tests make a TGuiPrompt the current prompt and
 * call MessageDialog, which blocks until the box closes. The answer therefore has to be queued
 * with ActOnNextModal before that call. The last test calls its prompt directly and compares where
 * the box and the wait dialog stand.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "../common/testhelpers.h"
#include "dialogs/guiprompt.h"
#include "dialogs/stddialogs.h"
#include "dialogs/waitdialog.h"
#include "guitesthelpers.h"

namespace {

QStringList buttonTexts(const QMessageBox* ABox) {
  QStringList texts;
  for (const QAbstractButton* b : ABox->buttons()) texts << b->text();
  // The order of a message box's buttons depends on the platform's layout, so the texts are sorted
  // before they are compared.
  texts.sort();
  return texts;
}

TEST(MessageDialog, CaptionsAndButtonTextsComeFromTheGeneralUnit) {
  // The Escape column follows one order: Cancel if the box has it, otherwise No, otherwise OK.
  // Abort, Retry and Ignore offer none of these, so that row expects no particular button.
  const struct {
    TMsgDlgType Kind;
    TMsgDlgButtons Buttons;
    const char* Caption;
    QStringList Texts;    // sorted
    TModalResult Escape;  // mrNone: left to the message box
  } cases[] = {
      {mtWarning, btn(mbOK), "Warning", {"&OK"}, mrOk},
      {mtCustom, btn(mbOK) | btn(mbIgnore), "Korvex Language Editor", {"&OK", "Ignore"}, mrOk},
      {mtError, mbOKCancel, "Error", {"&Cancel", "&OK"}, mrCancel},
      {mtInformation, mbYesNo, "Information", {"No", "Yes"}, mrNo},
      {mtConfirmation, mbYesNoCancel, "Confirm", {"&Cancel", "No", "Yes"}, mrCancel},
      {mtConfirmation, btn(mbAbort) | btn(mbRetry) | btn(mbIgnore), "Confirm", {"Abort", "Ignore", "Retry"}, mrNone},
      {mtWarning,
       btn(mbYes) | btn(mbNo) | btn(mbAll) | btn(mbNoToAll) | btn(mbYesToAll) | btn(mbHelp),
       "Warning",
       {"&Help", "All", "No", "No to All", "Yes", "Yes to All"},
       mrNo},
  };
  for (const auto& c : cases) {
    std::unique_ptr<QMessageBox> box(CreateMessageDialog(QStringLiteral("Line 1\rLine 2"), c.Kind, c.Buttons));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(buttonTexts(box.get()), c.Texts) << c.Caption;
    // The lone carriage return in the message has to arrive as a line feed.
    EXPECT_EQ(box->text(), QStringLiteral("Line 1\nLine 2"));
    EXPECT_EQ(box->defaultButton(), nullptr) << "no button is the default";
    for (QAbstractButton* b : box->buttons()) EXPECT_FALSE(static_cast<QPushButton*>(b)->isDefault());
    if (c.Escape == mrNone) continue;
    ASSERT_NE(box->escapeButton(), nullptr) << c.Caption;
    // Each button carries its TModalResult in the dynamic property "modalResult", which ties a
    // pressed button to the value returned.
    EXPECT_EQ(box->escapeButton()->property("modalResult").toInt(), c.Escape) << c.Caption;
  }
}

// The real modal loop: the prompt shows the box, a timer inside its loop
// presses a button or a key, and the call returns that button's result.
TEST(MessageDialog, ModalLoopReturnsThePressedButtonsResult) {
  TGuiPrompt prompt;
  const IUserPrompt* old = SetUserPrompt(&prompt);
  const struct {
    TMsgDlgButtons Buttons;
    const char* Press;  // a button text, or "Escape"
    TModalResult Result;
  } cases[] = {
      {mbYesNoCancel, "No", mrNo},
      {mbYesNoCancel, "Escape", mrCancel},
      {mbYesNo, "Escape", mrNo},
      {btn(mbYes) | btn(mbNo) | btn(mbYesToAll) | btn(mbNoToAll), "Yes to All", mrYesToAll},
      {btn(mbOK), "&OK", mrOk},
  };
  for (const auto& c : cases) {
    QString seenTitle;
    // The lambda runs inside the MessageDialog call below. It may capture by reference because c
    // and seenTitle outlive that call.
    ActOnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      seenTitle = box->windowTitle();
      if (qstrcmp(c.Press, "Escape") == 0) {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* b : box->buttons())
        if (b->text() == QString::fromUtf8(c.Press)) QTest::mouseClick(b, Qt::LeftButton);
    });
    // The default is mbYes in every case, yet no case expects mrYes, so a result cannot come from
    // the default by accident.
    EXPECT_EQ(MessageDialog(QStringLiteral("Save changes?"), mtConfirmation, c.Buttons, mbYes), c.Result) << c.Press;
    EXPECT_EQ(seenTitle, QStringLiteral("Confirm"));
  }
  // The previous prompt goes back before the local one is destroyed, or later messages would go
  // through a dangling pointer.
  SetUserPrompt(const_cast<IUserPrompt*>(old));
}

// Enter takes the question's default answer, not whichever button comes first:
// "Reload and lose your changes?" answered with Enter keeps the changes.
TEST(MessageDialog, EnterAnswersTheQuestionsDefault) {
  TGuiPrompt prompt;
  const IUserPrompt* old = SetUserPrompt(&prompt);
  // The same button sets appear with different defaults. Yes/No gives mrNo for mbNo and mrYes for
  // mbYes, so the result has to follow the default and not the button's place.
  const struct {
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Default;
    TModalResult Result;
  } cases[] = {
      {mbYesNo, mbNo, mrNo},
      {mbYesNo, mbYes, mrYes},
      {mbYesNoCancel, mbCancel, mrCancel},
      {mbYesNoCancel, mbNo, mrNo},
      {mbOKCancel, mbCancel, mrCancel},
  };
  for (const auto& c : cases) {
    ActOnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      QAbstractButton* wanted = MessageDialogButton(box, c.Default);
      // The focus may reach the button only after some events have run, so the loop below handles
      // events in steps of 10 ms for up to 2 seconds before Enter is sent.
      QElapsedTimer clock;
      clock.start();
      while (box->focusWidget() != wanted && clock.elapsed() < 2000) QTest::qWait(10);
      EXPECT_EQ(box->focusWidget(), wanted);
      QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(MessageDialog(QStringLiteral("Reload?"), mtConfirmation, c.Buttons, c.Default), c.Result)
        << int(c.Default);
  }
  SetUserPrompt(const_cast<IUserPrompt*>(old));
}

// A message while the wait dialog shows (a file of a project that failed to
// load) stands below it and leaves its progress in view.
TEST(MessageDialog, MessageDuringAWaitStandsBelowTheWaitDialog) {
  QWidget owner;
  owner.setGeometry(0, 0, 1280, 800);
  owner.show();
  TGuiPrompt prompt(&owner);
  TfmWait wait(&owner);
  wait.Show(QStringLiteral("Loading"), QStringLiteral("Please wait while loading language files..."));
  QRect box;
  ActOnNextModal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    // Copied while the box is open, as its place is needed after the call has returned.
    box = modal->frameGeometry();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  prompt.MessageDialog(QStringLiteral("Error loading file x.lng\r\rThis file will be ignored."), mtError, btn(mbOK),
                       mbOK);
  EXPECT_FALSE(box.intersects(wait.frameGeometry())) << "message and wait dialog overlap";
  // A box above the wait dialog would pass the overlap check too, so the top edges are compared as
  // well.
  EXPECT_GT(box.top(), wait.frameGeometry().top());
  wait.Close();
}

}  // namespace
