// "Confirm and go on" over the demo project: Ctrl+Enter visits exactly the
// cells korvex-lng stats counts as unconfirmed, empty or invalid, then says
// that none is left; the counts beside the files follow; one undo step takes
// a confirmation back; Ctrl+Shift+Enter goes back without confirming; the row
// filter is one choice for all tabs, kept for the next start, and an empty
// filtered grid says why.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUndoStack>

#include "app/tablanguage.h"
#include "demoproject.h"
#include "grid/attention.h"
#include "grid/view/lnggridview.h"
#include "language/captionformat.h"
#include "language/language.h"

namespace {

// Per file (short name) and language: unconfirmed, empty, invalid.
using TCounts = QHash<QString, QHash<QString, QList<int>>>;

class ConfirmNextTest : public TDemoKeyboardTest {
protected:
  // What korvex-lng stats says of the demo project.
  TCounts stats() const {
    QProcess cli;
    cli.start(QStringLiteral(KORVEX_LNG_BINARY), {QStringLiteral("stats"), QStringLiteral("--format"),
                                                  QStringLiteral("json"), Demo.Path(QStringLiteral("demo.tradux"))});
    EXPECT_TRUE(cli.waitForFinished(60000));
    TCounts counts;
    const QJsonArray files = QJsonDocument::fromJson(cli.readAllStandardOutput()).object().value("files").toArray();
    for (const QJsonValue& f : files) {
      const QString name = QFileInfo(f.toObject().value("path").toString()).completeBaseName();
      for (const QJsonValue& l : f.toObject().value("languages").toArray()) {
        const QJsonObject o = l.toObject();
        counts[name][o.value("code").toString()] = {o.value("unconfirmed").toInt(), o.value("empty").toInt(),
                                                    o.value("invalid").toInt()};
      }
    }
    return counts;
  }
  // Starts with every language shown and waits until every tab is counted.
  void start() {
    Demo.Prompt.CheckAnswers.push_back(QList<bool>(6, true));
    ASSERT_TRUE(Demo.Start());
    QApplication::setActiveWindow(Demo.Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Demo.Form.get()));
    ASSERT_TRUE(waitCounted());
  }
  bool waitCounted() {
    TMainForm* form = Demo.Form.get();
    return QTest::qWaitFor([form] {
      for (int i = 0; i < form->PageCount(); ++i)
        if (form->AttentionCount(form->GetTab(i)) < 0) return false;
      return true;
    });
  }
  QString message() const { return Demo.Form->statusBar()->currentMessage(); }
  // The count painted beside file AName in the tree and the sorted list (-1: none).
  QPair<int, int> sideCounts(const QString& AName) const {
    TMainForm* form = Demo.Form.get();
    const auto tree = form->TVFiles()->findItems(AName, Qt::MatchExactly | Qt::MatchRecursive);
    const auto list = form->LVFiles()->findItems(AName, Qt::MatchExactly);
    auto count = [](const QVariant& AValue) { return AValue.isValid() ? AValue.toInt() : -1; };
    return {tree.isEmpty() ? -2 : count(tree.first()->data(0, TMainForm::AttentionCountRole)),
            list.isEmpty() ? -2 : count(list.first()->data(TMainForm::AttentionCountRole))};
  }
};

TEST_F(ConfirmNextTest, CtrlEnterVisitsExactlyTheCellsStatsCountsThenSaysNoneIsLeft) {
  const TCounts expected = stats();
  ASSERT_EQ(expected.size(), 4);
  ASSERT_NO_FATAL_FAILURE(start());
  TMainForm* form = Demo.Form.get();
  QHash<QString, int> before;
  for (int i = 0; i < form->PageCount(); ++i) {
    before[form->GetTab(i)->FileShort()] = form->AttentionCount(form->GetTab(i));
    const QPair<int, int> side = sideCounts(form->GetTab(i)->FileShort());
    EXPECT_EQ(side.first, before[form->GetTab(i)->FileShort()]) << "tree";
    EXPECT_EQ(side.second, before[form->GetTab(i)->FileShort()]) << "sorted list";
  }

  // From the first file's first main-language cell, which needs nothing.
  form->ActivatePage(0);
  form->GetGrid()->SetCurrentCell(1, 1);
  form->GetGrid()->setFocus();
  TCounts visited;
  QSet<QString> cells;
  QHash<QString, int> perFile;
  QString last;
  for (int step = 0; step < 200; ++step) {
    key(Qt::Key_Return, Qt::ControlModifier);
    if (!message().isEmpty()) break;
    TTabLanguage* tab = form->GetTab();
    TLngGridView* view = tab->GridView();
    const TStringGridLng& grid = view->Grid();
    ASSERT_TRUE(view->hasFocus());
    const QString code = grid.ColumnToLanguage(grid.Col());
    const TLangItem* item = grid.RowItem(grid.Row());
    ASSERT_NE(item, nullptr);
    last = tab->FileShort() + QLatin1Char('/') + item->Name() + QLatin1Char('/') + code;
    EXPECT_FALSE(cells.contains(last)) << "visited twice: " << last.toStdString();
    cells.insert(last);
    ++perFile[tab->FileShort()];
    // The cell's kinds read from the model itself, as korvex-lng stats reads them.
    const TCaptionRecord* ref = item->Captions().Find(QStringLiteral("ENU"));
    const TCaptionRecord* r = item->Captions().Find(code);
    const bool unconfirmed = (r ? r->Counter : 0u) != (ref ? ref->Counter : 0u);
    const bool empty = !r || r->State == icEmpty;
    const bool invalid = r && (r->State == icFormatError || r->State == icLinkTagError);
    EXPECT_TRUE(unconfirmed || empty || invalid) << "needs nothing: " << last.toStdString();
    QList<int>& v = visited[tab->FileShort()][code];
    if (v.isEmpty()) v = {0, 0, 0};
    v[0] += unconfirmed;
    v[1] += empty;
    v[2] += invalid;
    // An empty or wrong text is put right, as the translator would, before going on.
    if (empty || invalid) view->SetCellText(ref ? ref->Caption : QStringLiteral("x"));
  }
  EXPECT_EQ(message(), QStringLiteral("All shown languages are confirmed in 4 files"));
  EXPECT_EQ(perFile, before) << "each file's count was its cells to visit";
  for (auto f = expected.begin(); f != expected.end(); ++f)
    for (auto l = f->begin(); l != f->end(); ++l) {
      const QList<int> seen = visited.value(f.key()).value(l.key(), {0, 0, 0});
      EXPECT_EQ(seen, l.value()) << f.key().toStdString() << " " << l.key().toStdString()
                                 << ": unconfirmed, empty, invalid";
    }

  // Nothing left: the cell stays, no dialog opened, and every count is 0.
  const TStringGridLng& grid = form->GetGrid()->Grid();
  const int col = grid.Col(), row = grid.Row();
  const int page = form->ActivePage();
  key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(form->ActivePage(), page);
  EXPECT_EQ(grid.Col(), col);
  EXPECT_EQ(grid.Row(), row);
  EXPECT_EQ(message(), QStringLiteral("All shown languages are confirmed in 4 files"));
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return sideCounts(QStringLiteral("tools")) == qMakePair(0, 0); }));
  for (int i = 0; i < form->PageCount(); ++i) EXPECT_EQ(form->AttentionCount(form->GetTab(i)), 0);
  EXPECT_EQ(form->TVFiles()->topLevelItem(0)->data(0, TMainForm::AttentionCountRole).toInt(), 0)
      << "the project sums its files";

  // The filter, one for all tabs: every file shows no row, and says why.
  form->SetRowFilterAll(rfUnconfirmed);
  for (int i = 0; i < form->PageCount(); ++i) {
    EXPECT_EQ(form->GetTab(i)->RowFilter(), rfUnconfirmed);
    EXPECT_TRUE(form->GetGrid(i)->ShowsEmptyFilterHint()) << form->GetTab(i)->FileShort().toStdString();
  }
}

// A cell that Ctrl+Enter lands on outside the middle half of the view is
// brought into the middle (as far as the view can scroll); the next cell
// within that half leaves the view still.
TEST_F(ConfirmNextTest, TheNextCellComesIntoTheMiddleOfTheView) {
  ASSERT_NO_FATAL_FAILURE(start());
  TMainForm* form = Demo.Form.get();
  form->resize(700, 450);
  QApplication::processEvents();
  form->ActivatePage(0);
  form->GetGrid()->SetCurrentCell(1, 1);
  form->GetGrid()->setFocus();
  int centred = 0;
  for (int step = 0; step < 200; ++step) {
    TLngGridView* before = form->GetGrid();
    const int top = before->verticalScrollBar()->value();
    key(Qt::Key_Return, Qt::ControlModifier);
    if (!message().isEmpty()) break;
    TLngGridView* view = form->GetGrid();
    QApplication::processEvents();
    const QRect cell = view->visualRect(view->currentIndex());
    const int height = view->viewport()->height();
    const QScrollBar* bar = view->verticalScrollBar();
    const bool atLimit = bar->value() == bar->minimum() || bar->value() == bar->maximum();
    const int row = view->currentIndex().row();
    const int slack = std::max({view->rowHeight(row - 1), view->rowHeight(row), view->rowHeight(row + 1)});
    const bool inMiddle = cell.top() >= height / 4 - slack && cell.bottom() <= height * 3 / 4 + slack;
    EXPECT_TRUE(inMiddle || atLimit || cell.height() > height / 2)
        << "step " << step << ": cell " << cell.top() << ".." << cell.bottom() << " in a view of " << height;
    if (view == before && bar->value() != top) ++centred;
    // An empty or wrong text is put right, so the run goes on to the end.
    const TStringGridLng& grid = view->Grid();
    const TLangItem* item = grid.RowItem(grid.Row());
    const TCaptionRecord* ref = item->Captions().Find(QStringLiteral("ENU"));
    const TCaptionRecord* r = item->Captions().Find(grid.ColumnToLanguage(grid.Col()));
    if (!r || r->State == icEmpty || r->State == icFormatError || r->State == icLinkTagError)
      view->SetCellText(ref ? ref->Caption : QStringLiteral("x"));
  }
  EXPECT_GT(centred, 0) << "some step within a file scrolled the view to bring its cell to the middle";
}

// One step of undo takes the confirmation back; Ctrl+Shift+Enter goes back
// to the cell without confirming anything; the count follows the file.
TEST_F(ConfirmNextTest, UndoTakesTheConfirmationBackAndShiftGoesBackWithoutConfirming) {
  ASSERT_NO_FATAL_FAILURE(start());
  TMainForm* form = Demo.Form.get();
  form->ActivatePage(0);
  TTabLanguage* tab = form->GetTab();
  TLngGridView* view = tab->GridView();
  const TStringGridLng& grid = view->Grid();
  const int count = form->AttentionCount(tab);
  ASSERT_GT(count, 0);
  // The Edit menu offers both while it has the focus, away from the grid.
  tab->Locator()->setFocus();
  form->UpdateActionStates();
  EXPECT_TRUE(form->Actions().ActEditConfirmNext->isEnabled());
  EXPECT_TRUE(form->Actions().ActEditPrevToDo->isEnabled());
  view->SetCurrentCell(1, 1);
  view->setFocus();
  key(Qt::Key_Return, Qt::ControlModifier);  // to the first cell to do, confirming nothing
  EXPECT_FALSE(tab->Modified());
  const int col = grid.Col(), row = grid.Row();
  const QString code = grid.ColumnToLanguage(col);
  ASSERT_FALSE(grid.RowItem(row)->PeekCaptionConfirmed(code)) << "main.lng's first cell to do is unconfirmed";

  key(Qt::Key_Return, Qt::ControlModifier);  // confirms it and goes on
  EXPECT_TRUE(grid.RowItem(row)->PeekCaptionConfirmed(code));
  EXPECT_EQ(view->UndoStack()->count(), 1);
  EXPECT_NE(grid.Row() * 100 + grid.Col(), row * 100 + col);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->AttentionCount(tab) == count - 1; }));

  const int nextCol = grid.Col(), nextRow = grid.Row();
  const QString nextCode = grid.ColumnToLanguage(nextCol);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(grid.RowItem(row)->PeekCaptionConfirmed(code)) << "one undo step takes the confirmation back";
  EXPECT_FALSE(tab->Modified());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->AttentionCount(tab) == count; }));

  // Back to it without confirming the cell it leaves.
  view->SetCurrentCell(nextCol, nextRow);
  key(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(grid.Col(), col);
  EXPECT_EQ(grid.Row(), row);
  EXPECT_TRUE(NeedsAttention(*grid.RowItem(nextRow), nextCode)) << "the cell left is not confirmed";
  EXPECT_FALSE(tab->Modified());

  // Typed text and Ctrl+Enter in the editor: the text goes in and the cursor on.
  view->SetCurrentCell(col, row);
  type(QStringLiteral("Neu"));
  ASSERT_TRUE(view->IsEditing());
  key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_FALSE(view->IsEditing());
  EXPECT_EQ(grid.RowItem(row)->PeekCaption(code, false), QStringLiteral("Neu"));
  EXPECT_TRUE(grid.RowItem(row)->PeekCaptionConfirmed(code));
  EXPECT_NE(grid.Row() * 100 + grid.Col(), row * 100 + col);

  // A closed file leaves the project's sum.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->AttentionCount(tab) == count - 1; }));
  auto projectSum = [&] { return form->TVFiles()->topLevelItem(0)->data(0, TMainForm::AttentionCountRole).toInt(); };
  const int sum = projectSum();
  TTabLanguage* tools = form->GetTab(form->IndexOfFile(QStringLiteral("tools")));
  ASSERT_NE(tools, nullptr);
  const int toolsCount = form->AttentionCount(tools);
  ASSERT_GT(toolsCount, 0);
  form->CloseTab(tools);
  EXPECT_TRUE(QTest::qWaitFor([&] { return projectSum() == sum - toolsCount; })) << projectSum();
}

// The filter chosen in one tab holds for all, and the next start begins with it.
TEST_F(ConfirmNextTest, RowFilterIsOneChoiceForEveryTabKeptForTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(start());
  TMainForm* form = Demo.Form.get();
  // From "All items", whatever an earlier test of this process stored.
  form->SetRowFilterAll(rfAll);
  TTabLanguage* tab = form->GetTab();
  tab->RowFilterBox()->setFocus();
  QTest::keyClick(tab->RowFilterBox(), Qt::Key_Down);
  for (int i = 0; i < form->PageCount(); ++i) {
    EXPECT_EQ(form->GetTab(i)->RowFilter(), rfUnconfirmed) << i;
    EXPECT_TRUE(form->GetGrid(i)->RowFilterActive()) << i;
    EXPECT_FALSE(form->GetGrid(i)->ShowsEmptyFilterHint()) << "every demo file has work left";
  }
  Demo.Form.reset();
  ASSERT_NO_FATAL_FAILURE(start());
  form = Demo.Form.get();
  for (int i = 0; i < form->PageCount(); ++i) {
    EXPECT_EQ(form->GetTab(i)->RowFilter(), rfUnconfirmed) << i;
    EXPECT_EQ(form->GetTab(i)->RowFilterBox()->currentIndex(), int(rfUnconfirmed)) << i;
    EXPECT_LT(form->GetGrid(i)->ShownRowCount(), form->GetGrid(i)->Grid().RowCount() - 1) << i;
  }
  form->SetRowFilterAll(rfAll);
}

}  // namespace
