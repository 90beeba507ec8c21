/*
 * Opens the check-list dialog, works it with simulated clicks and keys, and compares the boxes
 * with the flags it returns. The first four tests build TSelectCheckDlg themselves and read
 * Checked() directly. The last two go through SelectCheckDialog, so they also cover how an
 * accepted or cancelled dialog affects the caller's list. Those two install a TGuiPrompt first,
 * queue the action for the coming modal window, make the call, and put the previous prompt back at
 * the end.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "../common/testhelpers.h"
#include "dialogs/guiprompt.h"
#include "dialogs/stddialogs.h"
#include "guitesthelpers.h"

namespace {

const QStringList kLanguages = {QStringLiteral("German"), QStringLiteral("French"), QStringLiteral("Japanese")};

// The call's parentheses keep the commas of a flag list together inside EXPECT_EQ; a bare braced
// list would be split into several macro arguments.
QList<bool> flags(std::initializer_list<bool> AFlags) { return QList<bool>(AFlags); }

TEST(SelectCheckDlg, AllBoxOpensGreyAndSetsEveryItem) {
  TSelectCheckDlg dialog(QStringLiteral("Language selection"), QStringLiteral("Select languages:"), kLanguages,
                         QStringLiteral("Check/Clear all"), flags({true, false, true}));
  dialog.show();
  // With an all box the numbering is shifted by one: Chk0 is the all box and item 2 is Chk3.
  QCheckBox* all = dialog.findChild<QCheckBox*>(QStringLiteral("Chk0"));
  ASSERT_EQ(all, dialog.AllBox());
  EXPECT_EQ(all->text(), QStringLiteral("Check/Clear all"));
  EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("Chk3")), dialog.ItemBox(2));
  EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);

  // Grey becomes checked, checked becomes unchecked, unchecked becomes checked.
  const struct {
    Qt::CheckState All;
    QList<bool> Items;
  } clicks[] = {{Qt::Checked, flags({true, true, true})},
                {Qt::Unchecked, flags({false, false, false})},
                {Qt::Checked, flags({true, true, true})}};
  for (const auto& c : clicks) {
    // QCheckBox ignores clicks outside its indicator and label, so the point lies near the left
    // edge instead of at the widget's centre.
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(5, all->height() / 2));
    EXPECT_EQ(all->checkState(), c.All);
    EXPECT_EQ(dialog.Checked(), c.Items);
  }
}

TEST(SelectCheckDlg, ItemClicksSetTheAllBox) {
  TSelectCheckDlg dialog(QStringLiteral("c"), QStringLiteral("p"), kLanguages, QStringLiteral("All"),
                         flags({false, false, false}));
  dialog.show();
  EXPECT_EQ(dialog.AllBox()->checkState(), Qt::Unchecked);
  const struct {
    int Item;
    // The rows build on each other. The items go 100, 110, 111, 101, 001, 000, so the all box is
    // checked only at 111 and unchecked only at 000.
    Qt::CheckState All;
  } clicks[] = {{0, Qt::PartiallyChecked}, {1, Qt::PartiallyChecked}, {2, Qt::Checked},
                {1, Qt::PartiallyChecked}, {0, Qt::PartiallyChecked}, {2, Qt::Unchecked}};
  for (const auto& c : clicks) {
    QCheckBox* box = dialog.ItemBox(c.Item);
    // Space on the focused box is a click as well.
    if (c.Item == 1) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Space);
    } else {
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    EXPECT_EQ(dialog.AllBox()->checkState(), c.All) << "after item " << c.Item;
  }
}

TEST(SelectCheckDlg, WithoutAllCaptionTheFirstItemIsChk0) {
  // Two flags for three items: the missing third one counts as unchecked, and Checked() still
  // returns three.
  TSelectCheckDlg dialog(QStringLiteral("c"), QStringLiteral("p"), kLanguages, QString(), flags({false, true}));
  EXPECT_EQ(dialog.AllBox(), nullptr);
  EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("Chk0")), dialog.ItemBox(0));
  EXPECT_FALSE(dialog.ItemBox(0)->isTristate());
  EXPECT_EQ(dialog.Checked(), flags({false, true, false}));
}

TEST(SelectCheckDlg, FortyLanguagesFitOnTheScreenAndAreAllReturned) {
  QStringList items;
  for (int i = 0; i < 40; ++i) items << QStringLiteral("Language number %1").arg(i);
  QList<bool> checked(40, false);
  // The preset flags sit near the end of the list, where a result cut to the visible boxes would
  // lose them.
  checked[39] = true;
  checked[33] = true;
  TSelectCheckDlg dialog(QStringLiteral("c"), QStringLiteral("p"), items, QStringLiteral("All"), checked);
  dialog.show();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(dialog.height(), screen.height());
  EXPECT_EQ(dialog.AllBox()->checkState(), Qt::PartiallyChecked);
  QTest::mouseClick(dialog.ItemBox(0), Qt::LeftButton, {}, QPoint(5, 5));
  checked[0] = true;
  EXPECT_EQ(dialog.Checked(), checked);
}

// Through the prompt: Enter takes the boxes' states, Escape leaves the flags.
TEST(SelectCheckDlg, PromptReturnsTheCheckedItems) {
  TGuiPrompt prompt;
  IUserPrompt* old = SetUserPrompt(&prompt);
  // Must be queued before SelectCheckDialog, which returns only once the dialog has been answered.
  ActOnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<TSelectCheckDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->ItemBox(2), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  // The list starts with one flag for three items; the click adds item 2, and accepting widens it
  // to {true, false, true}.
  QList<bool> checked = flags({true});
  EXPECT_TRUE(SelectCheckDialog(QStringLiteral("Select"), QStringLiteral("Which?"), kLanguages, QString(), checked));
  EXPECT_EQ(checked, flags({true, false, true}));

  ActOnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<TSelectCheckDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->AllBox(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(SelectCheckDialog(QStringLiteral("Select"), QString(), kLanguages, QStringLiteral("All"), checked));
  EXPECT_EQ(checked, flags({true, false, true}));
  // The prompt is a local object, so the old pointer has to be back in place before it is
  // destroyed.
  SetUserPrompt(old);
}

// The keyboard alone: the first box has the focus, Up and Down move between
// the boxes (also into the part scrolled away), Space checks, Tab goes from
// the last box to OK, Enter answers OK.
TEST(SelectCheckDlg, KeyboardAloneChoosesTheEntries) {
  QStringList items = kLanguages;
  for (int i = 0; i < 40; ++i) items << QStringLiteral("Language number %1").arg(i);
  TGuiPrompt prompt;
  IUserPrompt* old = SetUserPrompt(&prompt);
  ActOnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TSelectCheckDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Looks up the focus widget at each press, so the keys follow the focus as they would for a
    // user.
    auto key = [dialog](int AKey) { QTest::keyClick(dialog->focusWidget(), Qt::Key(AKey)); };
    EXPECT_EQ(dialog->focusWidget(), dialog->AllBox());
    key(Qt::Key_Up);  // nothing above the first box
    EXPECT_EQ(dialog->focusWidget(), dialog->AllBox());
    const struct {
      int Key;
      QCheckBox* Focus;
    } steps[] = {{Qt::Key_Down, dialog->ItemBox(0)}, {Qt::Key_Space, dialog->ItemBox(0)},
                 {Qt::Key_Down, dialog->ItemBox(1)}, {Qt::Key_Down, dialog->ItemBox(2)},
                 {Qt::Key_Space, dialog->ItemBox(2)}, {Qt::Key_Up, dialog->ItemBox(1)}};
    for (const auto& s : steps) {
      key(s.Key);
      EXPECT_EQ(dialog->focusWidget(), s.Focus) << "after key " << s.Key;
    }
    // From item 1 to item 42 takes 41 presses, but the loop sends 42. The extra one shows that
    // Down on the last box leaves the focus there.
    for (int i = 1; i < items.size(); ++i) key(Qt::Key_Down);
    QCheckBox* last = dialog->ItemBox(int(items.size()) - 1);
    EXPECT_EQ(dialog->focusWidget(), last);
    EXPECT_FALSE(last->visibleRegion().isEmpty()) << "scrolled into view";
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    EXPECT_EQ(dialog->focusWidget(), dialog->OkButton());
    key(Qt::Key_Return);
  });
  // An empty list means that nothing is checked at first; on OK it comes back with one flag for
  // each of the 43 items.
  QList<bool> checked;
  EXPECT_TRUE(SelectCheckDialog(QStringLiteral("Language selection"), QStringLiteral("Which?"), items,
                                QStringLiteral("Check/Clear all"), checked));
  QList<bool> expected(items.size(), false);
  expected[0] = expected[2] = expected[items.size() - 1] = true;
  EXPECT_EQ(checked, expected);
  SetUserPrompt(old);
}

}  // namespace
