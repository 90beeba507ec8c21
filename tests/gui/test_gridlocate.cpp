// A cell the translator is sent to (a finding, a search hit, the next text to
// confirm) sits in the middle of the view, also when the rows above it grow
// to their texts once painted.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "grid/msglist.h"
#include "gridviewtest.h"

namespace {

constexpr int kItems = 240;
constexpr int kUnconfirmed = 180;  // the one DEU text not confirmed

// Items "Item.000" ... with one- and three-line texts in turn.
QByteArray longFile() {
  QStringList items;
  for (int i = 0; i < kItems; ++i) {
    const QString text = i % 2 ? QStringLiteral("Text %1").arg(i)
                               : QStringLiteral("Text %1&#13;&#10;second line&#13;&#10;third line").arg(i);
    const QString cnt = i == kUnconfirmed ? QString() : QStringLiteral(" Cnt=\"1\"");
    items.append(QStringLiteral("<Item Name=\"Item.%1\"><Values><Val Lng=\"ENU\" Cnt=\"1\" Cap=\"%2\"/>"
                                "<Val Lng=\"DEU\"%3 Cap=\"%2\"/></Values></Item>")
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(text, cnt));
  }
  return LngText(items);
}

class GridLocateTest : public GridViewTest {
protected:
  void openLong(TLngGridView& AView) {
    ASSERT_TRUE(AView.LoadFromFile(write(QStringLiteral("long.lng"), longFile())));
    AView.ShowAllLanguages();
    AView.resize(640, 400);
    AView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&AView));
    settle();
  }
  // The rows in view are fitted to their texts (queued after each paint).
  static void settle() {
    for (int i = 0; i < 10; ++i) {
      QApplication::processEvents();
      QTest::qWait(5);
    }
  }
  // How far the current cell's middle lies from the middle of the view.
  static int offCentre(TLngGridView& AView) {
    const QRect cell = AView.visualRect(AView.currentIndex());
    return std::abs(cell.center().y() - AView.viewport()->height() / 2);
  }
};

TEST_F(GridLocateTest, LocatedCellsSitInTheMiddleOfTheView) {
  const struct {
    const char* Name;
    int Row;  // the grid row expected current
    std::function<void(TLngGridView&)> Go;
  } cases[] = {
      {"finding", 150,
       [](TLngGridView& AView) {
         TMsgInfo msg;
         msg.Obj = &AView.Grid();
         msg.Info1 = 150;
         msg.Info2 = 2;
         ASSERT_TRUE(AView.Locate(msg));
       }},
      {"search hit", 200, [](TLngGridView& AView) { AView.LocateCell(2, 200); }},
      {"next to confirm", kUnconfirmed + 1, [](TLngGridView& AView) { ASSERT_TRUE(AView.FindNextToConfirm()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLngGridView view;
    openLong(view);
    c.Go(view);
    ASSERT_EQ(view.Grid().Row(), c.Row);
    // Once the rows now in view have grown to their three-line texts.
    settle();
    // The rows scroll one by one: the middle is met to within the height of a row beside it.
    const int row = view.currentIndex().row();
    const int tolerance = std::max({view.rowHeight(row - 1), view.rowHeight(row), view.rowHeight(row + 1)});
    EXPECT_LE(offCentre(view), tolerance) << "cell at " << view.visualRect(view.currentIndex()).top()
                                          << " in a view of " << view.viewport()->height();
  }
}

TEST_F(GridLocateTest, ScrollingAwayFromALocatedCellStaysWhereTheTranslatorScrolled) {
  TLngGridView view;
  openLong(view);
  view.LocateCell(2, 120);
  settle();
  // Row by row, as the wheel scrolls, until rows coming in below grow to
  // their texts, while the located cell is still in view.
  const int fits = view.FitCount();
  int top = view.verticalScrollBar()->value();
  for (int step = 0; step < 6 && view.FitCount() == fits; ++step) {
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ++top;
    settle();
  }
  ASSERT_GT(view.FitCount(), fits);
  ASSERT_TRUE(view.viewport()->rect().intersects(view.visualRect(view.currentIndex())));
  EXPECT_EQ(view.verticalScrollBar()->value(), top);
}

}  // namespace
