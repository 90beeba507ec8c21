/*
 * Checks the one-line text question, first as a bare dialog and then through InputTextDialog,
 * which runs it modally by way of the installed TGuiPrompt. In the modal case the callback types
 * and closes the dialog while the call is waiting.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "../common/testhelpers.h"
#include "dialogs/guiprompt.h"
#include "dialogs/stddialogs.h"
#include "guitesthelpers.h"
#include "support/version.h"

namespace {

TEST(InputTextDlg, ValueStartsSelectedAndTypingKeepsToTheMaximumLength) {
  TInputTextDlg dialog(QStringLiteral("New field"), QStringLiteral("Enter field name:"), QStringLiteral("Old"), 8);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New field"));
  EXPECT_EQ(dialog.Edit()->selectedText(), QStringLiteral("Old"));
  // Typing replaces the selected "Old"; of the 15 characters the first 8 fit.
  QTest::keyClicks(dialog.Edit(), QStringLiteral("ItemNameTooLong"));
  EXPECT_EQ(dialog.Value(), QStringLiteral("ItemName"));

  // A maximum of 0 means no limit, and an empty caption falls back to the application's title.
  TInputTextDlg unlimited(QString(), QStringLiteral("Enter value:"), QString(), 0);
  EXPECT_EQ(unlimited.windowTitle(), ApplicationTitle());
  const QString longText(300, QLatin1Char('x'));
  QTest::keyClicks(unlimited.Edit(), longText);
  EXPECT_EQ(unlimited.Value(), longText);
}

TEST(InputTextDlg, EnterAcceptsAndEscapeKeepsTheValue) {
  TGuiPrompt prompt;
  IUserPrompt* old = SetUserPrompt(&prompt);
  ActOnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<TInputTextDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->Edit(), QStringLiteral("New title"));
    QTest::keyClick(dialog->Edit(), Qt::Key_Return);
  });
  QString value = QStringLiteral("Old title");
  EXPECT_TRUE(InputTextDialog(QStringLiteral("Title"), QStringLiteral("New title:"), value, 60));
  EXPECT_EQ(value, QStringLiteral("New title"));

  // The text typed before Escape must not reach value, which still holds the result of the first
  // call.
  ActOnNextModal([](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    QTest::keyClicks(modal->focusWidget(), QStringLiteral("other"));
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  EXPECT_FALSE(InputTextDialog(QStringLiteral("Title"), QStringLiteral("New title:"), value, 60));
  EXPECT_EQ(value, QStringLiteral("New title"));
  SetUserPrompt(old);
}

}  // namespace
