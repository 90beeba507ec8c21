// The grid widget driven by the keyboard: typing translations, the in-place
// editor's keys, cells that cannot be edited and moving around.

#include <QSignalSpy>

#include "grid/msglist.h"
#include "grid/view/lnggridmodel.h"
#include "gridviewtest.h"
#include "support/exceptions.h"

namespace {

// Columns 1 to 3 of the sample grid show these languages in this order, and column 0 holds the
// item names. Cells are addressed by column number but caption() takes the code, so a text typed
// in column 3 is looked up under FRA.
const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");

// Follows a typed text through each place it must reach: the item's caption, the Qt model, the
// modified flag and the bytes of the saved file.
TEST_F(GridViewTest, TypedTranslationReachesModelAndSavedFile) {
  TLngGridView view;
  open(view);
  QSignalSpy modified(&view, &TLngGridView::modifiedChanged);
  view.SetCurrentCell(3, rowSave);
  type(view, QStringLiteral("  Sauver tout  "));
  EXPECT_TRUE(view.IsEditing());
  key(view, Qt::Key_Return);
  EXPECT_FALSE(view.IsEditing());
  EXPECT_EQ(caption(view, rowSave, FRA), QStringLiteral("Sauver tout")) << "blanks at both ends are trimmed";
  // Grid row 0 is the heading, which the model does not count as a row, so grid row r is model row
  // r - 1. Column numbers are the same in both.
  EXPECT_EQ(view.Model()->index(rowSave - 1, 3).data(Qt::EditRole).toString(), QStringLiteral("Sauver tout"));
  EXPECT_EQ(view.Grid().Row(), rowSave) << "the last row stays current after Enter";
  EXPECT_TRUE(view.Grid().Modified());
  // A lower bound: how often the signal is sent for one edit is left open.
  EXPECT_GE(modified.count(), 1);

  // Typing into the next cell replaces its text; Enter moves down.
  view.SetCurrentCell(2, rowOpen);
  type(view, QStringLiteral("Oeffnen"));
  key(view, Qt::Key_Enter);
  EXPECT_EQ(caption(view, rowOpen, DEU), QStringLiteral("Oeffnen"));
  EXPECT_EQ(view.Grid().Row(), rowHint);
  EXPECT_EQ(view.Grid().Col(), 2);

  const QString copy = Dir.filePath(QStringLiteral("copy.lng"));
  // Saving must also clear the modified flag. The copy is then read as raw bytes, not loaded
  // again, so that the written XML itself is checked.
  ASSERT_TRUE(view.SaveToFile(copy));
  EXPECT_FALSE(view.Grid().Modified());
  QFile f(copy);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray saved = f.readAll();
  EXPECT_TRUE(saved.contains("Cap=\"Sauver tout\"")) << saved.constData();
  EXPECT_TRUE(saved.contains("Cap=\"Oeffnen\""));
  // The old caption "Ö&ffnen" would be written with its "&" escaped; its absence shows that the
  // new text replaced it and was not added beside it.
  EXPECT_FALSE(saved.contains("Ö&amp;ffnen"));
}

// The typed text differs from the held one only by a leading blank. Trimming happens at commit, so
// the comparison that decides on the modified flag has to use the trimmed text.
TEST_F(GridViewTest, RetypingTheHeldTextLeavesFileUnmodified) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(3, rowSave);
  type(view, QStringLiteral(" Enregistrer"));
  key(view, Qt::Key_Return);
  EXPECT_FALSE(view.Grid().Modified());
}

TEST_F(GridViewTest, EscapeRestoresCellAndModel) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(2, rowOpen);
  key(view, Qt::Key_F2);
  ASSERT_TRUE(view.IsEditing());
  EXPECT_EQ(view.Editor()->Text(), QStringLiteral("Ö&ffnen")) << "F2 edits the existing text";
  // This text is only in the editor and is never committed.
  type(view, QStringLiteral("xyz"));
  // A text put into the cell while editing (as a paste command does) reaches the model...
  view.SetCellText(QStringLiteral("Geaendert"));
  // The model has changed although the editor is still open. Escape therefore cannot just close
  // the editor: it has to write the earlier text back.
  EXPECT_EQ(caption(view, rowOpen, DEU), QStringLiteral("Geaendert"));
  // ...and Escape brings back what the cell held when the editor opened.
  key(view, Qt::Key_Escape);
  EXPECT_FALSE(view.IsEditing());
  EXPECT_EQ(caption(view, rowOpen, DEU), QStringLiteral("Ö&ffnen"));
  EXPECT_EQ(view.Grid().HeldText(2, rowOpen), QStringLiteral("Ö&ffnen"));
  EXPECT_EQ(view.Model()->index(rowOpen - 1, 2).data().toString(), QStringLiteral("Ö&ffnen"));
  EXPECT_EQ(view.Grid().Row(), rowOpen) << "Escape does not move";
}

TEST_F(GridViewTest, BackslashNAndShiftEnterGiveLineBreaks) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(3, rowSave);
  // The doubled backslash is C++ escaping: what gets typed is a backslash and the letter n, which
  // the commit turns into one CR LF.
  type(view, QStringLiteral("Tout\\nsauver"));
  key(view, Qt::Key_Return);
  EXPECT_EQ(caption(view, rowSave, FRA), QStringLiteral("Tout\r\nsauver"));
  view.RebuildGrid();
  // The pilcrow before the line break belongs to the displayed text only; the caption checked
  // above holds just CR LF.
  EXPECT_EQ(view.Model()->index(rowSave - 1, 3).data().toString(), QStringLiteral("Tout\u00B6\r\nsauver"));

  view.SetCurrentCell(3, rowOpen);
  type(view, QStringLiteral("A"));
  key(view, Qt::Key_Return, Qt::ShiftModifier);
  type(view, QStringLiteral("B"));
  EXPECT_TRUE(view.IsEditing()) << "Shift+Enter stays in the editor";
  key(view, Qt::Key_Return);
  EXPECT_EQ(caption(view, rowOpen, FRA), QStringLiteral("A\r\nB"));
}

TEST_F(GridViewTest, CellsThatCannotBeEditedIgnoreTyping) {
  // The language edit flag is set in rows where it must not help (name, reference, comment) and
  // cleared for the translation, where it must not hinder. Only the two ENU cases depend on it.
  struct TCase {
    const char* What;
    int Col, Row;
    bool FirstLanguageEdit;
    bool Editable;
  };
  const TCase cases[] = {{"name column", 0, rowOpen, true, false},
                         {"ENU without first-language edit", 1, rowOpen, false, false},
                         {"ENU with first-language edit", 1, rowOpen, true, true},
                         {"reference item", 2, rowRef, true, false},
                         {"comment row", 2, rowComment, true, false},
                         {"translation", 3, rowHint, false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A new view for each case, so that an edit or a modified flag from one case cannot reach the
    // next.
    TLngGridView view;
    open(view);
    view.Grid().AllowFirstLanguageEdit = c.FirstLanguageEdit;
    view.SetCurrentCell(c.Col, c.Row);
    const QString before = view.Grid().HeldText(c.Col, c.Row);
    type(view, QStringLiteral("Form"));  // would also find "Form1…" by keyboard search
    EXPECT_EQ(view.IsEditing(), c.Editable);
    EXPECT_EQ(view.Grid().Row(), c.Row);
    EXPECT_EQ(view.Grid().Col(), c.Col);
    key(view, Qt::Key_Return);
    // Reads the case's own cell, not the current one, since Return may have moved the current cell
    // down by now.
    EXPECT_EQ(view.Grid().HeldText(c.Col, c.Row), c.Editable ? QStringLiteral("Form") : before);
    EXPECT_EQ(view.Grid().Modified(), c.Editable);
  }
}

// The keypad's Enter is Return: on a cell that is not being edited it opens
// the editor on the cell's text, or moves down from a cell that cannot be
// edited; in the editor it commits the text and moves down.
TEST_F(GridViewTest, KeypadEnterActsAsReturn) {
  // Both keys run through the same steps. The keypad key also carries KeypadModifier, which must
  // not make it count as a modified Enter.
  const struct {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
  } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier}, {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.Name);
    TLngGridView view;
    open(view);
    view.SetCurrentCell(3, rowOpen);
    key(view, k.Key, k.Mods);
    ASSERT_TRUE(view.IsEditing());
    EXPECT_EQ(view.Editor()->Text(), QStringLiteral("&Ouvrir")) << "the cell's own text";
    // Typing into an editor that is already open adds at the caret, here after the last letter,
    // whereas typing on a closed cell replaces its text.
    type(view, QStringLiteral("!"));
    key(view, k.Key, k.Mods);
    EXPECT_FALSE(view.IsEditing());
    EXPECT_EQ(caption(view, rowOpen, FRA), QStringLiteral("&Ouvrir!"));
    EXPECT_EQ(view.Grid().Row(), rowHint);

    view.SetCurrentCell(1, rowOpen);  // the main language: not to be edited here
    key(view, k.Key, k.Mods);
    EXPECT_FALSE(view.IsEditing());
    EXPECT_EQ(view.Grid().Row(), rowHint);
    EXPECT_EQ(view.Grid().Col(), 1);
  }
}

// Up and Down belong to the caret while the editor holds several lines, and to the grid when it
// holds one.
TEST_F(GridViewTest, UpDownStayInMultiLineEditor) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(2, rowMulti);
  key(view, Qt::Key_F2);
  ASSERT_TRUE(view.IsEditing());
  TMLInplaceEdit* editor = view.Editor();
  EXPECT_EQ(editor->LineCount(), 2);
  // Blocks count from 0, so the caret starts in the second and last line. That is why Up is tried
  // first: it has a line to go to.
  EXPECT_EQ(editor->textCursor().blockNumber(), 1);
  key(view, Qt::Key_Up);
  EXPECT_TRUE(view.IsEditing());
  EXPECT_EQ(editor->textCursor().blockNumber(), 0) << "Up moved the caret, not the cell";
  key(view, Qt::Key_Down);
  EXPECT_TRUE(view.IsEditing());
  EXPECT_EQ(editor->textCursor().blockNumber(), 1);
  EXPECT_EQ(view.Grid().Row(), rowMulti);
  key(view, Qt::Key_Escape);

  // One line: Down commits and moves the current cell; Up likewise.
  view.SetCurrentCell(3, rowHint);
  type(view, QStringLiteral("Fichier et dossier"));
  key(view, Qt::Key_Down);
  EXPECT_FALSE(view.IsEditing());
  EXPECT_EQ(caption(view, rowHint, FRA), QStringLiteral("Fichier et dossier"));
  EXPECT_EQ(view.Grid().Row(), rowMulti);
  key(view, Qt::Key_F2);
  key(view, Qt::Key_Up);  // two lines: stays
  EXPECT_TRUE(view.IsEditing());
  key(view, Qt::Key_Escape);
  // With the editor closed by Escape, the same key moves the current cell again.
  key(view, Qt::Key_Up);
  EXPECT_EQ(view.Grid().Row(), rowHint);
}

TEST_F(GridViewTest, KeyboardMovesKeepGridInStep) {
  TLngGridView view;
  open(view);
  QSignalSpy changing(&view, &TLngGridView::currentCellChanging);
  view.SetCurrentCell(1, rowOpen);
  ASSERT_EQ(changing.count(), 1);
  // The signal carries old column, old row, new column, new row: the view started at column 0, row
  // 1.
  EXPECT_EQ(changing.last(), (QList<QVariant>{0, 1, 1, rowOpen}));

  key(view, Qt::Key_Tab);
  EXPECT_EQ(view.Grid().Col(), 2);
  key(view, Qt::Key_Backtab);
  EXPECT_EQ(view.Grid().Col(), 1);
  // Shift keeps the anchor at column 1, rowOpen, while the current cell goes one down and one
  // right, which gives a selection of two rows by two columns.
  key(view, Qt::Key_Down, Qt::ShiftModifier);
  key(view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(view.Grid().Row(), rowHint);
  const TGridRect sel = view.Grid().Selection();
  EXPECT_EQ(QList<int>({sel.Left, sel.Top, sel.Right, sel.Bottom}), QList<int>({1, rowOpen, 2, rowHint}));
  // Ctrl+End goes to the last row and last column; Home below changes only the column, so PageUp
  // then starts from column 0 of rowSave.
  key(view, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view.Grid().Row(), rowSave);
  EXPECT_EQ(view.Grid().Col(), 3);
  key(view, Qt::Key_Home);
  EXPECT_EQ(view.Grid().Col(), 0);
  key(view, Qt::Key_PageUp);
  EXPECT_EQ(view.Grid().Row(), 1);
  EXPECT_EQ(changing.last(), (QList<QVariant>{0, rowSave, 0, 1}));

  // Enter on a cell that cannot be edited moves down.
  key(view, Qt::Key_Return);
  EXPECT_EQ(view.Grid().Row(), 2);

  // A cell made current by an operation anchors the next Shift selection.
  TMsgInfo msg;
  msg.Obj = &view.Grid();
  // Info1 is the grid row and Info2 the column. The selection below must start at this cell; an
  // anchor left over from the earlier moves would stretch it up to another row.
  msg.Info1 = rowMulti;
  msg.Info2 = 3;
  ASSERT_TRUE(view.Locate(msg));
  key(view, Qt::Key_Down, Qt::ShiftModifier);
  const TGridRect located = view.Grid().Selection();
  EXPECT_EQ(QList<int>({located.Left, located.Top, located.Right, located.Bottom}),
            QList<int>({3, rowMulti, 3, rowLine}));
}

TEST_F(GridViewTest, RightButtonMovesOnlyWithOneRowSelected) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(2, rowOpen);
  // Mouse positions are relative to the viewport, as is visualRect, so the centre of the cell can
  // be clicked directly.
  const QPoint target = view.visualRect(view.Model()->index(rowMulti - 1, 3)).center();
  QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, target);
  EXPECT_EQ(view.Grid().Row(), rowMulti);
  EXPECT_EQ(view.Grid().Col(), 3);

  key(view, Qt::Key_Up, Qt::ShiftModifier);  // rows rowHint..rowMulti
  // With two rows selected, a right click outside them changes neither the current cell nor the
  // selection.
  QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier,
                    view.visualRect(view.Model()->index(rowSave - 1, 1)).center());
  EXPECT_EQ(view.Grid().Row(), rowHint);
  EXPECT_EQ(view.Grid().Selection().Top, rowHint);
  EXPECT_EQ(view.Grid().Selection().Bottom, rowMulti);
}

TEST_F(GridViewTest, OperationsKeepViewAndGridInStep) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(2, rowOpen);
  // The name differs from the existing Form1.Open.Caption only in case, and that already counts as
  // a duplicate. The insertion must fail before the row count or the current index changes.
  EXPECT_THROW(view.InsertItemAtPos(QStringLiteral("form1.open.caption"), false), Exception);
  EXPECT_EQ(view.Model()->rowCount(), 7);
  EXPECT_EQ(view.currentIndex(), view.Model()->index(rowOpen - 1, 2)) << "the view is intact after the exception";

  view.InsertItemAtPos(QStringLiteral("Form1.New.Caption"), false);
  EXPECT_EQ(view.Model()->rowCount(), 8);
  // The new item goes below the current row: grid row rowOpen + 1, which is model row rowOpen.
  // Having no German caption yet, it shows the placeholder.
  EXPECT_EQ(view.Model()->index(rowOpen, 0).data().toString(), QStringLiteral("Form1.New.Caption"));
  EXPECT_EQ(view.Model()->index(rowOpen, 2).data().toString(), QStringLiteral("_empty_"));

  view.SetCurrentCell(0, rowOpen + 1);
  // Moving the new item up by one swaps it with Form1.Open.Caption. The current cell goes along
  // with it, so the deletion below removes the new item and restores the first order.
  view.MoveCurrentItems(-1);
  EXPECT_EQ(view.Model()->index(rowOpen - 1, 0).data().toString(), QStringLiteral("Form1.New.Caption"));
  EXPECT_EQ(view.currentIndex().row() + 1, view.Grid().Row());
  EXPECT_EQ(view.Grid().Row(), rowOpen);

  view.DeleteSelectedItems();
  EXPECT_EQ(view.Model()->rowCount(), 7);
  EXPECT_EQ(view.Model()->index(rowOpen - 1, 0).data().toString(), QStringLiteral("Form1.Open.Caption"));

  // With column 2 gone, French moves from column 3 to 2 and must bring its width and heading
  // along.
  view.HideLanguage(DEU);
  EXPECT_EQ(view.Model()->columnCount(), 3);
  EXPECT_EQ(view.columnWidth(2), 150) << "a language keeps its width when another is hidden";
  // The grid keeps CR LF in its headings while the model hands out plain line feeds, hence the
  // conversion before comparing.
  EXPECT_EQ(view.Model()->headerData(2, Qt::Horizontal).toString(), view.Grid().HeldText(2, 0).replace("\r\n", "\n"));
}

TEST_F(GridViewTest, ClipboardCopiesAndPastesCurrentCell) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(2, rowOpen);
  view.CopyToClipboard();
  view.SetCurrentCell(2, rowSave);
  view.PasteFromClipboard();
  EXPECT_EQ(caption(view, rowSave, DEU), QStringLiteral("Ö&ffnen"));
  view.SetCurrentCell(1, rowSave);  // ENU: cannot be edited
  view.PasteFromClipboard();
  EXPECT_EQ(caption(view, rowSave, ENU), QStringLiteral("Save"));
}

TEST_F(GridViewTest, EqualColumnsWaitUntilShown) {
  TLngGridView view;
  open(view, false);
  // Called before the view is shown, so the request is only remembered and the width stays at 150
  // for now.
  view.MakeEqualColumns();
  EXPECT_EQ(view.columnWidth(2), 150);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_TRUE(WaitFor([&] { return view.columnWidth(2) != 150; }));
  // The three language columns share what the name column leaves of the viewport; the division
  // drops any remainder.
  const int w = (view.viewport()->width() - view.columnWidth(0)) / 3;
  EXPECT_EQ(view.columnWidth(1), w);
  EXPECT_EQ(view.columnWidth(3), w);

  // Resized while hidden behind another tab: equal again when shown.
  view.hide();
  view.resize(900, 400);
  // The resize alone must not change the widths while the view is hidden.
  EXPECT_EQ(view.columnWidth(1), w);
  view.show();
  ASSERT_TRUE(WaitFor([&] { return view.columnWidth(1) != w; }));
  EXPECT_EQ(view.columnWidth(2), (view.viewport()->width() - view.columnWidth(0)) / 3);
}

// The counterpart of the test above: MakeEqualColumns is not called, so showing the view must
// leave the widths alone. The short wait lets pending events run, since a late adjustment would
// come through them.
TEST_F(GridViewTest, FirstShowKeepsWidthsSetBeforeIt) {
  TLngGridView view;
  open(view);
  QTest::qWait(20);
  EXPECT_EQ(view.columnWidth(2), 150);
}

}  // namespace
