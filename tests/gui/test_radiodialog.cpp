/*
 * Checks the radio-button selection dialog at two levels. Two tests drive the dialog object
 * directly, covering its checked index, captions and optional Help button. The last goes through
 * SelectRadioDialog with a GUI prompt installed, where a handler queued beforehand operates the
 * modal dialog and the result comes back in the index argument.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include "../common/testhelpers.h"
#include "dialogs/guiprompt.h"
#include "dialogs/stddialogs.h"
#include "guitesthelpers.h"

namespace {

const QStringList kProjects = {QStringLiteral("All"), QStringLiteral("Demo"), QStringLiteral("Tools")};

TEST(SelectRadioDlg, CheckedIndexIsKeptWithinTheButtons) {
  TSelectRadioDlg dialog(QStringLiteral("Project Selection"), QStringLiteral("Please select language project:"),
                         kProjects);
  // Out-of-range values go to the nearest end: with three buttons, 3 and 99 give 2, and -1 gives
  // 0.
  const struct { int Set, Get; } cases[] = {{1, 1}, {2, 2}, {3, 2}, {99, 2}, {-1, 0}, {0, 0}};
  for (const auto& c : cases) {
    dialog.SetCheckedIndex(c.Set);
    EXPECT_EQ(dialog.CheckedIndex(), c.Get) << c.Set;
    EXPECT_TRUE(dialog.RadioButton(c.Get)->isChecked());
  }
  EXPECT_EQ(dialog.Count(), 3);
  EXPECT_EQ(dialog.RadioButton(1)->text(), QStringLiteral("Demo"));
  EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("&OK"));
  EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("&Cancel"));
  EXPECT_EQ(dialog.HelpButton(), nullptr);
}

TEST(SelectRadioDlg, HelpButtonOnlyWithAHelpTopic) {
  TSelectRadioDlg dialog(QStringLiteral("c"), QStringLiteral("p"), kProjects, QStringLiteral("select.htm"));
  ASSERT_NE(dialog.HelpButton(), nullptr);
  EXPECT_EQ(dialog.HelpButton()->text(), QStringLiteral("&Help"));
  QStringList topics;
  QObject::connect(&dialog, &TStdDialog::helpRequested, [&](const QString& t) { topics << t; });
  dialog.show();
  QTest::mouseClick(dialog.HelpButton(), Qt::LeftButton);
  QTest::keyClick(&dialog, Qt::Key_F1);
  // One entry comes from the click and one from F1, so both routes must pass the same topic.
  EXPECT_EQ(topics, (QStringList{QStringLiteral("select.htm"), QStringLiteral("select.htm")}));
  EXPECT_TRUE(dialog.isVisible());
}

// Through the installed prompt and the real dialog: an index beyond the items
// preselects the first; arrow keys and Enter choose; Escape leaves Index alone.
TEST(SelectRadioDlg, KeyboardChoiceThroughThePrompt) {
  TGuiPrompt prompt;
  IUserPrompt* old = SetUserPrompt(&prompt);
  // No button has index -1, so the later checks fail if the handler never runs.
  int preselected = -1;
  ActOnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TSelectRadioDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    preselected = dialog->CheckedIndex();
    // Arrow keys move between the buttons of the active window.
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog->RadioButton(0));
    QTest::keyClick(dialog->RadioButton(0), Qt::Key_Down);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  // Unlike SetCheckedIndex, which turns 99 into 2, this path turns 7 into 0; Down then moves to 1
  // and Return accepts it.
  int index = 7;
  EXPECT_TRUE(SelectRadioDialog(QStringLiteral("Project Selection"), QStringLiteral("Select:"), kProjects, index));
  EXPECT_EQ(preselected, 0);
  EXPECT_EQ(index, 1);

  ActOnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TSelectRadioDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    preselected = dialog->CheckedIndex();
    // Moves the choice away from 2, so an index still at 2 afterwards shows that Escape discarded
    // the change.
    dialog->SetCheckedIndex(0);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  index = 2;
  EXPECT_FALSE(SelectRadioDialog(QStringLiteral("c"), QStringLiteral("p"), kProjects, index));
  EXPECT_EQ(preselected, 2);
  EXPECT_EQ(index, 2);
  // The installed prompt is a local object, so the previous one must be back before it is
  // destroyed.
  SetUserPrompt(old);
}

}  // namespace
