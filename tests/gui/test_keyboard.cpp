// A translator's way through the demo project with the keyboard alone: moving
// with arrows, Enter and Tab, typing translations, F2 and Escape, saving with
// the Save command's keys and switching files with Ctrl+Tab; then the saved
// files hold what was typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "app/tablanguage.h"
#include "demoproject.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"

namespace {

class KeyboardTest : public TDemoKeyboardTest {
protected:
  // The saved caption of item AName in language ALng of the file AFile.
  QString saved(const QString& AFile, const QString& AName, const QString& ALng) {
    TLanguage lng;
    if (!lng.LoadFromFile(Demo.Path(AFile))) return QStringLiteral("<not loaded>");
    TLangItem* item = lng.FindItem(AName);
    return item ? item->PeekCaption(ALng, false) : QStringLiteral("<no item>");
  }
};

TEST_F(KeyboardTest, TranslatorGoesThroughTwoFilesWithoutTheMouse) {
  ASSERT_TRUE(Demo.StartActive());
  TMainForm* form = Demo.Form.get();
  TLngGridView* view = form->GetGrid();
  ASSERT_TRUE(view->hasFocus()) << "the grid has the focus after start-up, not "
                                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                : "none");
  const TStringGridLng& grid = view->Grid();
  auto name = [&](int ARow) { return grid.RowItem(ARow)->Name(); };

  // To the first German cell of an item: Ctrl+Home, then right and down.
  key(Qt::Key_Home, Qt::ControlModifier);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  while (grid.Row() < 4) key(Qt::Key_Down);
  ASSERT_EQ(grid.Col(), 2);
  ASSERT_FALSE(grid.IsOneLine(grid.Row()));
  const int first = grid.Row();

  // Typing replaces the cell; Enter keeps it and moves down.
  type(QStringLiteral("Datei!"));
  key(Qt::Key_Return);
  EXPECT_EQ(grid.Row(), first + 1);
  type(QStringLiteral("Neu!"));
  key(Qt::Key_Return);
  const int third = grid.Row();
  // Tab to French, F2 edits the text in place.
  key(Qt::Key_Tab);
  EXPECT_EQ(grid.Col(), 3);
  const QString french = grid.GetCellText(third, 3);
  key(Qt::Key_F2);
  ASSERT_TRUE(view->IsEditing());
  key(Qt::Key_End);
  type(QStringLiteral(" (FR)"));
  key(Qt::Key_Return);
  EXPECT_FALSE(view->IsEditing());
  // Escape gives the cell its text back.
  const int fourth = grid.Row();
  const QString before = grid.GetCellText(fourth, 3);
  type(QStringLiteral("xyz"));
  ASSERT_TRUE(view->IsEditing());
  key(Qt::Key_Escape);
  EXPECT_FALSE(view->IsEditing());
  EXPECT_EQ(grid.GetCellText(fourth, 3), before);
  EXPECT_TRUE(form->GetTab()->Modified());

  // Ctrl+S saves the file.
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(form->GetTab()->Modified());
  EXPECT_EQ(saved(QStringLiteral("main.lng"), name(first), QStringLiteral("DEU")), QStringLiteral("Datei!"));
  EXPECT_EQ(saved(QStringLiteral("main.lng"), name(first + 1), QStringLiteral("DEU")), QStringLiteral("Neu!"));
  EXPECT_EQ(saved(QStringLiteral("main.lng"), name(third), QStringLiteral("FRA")), french + QStringLiteral(" (FR)"));
  EXPECT_EQ(saved(QStringLiteral("main.lng"), name(fourth), QStringLiteral("FRA")), before);

  // Ctrl+Tab goes to the next file, whose grid takes the keys at once.
  key(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(form->ActivePage(), 1);
  TLngGridView* next = form->GetGrid();
  EXPECT_TRUE(next->hasFocus());
  const TStringGridLng& grid2 = next->Grid();
  key(Qt::Key_Home, Qt::ControlModifier);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  while (grid2.IsOneLine(grid2.Row())) key(Qt::Key_Down);
  const int row = grid2.Row();
  type(QStringLiteral("Hallo"));
  key(Qt::Key_Return);
  // Ctrl+Alt+S is the Save command's own key.
  key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(form->GetTab()->Modified());
  EXPECT_EQ(saved(QStringLiteral("dialogs.lng"), grid2.RowItem(row)->Name(), QStringLiteral("DEU")),
            QStringLiteral("Hallo"));

  // Ctrl+Shift+Tab comes back.
  key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->ActivePage(), 0);
  EXPECT_TRUE(view->hasFocus());
}

}  // namespace
