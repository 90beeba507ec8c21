// Undo and redo of the grid widget: a mixed sequence of cell edits, confirm,
// revoke and item commands undone to the saved file byte for byte and redone
// to the changed one; the modified mark following the steps; changes that are
// not steps clearing them.

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QUndoStack>
#include <functional>

#include "grid/view/lnggridmodel.h"
#include "gridviewtest.h"

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");

class GridUndoTest : public GridViewTest {
protected:
  // Saves the view's file as AName; its bytes without the time stamp of the save.
  QByteArray save(TLngGridView& AView, const QString& AName) {
    const QString path = Dir.filePath(AName);
    EXPECT_TRUE(AView.SaveToFile(path));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    const qsizetype from = text.indexOf("<SaveDate>"), to = text.indexOf("</SaveDate>");
    if (from >= 0 && to > from) text.remove(from, to - from);
    return text;
  }
  // Selects grid cells (ALeft, ATop) to (ARight, ABottom), the first current.
  static void select(TLngGridView& AView, int ALeft, int ATop, int ARight, int ABottom) {
    AView.SetCurrentCell(ALeft, ATop);
    const TLngGridModel* m = AView.Model();
    AView.selectionModel()->select(QItemSelection(m->index(ATop - 1, ALeft), m->index(ABottom - 1, ARight)),
                                   QItemSelectionModel::ClearAndSelect);
  }
  static void typeInto(TLngGridView& AView, int ACol, int ARow, const QString& AText) {
    AView.SetCurrentCell(ACol, ARow);
    type(AView, AText);
    key(AView, Qt::Key_Return);
  }
};

TEST_F(GridUndoTest, MixedSequenceUndoesToTheSavedFileAndRedoesToTheChangedOne) {
  TLngGridView view;
  open(view);
  view.Grid().AllowFirstLanguageEdit = true;
  const TStringGridLng& grid = view.Grid();
  QUndoStack& stack = *view.UndoStack();
  const QByteArray original = save(view, QStringLiteral("original.lng"));
  const int rows = view.Model()->rowCount();

  // Each command is one step: AGo moves to where it acts, AOp is the command.
  struct TCell {
    int Col, Row;
  };
  std::vector<TCell> before;  // the current cell when each command began
  auto command = [&](const std::function<void()>& AGo, const std::function<void()>& AOp) {
    AGo();
    before.push_back({grid.Col(), grid.Row()});
    const int steps = stack.count();
    AOp();
    EXPECT_EQ(stack.count(), steps + 1) << "command " << before.size();
  };
  auto go = [&](int ACol, int ARow) { return [&view, ACol, ARow] { view.SetCurrentCell(ACol, ARow); }; };
  auto typed = [&](const QString& AText) {
    return [&view, AText] {
      type(view, AText);
      key(view, Qt::Key_Return);
    };
  };
  const int added = rowMulti + 1;                                   // the row of the item inserted below
  command(go(3, rowHint), typed(QStringLiteral("File & folder")));  // FRA as the source reads
  command(go(1, rowHint), typed(QStringLiteral("Files")));          // the source, with that copy
  EXPECT_EQ(caption(view, rowHint, FRA), QStringLiteral("Files")) << "the untranslated copy follows the source";
  command(go(2, rowSave), [&] { view.SetCellText(QStringLiteral("Sichern")); });
  QGuiApplication::clipboard()->setText(QStringLiteral("Ouvrir!"));
  command(go(3, rowOpen), [&] { view.PasteFromClipboard(); });
  command([&] { select(view, 3, 1, 3, rows); }, [&] { view.ConfirmSelection(); });
  command([&] { select(view, 2, rowOpen, 2, rowHint); }, [&] { view.RevokeSelection(); });
  command(go(0, rowMulti), [&] { view.InsertItemAtPos(QStringLiteral("Form1.New.Caption"), false); });
  command(go(0, added), [&] { view.ChangeCurrentItem(QStringLiteral("Form1.Newer.Caption")); });
  command(go(2, added), typed(QStringLiteral("Neu")));
  command(go(0, rowOpen), [&] { view.MoveCurrentItems(1); });
  command(go(0, rowLine + 1), [&] { view.DeleteSelectedItems(); });
  TGrdLngSelection copied;
  command([&] { select(view, 0, rowComment, 0, rowComment + 1); }, [&] { view.FillSelection(copied, true); });
  command(go(0, rows), [&] { view.InsertSelection(copied); });
  const QByteArray changed = save(view, QStringLiteral("changed.lng"));
  ASSERT_NE(changed, original);

  for (int k = int(before.size()) - 1; k >= 0; --k) {
    ASSERT_TRUE(stack.canUndo());
    view.Undo();
    EXPECT_EQ(grid.Col(), before[std::size_t(k)].Col) << "undo of command " << k + 1;
    EXPECT_EQ(grid.Row(), before[std::size_t(k)].Row) << "undo of command " << k + 1;
    EXPECT_EQ(view.currentIndex(), view.Model()->index(grid.Row() - 1, grid.Col()));
    if (grid.Col() > 0 && !grid.IsOneLine(grid.Row())) {
      EXPECT_EQ(grid.HeldText(grid.Col(), grid.Row()),
                grid.RowItem(grid.Row())->PeekCaption(grid.ColumnToLanguage(grid.Col()), false));
    }
  }
  EXPECT_FALSE(stack.canUndo());
  EXPECT_EQ(view.Model()->rowCount(), rows);
  EXPECT_EQ(save(view, QStringLiteral("undone.lng")), original);

  while (stack.canRedo()) view.Redo();
  EXPECT_TRUE(grid.Modified()) << "the state saved last is the undone one";
  EXPECT_EQ(save(view, QStringLiteral("redone.lng")), changed);
}

TEST_F(GridUndoTest, ModifiedMarkFollowsTheSteps) {
  TLngGridView view;
  open(view);
  const TStringGridLng& grid = view.Grid();
  QSignalSpy marks(&view, &TLngGridView::modifiedChanged);

  typeInto(view, 2, rowSave, QStringLiteral("Sichern"));
  ASSERT_TRUE(grid.Modified());
  view.Undo();
  EXPECT_FALSE(grid.Modified()) << "back at the file as loaded";
  ASSERT_FALSE(marks.isEmpty());
  EXPECT_FALSE(marks.last().first().toBool()) << "the tab hears of it";
  view.Redo();
  EXPECT_TRUE(grid.Modified());

  save(view, QStringLiteral("saved.lng"));
  EXPECT_FALSE(grid.Modified());
  view.Undo();
  EXPECT_TRUE(grid.Modified()) << "the saved file holds the edit";
  view.Redo();
  EXPECT_FALSE(grid.Modified());

  // Commands that change nothing record nothing and leave the mark alone.
  const int steps = view.UndoStack()->count();
  typeInto(view, 2, rowSave, QStringLiteral("Sichern"));
  select(view, 2, rowOpen, 2, rowOpen);
  view.ConfirmSelection();
  view.SetCurrentCell(0, rowComment);
  view.MoveCurrentItems(-1);
  EXPECT_EQ(view.UndoStack()->count(), steps);
  EXPECT_FALSE(grid.Modified());
}

// Confirming a selection over German and French records the captions of both
// languages: the file is modified, and one undo takes back both.
TEST_F(GridUndoTest, ConfirmOverTwoLanguagesIsOneStepForBoth) {
  const struct {
    const char* Name;
    bool GermanUnconfirmed;  // French is unconfirmed in the sample's hint row
  } cases[] = {{"French alone unconfirmed", false}, {"both unconfirmed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLngGridView view;
    open(view);
    TLangItem* hint = view.Grid().RowItem(rowHint);
    if (c.GermanUnconfirmed) hint->SetCaptionConfirmed(DEU, false);
    ASSERT_FALSE(hint->PeekCaptionConfirmed(FRA));
    select(view, 2, rowHint, 3, rowHint);
    view.ConfirmSelection();
    EXPECT_TRUE(hint->PeekCaptionConfirmed(DEU));
    EXPECT_TRUE(hint->PeekCaptionConfirmed(FRA));
    EXPECT_TRUE(view.Grid().Modified()) << "the tab shows \"*\" and Close asks";
    ASSERT_EQ(view.UndoStack()->count(), 1);

    view.Undo();
    EXPECT_EQ(hint->PeekCaptionConfirmed(DEU), !c.GermanUnconfirmed);
    EXPECT_FALSE(hint->PeekCaptionConfirmed(FRA));
    EXPECT_FALSE(view.Grid().Modified());
    view.Redo();
    EXPECT_TRUE(hint->PeekCaptionConfirmed(DEU));
    EXPECT_TRUE(hint->PeekCaptionConfirmed(FRA));
    EXPECT_TRUE(view.Grid().Modified());
  }
}

// A change that is not a step: made through the view or behind its back.
struct TUnrecordedCase {
  const char* Name;
  std::function<void(TLngGridView&)> Change;
};
// Named by its case in the test list, not by its bytes.
inline void PrintTo(const TUnrecordedCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class GridUndoCleared : public GridUndoTest, public ::testing::WithParamInterface<TUnrecordedCase> {};

TEST_P(GridUndoCleared, StepsGoAndTheFileStaysModifiedUntilSaved) {
  TLngGridView view;
  open(view);
  const TStringGridLng& grid = view.Grid();
  typeInto(view, 2, rowSave, QStringLiteral("Sichern"));
  ASSERT_TRUE(view.UndoStack()->canUndo());

  GetParam().Change(view);
  EXPECT_FALSE(view.UndoStack()->canUndo());
  EXPECT_TRUE(grid.Modified());
  view.Undo();
  EXPECT_EQ(caption(view, rowSave, DEU), QStringLiteral("Sichern")) << "the edit before the change stays";

  // No state of the steps that follow is the saved one...
  typeInto(view, 2, rowOpen, QStringLiteral("Oeffnen"));
  view.Undo();
  EXPECT_TRUE(grid.Modified());
  // ...until the file is saved.
  save(view, QStringLiteral("saved.lng"));
  EXPECT_FALSE(grid.Modified());
  view.Redo();
  view.Undo();
  EXPECT_FALSE(grid.Modified());
}

INSTANTIATE_TEST_SUITE_P(
    GridView, GridUndoCleared,
    ::testing::Values(TUnrecordedCase{"DeleteLanguage", [](TLngGridView& v) { v.DeleteLanguage(FRA); }},
                      TUnrecordedCase{"AddLanguage", [](TLngGridView& v) { v.AddLanguage(QStringLiteral("ITA")); }},
                      TUnrecordedCase{"LanguageAddedBehindTheView",
                                      [](TLngGridView& v) { v.Grid().AddLanguage(QStringLiteral("ITA")); }},
                      TUnrecordedCase{"ImportedThenCleared",
                                      [](TLngGridView& v) {
                                        v.Grid().RowItem(rowHint)->SetCaption(FRA, QStringLiteral("Fichier & dossier"));
                                        v.Grid().SetModified(true);
                                        v.ClearUndo();
                                      }}),
    [](const ::testing::TestParamInfo<TUnrecordedCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(GridUndoTest, LoadingDropsTheSteps) {
  TLngGridView view;
  open(view);
  typeInto(view, 2, rowSave, QStringLiteral("Sichern"));
  ASSERT_TRUE(view.LoadFromFile(QString()));
  EXPECT_FALSE(view.UndoStack()->canUndo());
  EXPECT_FALSE(view.Grid().Modified());
  typeInto(view, 2, rowSave, QStringLiteral("Sichern"));
  view.Undo();
  EXPECT_FALSE(view.Grid().Modified()) << "the file as loaded is the clean state";
}

TEST_F(GridUndoTest, StackDrivenWhileTheEditorIsOpenDropsTheEditorText) {
  TLngGridView view;
  open(view);
  typeInto(view, 2, rowSave, QStringLiteral("Sichern"));
  view.SetCurrentCell(3, rowOpen);
  type(view, QStringLiteral("abc"));
  ASSERT_TRUE(view.IsEditing());
  view.UndoStack()->undo();
  EXPECT_FALSE(view.IsEditing());
  EXPECT_EQ(caption(view, rowSave, DEU), QString());
  EXPECT_EQ(caption(view, rowOpen, FRA), QStringLiteral("&Ouvrir"));
  EXPECT_EQ(view.UndoStack()->index(), 0);
}

}  // namespace
