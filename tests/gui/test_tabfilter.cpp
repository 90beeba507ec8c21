// The row filter box of a language tab in the running editor: reached and set
// with the keyboard, the status bar's counts, and the findings filter
// following a check that runs again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <algorithm>

#include "app/tablanguage.h"
#include "demoproject.h"
#include "dialogs/messagespanel.h"
#include "grid/msglist.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "language/locales.h"

namespace {

// The grid rows of AGrid that a message of AList points at.
std::vector<int> findingRows(const TMsgList& AList, const TStringGridLng& AGrid) {
  std::vector<int> rows;
  for (int i = 0; i < AList.Count(); ++i)
    if (AList.At(i)->Obj == &AGrid && AList.At(i)->Info1 >= 1) rows.push_back(AList.At(i)->Info1);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::vector<int> shownRows(const TLngGridView& AView) {
  std::vector<int> rows;
  for (int r = 0; r < AView.Model()->rowCount(); ++r) rows.push_back(AView.GridRowOf(AView.Model()->index(r, 0)));
  return rows;
}

TEST(TabRowFilterTest, BoxStatusBarAndFindingsFollowingTheCheck) {
  TDemoProject demo;
  ASSERT_TRUE(demo.Prepare());
  ASSERT_TRUE(demo.StartActive());
  TMainForm* form = demo.Form.get();
  TTabLanguage* tab = form->GetTab();
  TLngGridView* view = tab->GridView();
  const TStringGridLng& grid = view->Grid();
  const int items = grid.RowCount() - 1;
  auto texts = [&] { return form->StatusPanel(3)->text(); };

  // Alt+S reaches the box; Down picks the next kind and the keys go back to the grid.
  auto pickNext = [&] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), tab->RowFilterBox());
    QTest::keyClick(tab->RowFilterBox(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), view);
  };
  pickNext();
  ASSERT_EQ(tab->RowFilter(), rfUnconfirmed);
  EXPECT_EQ(tab->RowFilterBox()->currentText(), QStringLiteral("Unconfirmed or empty"));
  ASSERT_TRUE(view->RowFilterActive());
  EXPECT_GT(view->ShownRowCount(), 0);
  EXPECT_LT(view->ShownRowCount(), items);
  EXPECT_TRUE(texts().startsWith(QStringLiteral("%1 of %2 texts (").arg(view->ShownRowCount()).arg(items)))
      << texts().toStdString();

  // Panel 2: the language of the current column with its unconfirmed captions.
  view->SetCurrentCell(3, grid.Row());
  int first = -1;
  const int unconfirmed = grid.CountUnconfirmed(3, first);
  const QString language = LanguageLocalName(grid.ColumnToLanguage(3)) +
                           QStringLiteral(" (%1 unconfirmed)").arg(QLocale().toString(unconfirmed));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->StatusPanel(2)->text() == language; }))
      << form->StatusPanel(2)->text().toStdString();

  // The findings of the start-up check; a new finding after the next check.
  pickNext();
  ASSERT_EQ(tab->RowFilter(), rfFindings);
  TMsgList& messages = form->Messages()->MsgList();
  ASSERT_FALSE(findingRows(messages, grid).empty()) << "the demo has findings";
  EXPECT_EQ(shownRows(*view), findingRows(messages, grid));
  int fresh = -1;
  for (int row = 1; row < grid.RowCount() && fresh < 0; ++row)
    if (!grid.IsOneLine(row) && !view->ModelIndexOf(2, row).isValid()) fresh = row;
  ASSERT_GT(fresh, 0);
  grid.RowItem(fresh)->SetCaption(grid.ColumnToLanguage(2), QString());
  form->VerifyGrids(false);
  EXPECT_TRUE(view->ModelIndexOf(2, fresh).isValid()) << "the row of the new finding is shown";
  EXPECT_EQ(shownRows(*view), findingRows(messages, grid));

  // Back to every item.
  tab->SetRowFilter(rfAll);
  EXPECT_FALSE(view->RowFilterActive());
  EXPECT_EQ(view->ShownRowCount(), items);
  EXPECT_TRUE(texts().startsWith(QStringLiteral("%1 texts (").arg(items))) << texts().toStdString();
}

}  // namespace
