// The row filter of the grid widget and the unconfirmed captions per column:
// which rows each filter shows, editing and moving inside a filter, what
// changes of rows do to it, and the counts in the titles' tooltips.

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "grid/msglist.h"
#include "grid/view/lnggridmodel.h"
#include "grid/view/rowfilter.h"
#include "gridviewtest.h"
#include "language/language.h"

namespace {

const QString DEU = QStringLiteral("DEU");
const QString FRA = QStringLiteral("FRA");

// The grid rows the view shows, in model order.
std::vector<int> shownRows(const TLngGridView& AView) {
  std::vector<int> rows;
  for (int r = 0; r < AView.Model()->rowCount(); ++r) rows.push_back(AView.GridRowOf(AView.Model()->index(r, 0)));
  return rows;
}

// The names of the items shown.
QStringList shownNames(const TLngGridView& AView) {
  QStringList names;
  for (int row : shownRows(AView)) names.append(AView.Grid().RowItem(row)->Name());
  return names;
}

// A saved file without the time of saving, the one part two saves never share.
std::string savedWithoutDate(const QString& APath) {
  QFile f(APath);
  if (!f.open(QIODevice::ReadOnly)) return {};
  std::string text = f.readAll().toStdString();
  const auto from = text.find("<SaveDate>"), to = text.find("</SaveDate>");
  if (from != std::string::npos && to != std::string::npos) text.erase(from, to - from);
  return text;
}

TEST_F(GridViewTest, EachRowFilterShowsExactlyItsRows) {
  // Another grid's finding, the title row and a row past the end must not count.
  TStringGridLng other;
  TMsgList findings;
  struct TCase {
    const char* Name;
    QString Languages;  // shown languages
    int Kind;           // 0 all, 1 unconfirmed or empty, 2 findings
    std::vector<int> Rows;
  };
  const TCase cases[] = {
      {"all", QStringLiteral("ENU,DEU,FRA"), 0, {1, 2, 3, 4, 5, 6, 7}},
      {"unconfirmed FRA, empty DEU", QStringLiteral("ENU,DEU,FRA"), 1, {rowHint, rowSave}},
      {"only German shown: the empty one", QStringLiteral("ENU,DEU"), 1, {rowSave}},
      {"only French shown: the unconfirmed one", QStringLiteral("ENU,FRA"), 1, {rowHint}},
      {"main language alone: nothing to translate", QStringLiteral("ENU"), 1, {}},
      {"findings of this grid only", QStringLiteral("ENU,DEU,FRA"), 2, {rowOpen, rowMulti}},
  };
  TLngGridView view;
  open(view);
  QAbstractItemModelTester tester(view.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  findings.AddMsg(QStringLiteral("a"), &view.Grid(), rowMulti, 2, msError);
  findings.AddMsg(QStringLiteral("b"), &view.Grid(), rowOpen, 3, msWarning);
  findings.AddMsg(QStringLiteral("c"), &view.Grid(), rowMulti, 3, msInfo);
  findings.AddMsg(QStringLiteral("d"), &other, rowSave, 2, msError);
  findings.AddMsg(QStringLiteral("e"), &view.Grid(), 0, 2, msError);
  findings.AddMsg(QStringLiteral("f"), &view.Grid(), 99, 2, msError);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    view.SetRowFilter(nullptr);
    view.ShowLanguages(c.Languages);
    view.SetCurrentCell(1, 1);
    if (c.Kind == 1) view.SetRowFilter(UnconfirmedOrEmptyFilter(view.Grid()));
    if (c.Kind == 2) view.SetRowFilter(FindingsFilter(findings, view.Grid()));
    EXPECT_EQ(view.RowFilterActive(), c.Kind != 0);
    EXPECT_EQ(shownRows(view), c.Rows);
    EXPECT_EQ(view.ShownRowCount(), int(c.Rows.size()));
    for (int row = 1; row <= 7; ++row) {
      const bool shown = std::find(c.Rows.begin(), c.Rows.end(), row) != c.Rows.end();
      EXPECT_EQ(view.ModelIndexOf(1, row).isValid(), shown) << "grid row " << row;
      if (shown) {
        EXPECT_EQ(view.GridRowOf(view.ModelIndexOf(1, row)), row);
      }
    }
    // The current cell is on a shown row (the first), or nowhere when none is shown.
    if (!c.Rows.empty()) {
      EXPECT_EQ(view.Grid().Row(), c.Rows.front());
      EXPECT_EQ(view.GridRowOf(view.currentIndex()), c.Rows.front());
    } else {
      EXPECT_FALSE(view.currentIndex().isValid());
    }
    EXPECT_FALSE(view.Grid().Modified()) << "a filter changes nothing in the file";
  }
}

// A confirmed caption whose placeholders only stand in another order, with
// their indices, is valid: "Unconfirmed or empty" leaves its row out, and
// shows the confirmed caption that lacks a placeholder.
TEST_F(GridViewTest, UnconfirmedFilterLeavesOutReorderedPlaceholders) {
  auto item = [](const QString& AName) {
    return QStringLiteral("<Item Name=\"") + AName +
           QStringLiteral(
               "\"><Values><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"x\"/>"
               "<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"%0:s of %1:s\"/></Values></Item>");
  };
  TLngGridView view;
  ASSERT_TRUE(view.LoadFromFile(
      write(QStringLiteral("order.lng"),
            LngText({item(QStringLiteral("Form1.Reordered.Caption")), item(QStringLiteral("Form1.Missing.Caption")),
                     item(QStringLiteral("Form1.Same.Caption"))}))));
  view.ShowAllLanguages();
  view.resize(640, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const QString typed[] = {QStringLiteral("%1:s von %0:s"), QStringLiteral("%1:s von"),
                           QStringLiteral("%0:s von %1:s")};
  for (int row = 1; row <= 3; ++row) {
    view.SetCurrentCell(2, row);
    type(view, typed[row - 1]);
    key(view, Qt::Key_Return);
  }
  TLangItem* reordered = view.Grid().RowItem(1);
  ASSERT_EQ(reordered->PeekCaption(DEU, false), typed[0]);
  ASSERT_EQ(reordered->PeekCaptionState(DEU), icFormatChanged);
  ASSERT_EQ(view.Grid().RowItem(2)->PeekCaptionState(DEU), icFormatError);
  for (int row = 1; row <= 3; ++row) ASSERT_TRUE(view.Grid().RowItem(row)->PeekCaptionConfirmed(DEU));

  view.SetRowFilter(UnconfirmedOrEmptyFilter(view.Grid()));
  EXPECT_EQ(shownNames(view), QStringList{QStringLiteral("Form1.Missing.Caption")});
}

TEST_F(GridViewTest, TypingMovingAndConfirmingInsideTheFilter) {
  TLngGridView view;
  open(view);
  view.SetCurrentCell(2, rowOpen);
  view.SetRowFilter(UnconfirmedOrEmptyFilter(view.Grid()));
  ASSERT_EQ(shownRows(view), (std::vector<int>{rowHint, rowSave}));
  ASSERT_EQ(view.Grid().Row(), rowHint) << "the current cell moves to the first shown row below it";

  // Down skips the hidden rows; typing edits the item of the row shown.
  key(view, Qt::Key_Down);
  EXPECT_EQ(view.Grid().Row(), rowSave);
  type(view, QStringLiteral("Sichern"));
  key(view, Qt::Key_Return);
  EXPECT_EQ(caption(view, rowSave, DEU), QStringLiteral("Sichern"));
  EXPECT_EQ(view.Grid().Row(), rowSave) << "Enter on the last shown row stays";
  EXPECT_EQ(shownRows(view), (std::vector<int>{rowHint, rowSave})) << "the edited row stays shown";
  key(view, Qt::Key_Up);
  EXPECT_EQ(view.Grid().Row(), rowHint);
  // Enter in the editor moves down to the next shown row.
  key(view, Qt::Key_F2);
  ASSERT_TRUE(view.IsEditing());
  key(view, Qt::Key_Return);
  EXPECT_EQ(view.Grid().Row(), rowSave);
  key(view, Qt::Key_Up);

  // Shift+Down across hidden rows: the grid's selection never takes them in.
  key(view, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(view.Grid().Selection().Top, view.Grid().Selection().Bottom);
  EXPECT_EQ(view.Grid().Selection().Top, rowSave);
  key(view, Qt::Key_Up);

  // Confirming French: the row stays until the filter is applied again, and
  // the move down goes to the next shown row.
  view.SetCurrentCell(3, rowHint);
  view.ConfirmSelection();
  EXPECT_TRUE(view.Grid().RowItem(rowHint)->PeekCaptionConfirmed(FRA));
  EXPECT_EQ(view.Grid().Row(), rowSave);
  EXPECT_EQ(shownRows(view), (std::vector<int>{rowHint, rowSave}));
  for (int row : {rowOpen, rowMulti, rowRef})
    EXPECT_TRUE(view.Grid().RowItem(row)->PeekCaptionConfirmed(FRA)) << "hidden row " << row << " untouched";

  const QString file = Dir.filePath(QStringLiteral("edited.lng"));
  ASSERT_TRUE(view.SaveToFile(file));
  TLanguage saved;
  ASSERT_TRUE(saved.LoadFromFile(file));
  EXPECT_EQ(saved.FindItem(QStringLiteral("Form1.Save.Caption"))->PeekCaption(DEU, false), QStringLiteral("Sichern"));
  EXPECT_TRUE(saved.FindItem(QStringLiteral("Form1.Open.Hint"))->PeekCaptionConfirmed(FRA));
  EXPECT_EQ(saved.FindItem(QStringLiteral("Form1.Open.Caption"))->PeekCaption(DEU, false), QStringLiteral("Ö&ffnen"));

  // Applied again, the filter leaves out the rows that no longer match: the
  // typed translation counts as confirmed.
  view.SetRowFilter(UnconfirmedOrEmptyFilter(view.Grid()));
  EXPECT_EQ(shownRows(view), std::vector<int>{});
  EXPECT_EQ(view.ShownRowCount(), 0);
}

TEST_F(GridViewTest, FileSavedWithAFilterIsTheFileSavedWithout) {
  TLngGridView plain, filtered;
  open(plain);
  open(filtered);
  filtered.SetRowFilter(UnconfirmedOrEmptyFilter(filtered.Grid()));
  // A typed caption (the filtered model row must reach its grid row) and an
  // item without any caption that the filter reads too.
  for (TLngGridView* view : {&plain, &filtered}) {
    view->SetCurrentCell(2, rowSave);
    type(*view, QStringLiteral("Speichern"));
    key(*view, Qt::Key_Return);
    view->SetCurrentCell(2, rowOpen);
    view->InsertItemAtPos(QStringLiteral("Form1.New.Caption"), false);
  }
  ASSERT_EQ(filtered.ShownRowCount(), 3) << "Hint, the new item and the current row";
  for (int col = 0; col < 4; ++col) filtered.UnconfirmedCount(col);
  const QString a = Dir.filePath(QStringLiteral("plain.lng")), b = Dir.filePath(QStringLiteral("filtered.lng"));
  ASSERT_TRUE(plain.SaveToFile(a));
  ASSERT_TRUE(filtered.SaveToFile(b));
  EXPECT_NE(savedWithoutDate(a).find("Cap=\"Speichern\""), std::string::npos);
  EXPECT_EQ(savedWithoutDate(a), savedWithoutDate(b));
}

TEST_F(GridViewTest, UndoInsideTheFilterRestoresTheRowsShown) {
  TLngGridView untouched, view;
  open(untouched);
  open(view);
  view.SetRowFilter(UnconfirmedOrEmptyFilter(view.Grid()));
  ASSERT_EQ(shownRows(view), (std::vector<int>{rowHint, rowSave}));
  view.SetCurrentCell(2, rowSave);
  type(view, QStringLiteral("Sichern"));
  key(view, Qt::Key_Return);
  view.SetCurrentCell(3, rowHint);
  view.ConfirmSelection();
  view.SetCurrentCell(0, rowHint);
  view.MoveCurrentItems(-1);  // the neighbour passed is hidden

  // Each step comes back in the row the filter shows, the model reading the
  // file's state of that row.
  view.Undo();
  EXPECT_EQ(view.Grid().RowItem(rowHint)->Name(), QStringLiteral("Form1.Open.Hint"));
  view.Undo();
  EXPECT_FALSE(view.Grid().RowItem(rowHint)->PeekCaptionConfirmed(FRA));
  view.Undo();
  EXPECT_EQ(caption(view, rowSave, DEU), QString());
  const QModelIndex save = view.ModelIndexOf(2, rowSave);
  ASSERT_TRUE(save.isValid()) << "the row edited stays shown";
  EXPECT_EQ(view.Model()->data(save, Qt::DisplayRole).toString(), QString());
  EXPECT_FALSE(view.Grid().Modified());

  const QString a = Dir.filePath(QStringLiteral("untouched.lng")), b = Dir.filePath(QStringLiteral("undone.lng"));
  ASSERT_TRUE(untouched.SaveToFile(a));
  ASSERT_TRUE(view.SaveToFile(b));
  EXPECT_EQ(savedWithoutDate(a), savedWithoutDate(b));
}

TEST_F(GridViewTest, HiddenRowMadeCurrentIsShown) {
  TMsgList list;
  struct TCase {
    const char* Name;
    std::function<void(TLngGridView&)> Act;
  };
  const TCase cases[] = {
      {"SetCurrentCell", [](TLngGridView& v) { v.SetCurrentCell(2, rowMulti); }},
      {"Locate",
       [&list](TLngGridView& v) {
         list.AddMsg(QStringLiteral("m"), &v.Grid(), rowMulti, 2, msError);
         EXPECT_TRUE(v.Locate(*list.At(list.Count() - 1)));
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLngGridView view;
    open(view);
    view.SetRowFilter(UnconfirmedOrEmptyFilter(view.Grid()));
    ASSERT_FALSE(view.ModelIndexOf(2, rowMulti).isValid());
    c.Act(view);
    EXPECT_EQ(shownRows(view), (std::vector<int>{rowHint, rowMulti, rowSave}));
    EXPECT_EQ(view.GridRowOf(view.currentIndex()), rowMulti);
    EXPECT_EQ(view.Grid().Row(), rowMulti);
    EXPECT_TRUE(view.RowFilterActive());
    // Moving and typing go on from there.
    key(view, Qt::Key_Down);
    EXPECT_EQ(view.Grid().Row(), rowSave);
  }
}

TEST_F(GridViewTest, ChangedItemsKeepTheFilterAndTheCurrentItem) {
  TLngGridView view;
  open(view);
  view.SetRowFilter(UnconfirmedOrEmptyFilter(view.Grid()));
  ASSERT_EQ(shownNames(view), (QStringList{QStringLiteral("Form1.Open.Hint"), QStringLiteral("Form1.Save.Caption")}));

  auto currentName = [&] { return view.Grid().RowItem(view.GridRowOf(view.currentIndex()))->Name(); };

  // A new item below the current one: the rows below move down, the filter
  // follows (the new item has no translation) and the current item stays.
  view.SetCurrentCell(2, rowHint);
  view.InsertItemAtPos(QStringLiteral("Form1.New.Caption"), false);
  EXPECT_TRUE(view.RowFilterActive());
  EXPECT_EQ(shownNames(view), (QStringList{QStringLiteral("Form1.Open.Hint"), QStringLiteral("Form1.New.Caption"),
                                           QStringLiteral("Form1.Save.Caption")}));
  EXPECT_EQ(currentName(), QStringLiteral("Form1.Open.Hint"));
  EXPECT_EQ(view.Grid().Row(), view.GridRowOf(view.currentIndex()));

  // Deleting it: the rows move back up; the current cell goes on to the next
  // shown row, not to the hidden item that took the deleted one's place.
  view.SetCurrentCell(2, rowHint + 1);
  ASSERT_EQ(currentName(), QStringLiteral("Form1.New.Caption"));
  view.DeleteSelectedItems();
  EXPECT_EQ(shownNames(view), (QStringList{QStringLiteral("Form1.Open.Hint"), QStringLiteral("Form1.Save.Caption")}));
  EXPECT_EQ(currentName(), QStringLiteral("Form1.Save.Caption"));
  EXPECT_EQ(view.Grid().Row(), rowSave);

  // Other languages shown: the rows are evaluated for them.
  view.ShowLanguages(QStringLiteral("ENU,DEU"));
  EXPECT_EQ(shownNames(view), (QStringList{QStringLiteral("Form1.Save.Caption")}));
  view.ShowLanguages(QStringLiteral("ENU,DEU,FRA"));
  EXPECT_EQ(shownNames(view), (QStringList{QStringLiteral("Form1.Open.Hint"), QStringLiteral("Form1.Save.Caption")}));

  // A confirmed current item stays shown through a change of rows until it is
  // deleted; then the next shown row is current.
  view.SetCurrentCell(3, rowHint);
  view.ConfirmSelection();
  view.SetCurrentCell(3, rowHint);
  view.InsertItemAtPos(QStringLiteral(";Comment"), true);
  EXPECT_EQ(shownNames(view), (QStringList{QStringLiteral("Form1.Open.Hint"), QStringLiteral("Form1.Save.Caption")}));
  EXPECT_EQ(currentName(), QStringLiteral("Form1.Open.Hint"));
  view.DeleteSelectedItems();
  EXPECT_EQ(shownNames(view), (QStringList{QStringLiteral("Form1.Save.Caption")}));
  EXPECT_EQ(currentName(), QStringLiteral("Form1.Save.Caption"));
  EXPECT_EQ(view.Grid().RowItem(view.Grid().Row())->Name(), QStringLiteral("Form1.Save.Caption"));
}

TEST_F(GridViewTest, UnconfirmedCountsInTheTitlesFollowTheFile) {
  TLngGridView view;
  open(view);
  QSignalSpy counted(&view, &TLngGridView::unconfirmedCountsChanged);
  auto tooltip = [&](int ACol) { return view.Model()->headerData(ACol, Qt::Horizontal, Qt::ToolTipRole).toString(); };
  auto expectGridCounts = [&] {
    for (int col = 2; col < view.Model()->columnCount(); ++col) {
      int first = -1;
      EXPECT_EQ(view.UnconfirmedCount(col), view.Grid().CountUnconfirmed(col, first)) << "column " << col;
    }
  };
  EXPECT_EQ(view.UnconfirmedCount(0), -1);
  EXPECT_EQ(view.UnconfirmedCount(1), -1) << "the main language has no count";
  EXPECT_EQ(tooltip(1), QString());
  EXPECT_EQ(view.UnconfirmedCount(2), 0);
  EXPECT_EQ(view.UnconfirmedCount(3), 1);
  EXPECT_EQ(tooltip(2), QStringLiteral("0 unconfirmed captions"));
  EXPECT_EQ(tooltip(3), QStringLiteral("1 unconfirmed caption"));
  expectGridCounts();

  // Confirming French and revoking two German captions: the counts follow at
  // once, and the change is announced once for the three.
  ASSERT_TRUE(counted.wait(2000)) << "announced after loading";
  counted.clear();
  view.SetCurrentCell(3, rowHint);
  view.ConfirmSelection();
  view.SetCurrentCell(2, rowOpen);
  view.RevokeSelection();
  view.SetCurrentCell(2, rowMulti);
  view.RevokeSelection();
  EXPECT_EQ(view.UnconfirmedCount(3), 0);
  EXPECT_EQ(view.UnconfirmedCount(2), 2);
  EXPECT_EQ(counted.count(), 0);
  ASSERT_TRUE(counted.wait(2000));
  QTest::qWait(400);
  EXPECT_EQ(counted.count(), 1) << "changes in a row are announced once";
  EXPECT_EQ(tooltip(2), QStringLiteral("2 unconfirmed captions"));
  expectGridCounts();

  // A changed main caption makes its translations unconfirmed.
  view.SetCurrentCell(1, rowSave);
  view.Grid().AllowFirstLanguageEdit = true;
  view.SetCellText(QStringLiteral("Save all"));
  EXPECT_EQ(view.UnconfirmedCount(3), 1);
  EXPECT_EQ(view.UnconfirmedCount(2), 3);
  EXPECT_EQ(tooltip(2), QStringLiteral("3 unconfirmed captions"));
  expectGridCounts();
}

}  // namespace
