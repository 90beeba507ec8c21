/*
 * Fills the messages panel through its message list and reads it back through the view's model, so
 * that list and view are tested together. The fixture starts each test with three messages and
 * shows the panel, because the mouse tests need rows with real positions. Clicks and keys sent to
 * the view end in OnLocate, which collects the messages in Located.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "../common/testhelpers.h"
#include "dialogs/messagespanel.h"

namespace {

// QIcon has no comparison, so icons are drawn at one fixed size and compared as images.
QImage iconImage(const QVariant& AIcon) { return AIcon.value<QIcon>().pixmap(16, 16).toImage(); }

// A panel with a grid's findings: one of each kind, added information first.
class MessagesPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Panel.resize(500, 200);
    Lv = Panel.LvMessages();
    Lv->OnLocate = [this](TMsgInfo* m) { Located.push_back(m); };
    // Attached before the first message is added, so that the inserts are checked too. It reports
    // broken model rules as warnings, and its parent Lv deletes it.
    new QAbstractItemModelTester(Lv->Model(), QAbstractItemModelTester::FailureReportingMode::Warning, Lv);
    TMsgList& list = Panel.MsgList();
    list.AddMsg(QStringLiteral("[Information #301: a.lng, DEU] Same text\r\nDouble click this line to locate."), &FGrid,
                1, 2, msInfo);
    list.AddMsg(QStringLiteral("[Warning #201: a.lng, FRA] Check\nthis"), &FGrid, 3, 4, msWarning);
    list.AddMsg(QStringLiteral("[Error #101: a.lng, JPN] Field must not be empty!"), &FGrid, 5, 6, msError);
    Panel.show();
  }
  // Made anew on each call, since a plain index may not be kept across inserts, sorting or
  // removal.
  QModelIndex row(int r) const { return Lv->model()->index(r, 0); }
  void doubleClickRow(int r) {
    // visualRect() gives viewport coordinates, so the events must go to the viewport and not to Lv
    // itself.
    const QPoint p = Lv->visualRect(row(r)).center();
    QTest::mouseClick(Lv->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(Lv->viewport(), Qt::LeftButton, {}, p);
  }

  TPnMessages Panel;
  TLvMessages* Lv = nullptr;
  std::vector<TMsgInfo*> Located;

private:
  int FGrid = 0;
};

TEST_F(MessagesPanelTest, LinesShowOneLineTextKindIconAndWholeTextAsTooltip) {
  EXPECT_EQ(Panel.Header(), QStringLiteral("Messages:"));
  ASSERT_EQ(Lv->model()->rowCount(), 3);
  // The line break "\r\n" shows as one blank, but the lone "\n" of the next message disappears and
  // gives "Checkthis". The tooltip keeps the break.
  EXPECT_EQ(row(0).data().toString(),
            QStringLiteral("[Information #301: a.lng, DEU] Same text Double click this line to locate."));
  EXPECT_EQ(row(1).data().toString(), QStringLiteral("[Warning #201: a.lng, FRA] Checkthis"));
  EXPECT_EQ(row(1).data(Qt::ToolTipRole).toString(), QStringLiteral("[Warning #201: a.lng, FRA] Check\nthis"));

  const QImage info = iconImage(row(0).data(Qt::DecorationRole));
  const QImage warning = iconImage(row(1).data(Qt::DecorationRole));
  const QImage error = iconImage(row(2).data(Qt::DecorationRole));
  EXPECT_FALSE(info.isNull());
  EXPECT_NE(info, warning);
  EXPECT_NE(warning, error);
  EXPECT_NE(info, error);
  EXPECT_EQ(error, iconImage(MessageKindIcon(msError)));

  // Of 300 characters the line shows the first 240 and "...", 243 in all, while the tooltip has
  // all 300.
  const QString longMsg = QString(300, QLatin1Char('m'));
  Panel.MsgList().AddMsg(longMsg, nullptr, 0, 0, msInfo);
  ASSERT_EQ(Lv->model()->rowCount(), 4);
  EXPECT_EQ(row(3).data().toString(), QString(240, QLatin1Char('m')) + QStringLiteral("..."));
  EXPECT_EQ(row(3).data(Qt::ToolTipRole).toString(), longMsg);
}

TEST_F(MessagesPanelTest, SortClearAndRemoveKeepTheViewInStep) {
  Lv->SortMsg();
  EXPECT_TRUE(row(0).data().toString().startsWith(QStringLiteral("[Error")));
  EXPECT_TRUE(row(1).data().toString().startsWith(QStringLiteral("[Warning")));
  EXPECT_TRUE(row(2).data().toString().startsWith(QStringLiteral("[Information")));
  // After sorting, index 1 is the warning. It is removed through the list and not the view, which
  // has to follow by itself.
  Panel.MsgList().Remove(Panel.MsgList().At(1));
  EXPECT_EQ(Lv->model()->rowCount(), 2);
  Lv->Clear();
  EXPECT_EQ(Lv->model()->rowCount(), 0);
  EXPECT_EQ(Panel.MsgList().Count(), 0);
}

TEST_F(MessagesPanelTest, DoubleClickAndEnterLocateTheSelectedMessage) {
  doubleClickRow(1);
  // Exactly one call: the single click that comes before the double click must not locate
  // anything.
  ASSERT_EQ(Located.size(), 1u);
  EXPECT_EQ(Located[0]->Info1, 3);
  EXPECT_EQ(Located[0]->Info2, 4);

  Lv->setFocus();
  Lv->setCurrentIndex(row(2));
  QTest::keyClick(Lv, Qt::Key_Return);
  ASSERT_EQ(Located.size(), 2u);
  EXPECT_EQ(Located[1]->MType, msError);

  // Below the last line with nothing selected: nothing to locate.
  Lv->clearSelection();
  // 20 pixels below the last row there is no index under the mouse, so the count must stay at 2.
  const QPoint below(10, Lv->visualRect(row(2)).bottom() + 20);
  QTest::mouseDClick(Lv->viewport(), Qt::LeftButton, {}, below);
  EXPECT_EQ(Located.size(), 2u);
}

TEST_F(MessagesPanelTest, CloseButtonCallsTheHandlerAndHeaderIsSettable) {
  int closed = 0;
  Panel.OnCloseClick = [&] { ++closed; };
  // One click has to reach both listeners, the OnCloseClick callback and the closeClicked signal,
  // once each.
  QSignalSpy spy(&Panel, &TPnMessages::closeClicked);
  QTest::mouseClick(Panel.CloseButton(), Qt::LeftButton);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_TRUE(Panel.CloseButton()->autoRaise());
  Panel.SetHeader(QStringLiteral("Messages (3):"));
  EXPECT_EQ(Panel.Header(), QStringLiteral("Messages (3):"));
  EXPECT_EQ(Panel.findChild<QLabel*>()->text(), QStringLiteral("Messages (3):"));
}

}  // namespace
