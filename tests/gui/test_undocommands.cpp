// Undo and Redo of the main window on the demo project: the commands at the
// top of the Edit menu with their keys, acting on the active file's steps,
// the tab's modified mark coming back, and Ctrl+Z inside the cell editor
// undoing the typing there rather than a step of the grid.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>

#include "app/tablanguage.h"
#include "demoproject.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"

namespace {

using UndoCommandsTest = TDemoKeyboardTest;

TEST_F(UndoCommandsTest, KeysUndoGridStepsAndTheEditorsTyping) {
  ASSERT_TRUE(Demo.StartActive());
  TMainForm* form = Demo.Form.get();
  TMainActions& A = form->Actions();
  const QList<QAction*> edit = A.MenuEdit->actions();
  ASSERT_GE(edit.size(), 3);
  EXPECT_EQ(edit[0], A.ActEditUndo);
  EXPECT_EQ(edit[1], A.ActEditRedo);
  EXPECT_TRUE(edit[2]->isSeparator());
  EXPECT_EQ(A.ActEditUndo->text(), QStringLiteral("Undo"));
  EXPECT_EQ(A.ActEditRedo->text(), QStringLiteral("Redo"));
  EXPECT_EQ(A.ActEditUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  EXPECT_EQ(A.ActEditRedo->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                                             QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
  EXPECT_FALSE(A.ActEditUndo->isEnabled()) << "nothing done yet";
  EXPECT_FALSE(A.ActEditRedo->isEnabled());

  TTabLanguage* tab = form->GetTab();
  TLngGridView* view = form->GetGrid();
  const TStringGridLng& grid = view->Grid();
  const QString clean = form->PageControl()->tabText(0);
  auto text = [&](int ARow, int ACol) { return grid.RowItem(ARow)->PeekCaption(grid.ColumnToLanguage(ACol), false); };

  // A translation typed into a German cell.
  key(Qt::Key_Home, Qt::ControlModifier);
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  while (grid.IsOneLine(grid.Row())) key(Qt::Key_Down);
  const int row = grid.Row();
  const QString german = text(row, 2);
  type(QStringLiteral("Datei!"));
  key(Qt::Key_Return);
  ASSERT_EQ(text(row, 2), QStringLiteral("Datei!"));
  EXPECT_TRUE(tab->Modified());
  EXPECT_EQ(form->PageControl()->tabText(0), clean + QStringLiteral(" *"));
  EXPECT_TRUE(A.ActEditUndo->isEnabled());
  EXPECT_FALSE(A.ActEditRedo->isEnabled());

  // Ctrl+Z on the grid undoes it: the mark goes, the cell is current again.
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(text(row, 2), german);
  EXPECT_FALSE(tab->Modified());
  EXPECT_EQ(form->PageControl()->tabText(0), clean);
  EXPECT_EQ(grid.Row(), row);
  EXPECT_FALSE(A.ActEditUndo->isEnabled());
  EXPECT_TRUE(A.ActEditRedo->isEnabled());
  // Both redo keys.
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(text(row, 2), QStringLiteral("Datei!"));
  key(Qt::Key_Z, Qt::ControlModifier);
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(text(row, 2), QStringLiteral("Datei!"));
  EXPECT_TRUE(tab->Modified());

  // In the editor Ctrl+Z takes back what was typed there; the grid's step stays.
  const QString french = text(row, 3);
  view->SetCurrentCell(3, row);
  key(Qt::Key_F2);
  ASSERT_TRUE(view->IsEditing());
  key(Qt::Key_End);
  type(QStringLiteral(" xyz"));
  ASSERT_EQ(view->Editor()->Text(), french + QStringLiteral(" xyz"));
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(view->IsEditing());
  EXPECT_EQ(view->Editor()->Text(), french);
  EXPECT_EQ(text(row, 2), QStringLiteral("Datei!")) << "no step of the grid was undone";
  EXPECT_EQ(view->UndoStack()->index(), 1);
  key(Qt::Key_Escape);
  EXPECT_EQ(text(row, 3), french);
  EXPECT_EQ(view->UndoStack()->count(), 1) << "Escape with the text unchanged is no step";
}

}  // namespace
