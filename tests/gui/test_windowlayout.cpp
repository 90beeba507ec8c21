// The main window at the smallest sizes a translator may give it: no status
// panel, label or tab title is painted over another or cut off.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>

#include "app/mainform.h"
#include "app/statuspanel.h"
#include "app/tablanguage.h"
#include "dialogs/messagespanel.h"
#include "demoproject.h"
#include "grid/view/lnggriddelegate.h"
#include "grid/view/lnggridview.h"
#include "gridviewtest.h"

namespace {

class WindowLayoutTest : public ::testing::Test {
protected:
  TDemoProject Demo;
  void SetUp() override { ASSERT_TRUE(Demo.Prepare()); }
  TMainForm& form() const { return *Demo.Form; }

  // The window at AWidth x AHeight with its layouts carried out.
  void resizeTo(int AWidth, int AHeight) {
    form().resize(AWidth, AHeight);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  static QRect inWindow(const QWidget* AWidget) {
    return QRect(AWidget->mapTo(AWidget->window(), QPoint(0, 0)), AWidget->size());
  }
};

TEST_F(WindowLayoutTest, NothingOverlapsAtTheSmallestSizes) {
  ASSERT_TRUE(Demo.StartActive());
  // Panel 2 names a language and its unconfirmed texts.
  form().GetGrid()->SetCurrentCell(2, 2);
  ASSERT_TRUE(WaitFor([this] { return form().StatusPanel(2)->text().contains(QStringLiteral("unconfirmed")); }));
  // A long path, as a file deep in a project folder has.
  form().SetStatusText(0, QStringLiteral("Language file: /home/translator/projects/korvex/release/2027/"
                                         "language-packs/complete/main.lng"));
  const QSize sizes[] = {{600, 400}, {641, 480}, {1280, 800}};
  for (const QSize& size : sizes) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    resizeTo(size.width(), size.height());

    // Status panels side by side inside the bar; all but the path keep their whole text.
    int right = -1;
    for (int i = 0; i < 4; ++i) {
      auto* panel = qobject_cast<TStatusPanel*>(form().StatusPanel(i));
      ASSERT_NE(panel, nullptr);
      const QRect r = inWindow(panel);
      EXPECT_GE(r.left(), right) << "panel " << i << " overlaps the one before";
      right = r.right();
      EXPECT_LE(r.right(), inWindow(form().statusBar()).right()) << "panel " << i;
      if (i > 0) {
        EXPECT_EQ(panel->ShownText(), panel->text()) << "panel " << i;
        EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()))
            << "panel " << i;
      }
    }
    auto* path = qobject_cast<TStatusPanel*>(form().StatusPanel(0));
    if (size.width() < 1000) {
      // Shortened in the middle (down to the ellipsis alone): the start and the
      // file name stay, the whole path is its tooltip.
      const QString shown = path->ShownText();
      EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
      if (shown.size() > 1) {
        EXPECT_TRUE(shown.startsWith(QStringLiteral("L"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("g"))) << shown.toStdString();
      }
      EXPECT_EQ(path->toolTip(), path->text());
    }

    // "Show:" and its box beside or below the locator, never over it.
    TTabLanguage* tab = form().GetTab();
    ASSERT_NE(tab, nullptr);
    const QRect locator = inWindow(tab->Locator());
    for (const QWidget* w : {static_cast<const QWidget*>(tab->RowFilterLabel()),
                             static_cast<const QWidget*>(tab->RowFilterBox())}) {
      EXPECT_FALSE(inWindow(w).intersects(locator));
      EXPECT_FALSE(inWindow(w).intersects(inWindow(tab->LocateLabel())));
      EXPECT_LE(inWindow(w).right(), inWindow(tab).right());
    }
    EXPECT_FALSE(inWindow(tab->LocateLabel()).intersects(locator));
    EXPECT_GE(tab->LocateLabel()->width(), tab->LocateLabel()->sizeHint().width());
    EXPECT_GE(tab->RowFilterLabel()->width(), tab->RowFilterLabel()->sizeHint().width());

    // The left pane's tab titles whole: each tab as wide as it asks, inside the pane.
    QTabBar* bar = form().LeftPages()->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
      EXPECT_GT(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
          << bar->tabText(i).toStdString();
      EXPECT_LE(bar->tabRect(i).right(), form().LeftPages()->width()) << bar->tabText(i).toStdString();
    }
  }
}

TEST_F(WindowLayoutTest, OpenFitsTheNameColumnAsStartUpDoes) {
  ASSERT_TRUE(Demo.StartActive());
  Demo.Prompt.FileAnswers.push_back({Demo.Path(QStringLiteral("general.lng"))});
  form().ActFileOpenExecute();
  ASSERT_EQ(form().FileList().last(), QStringLiteral("general"));
  TLngGridView* view = form().GetGrid();
  const int opened = view->columnWidth(0);
  // Fitted while hidden over the first rows, which hold the rows now in view.
  view->ColumnFit(0);
  EXPECT_GE(opened, view->columnWidth(0));
  // Wider than a column that was never fitted: the names are long.
  EXPECT_GT(opened, view->horizontalHeader()->defaultSectionSize());
}

// What a translator sees of the grid with the Diagnosis Window shown: rows to
// work in and language columns to read, in a short window as in a large one.
TEST_F(WindowLayoutTest, TheGridKeepsRowsAndReadableColumnsWithTheMessagesShown) {
  ASSERT_TRUE(Demo.StartActive());
  form().VerifyGrids(false);  // the demo has findings: the Diagnosis Window comes up
  ASSERT_TRUE(form().Messages()->isVisible());
  TTabLanguage* tab = form().GetTab();
  TLngGridView* view = form().GetGrid();
  ASSERT_GE(view->model()->columnCount(), 4);  // item names, ENU, DEU, FRA
  const int fitted = view->columnWidth(0);

  struct Case {
    QSize Size;
    bool Compact;  // the header gives its room to the grid
  };
  const Case cases[] = {{{600, 400}, true}, {{641, 480}, true}, {{1280, 800}, false}, {{600, 400}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.Size.width()).arg(c.Size.height()).toStdString());
    resizeTo(c.Size.width(), c.Size.height());
    // The columns follow the window 250 ms after its last resize.
    const int limit = view->NameColumnLimit();
    ASSERT_TRUE(WaitFor([&] { return view->columnWidth(0) == std::min(fitted, limit); }))
        << view->columnWidth(0) << " fitted " << fitted << " limit " << limit;
    QTest::qWait(50);  // the scroll bars follow the new widths

    EXPECT_EQ(tab->CompactHeader(), c.Compact);
    EXPECT_EQ(tab->ContentsMemo()->verticalScrollBarPolicy(),
              c.Compact ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    // Room for six rows of one line under the column titles.
    EXPECT_GE(view->viewport()->height(), 6 * view->DefaultRowHeight()) << "grid " << view->viewport()->height()
      << " hdr " << inWindow(tab->HeaderPanel()).top() << "-" << inWindow(tab->HeaderPanel()).bottom()
      << " view " << inWindow(view).top() << "-" << inWindow(view).bottom()
      << " msg " << inWindow(form().Messages()).top() << "-" << inWindow(form().Messages()).bottom()
      << " tab " << inWindow(tab).top() << " hh " << view->horizontalHeader()->height()
      << " memo " << tab->ContentsMemo()->height() << " title " << tab->TitleLabel()->height();
    // Every shown language column at least ten characters wide; where they
    // all fit, they share the width beside the names.
    int used = view->columnWidth(0);
    for (int col = 1; col < view->model()->columnCount(); ++col) {
      EXPECT_GE(view->columnWidth(col), view->LeastLanguageWidth()) << "column " << col;
      used += view->columnWidth(col);
    }
    EXPECT_LE(used, view->viewport()->width());
    EXPECT_GE(used, view->viewport()->width() - view->model()->columnCount());
    // Header, grid and messages stacked, none over another.
    const QRect header = inWindow(tab->HeaderPanel());
    const QRect grid = inWindow(view);
    const QRect messages = inWindow(form().Messages());
    EXPECT_LE(header.bottom(), grid.top());
    EXPECT_LE(grid.bottom(), messages.top());
    EXPECT_LE(messages.bottom(), inWindow(form().statusBar()).top());
    // The Diagnosis Window keeps a whole message to read, below the scroll bar too.
    EXPECT_GE(messages.height(), form().Messages()->HeightForLines(1));
    EXPECT_LE(messages.height(), std::max(100, form().Messages()->HeightForLines(1)));
    // At the large size it is back at its own 100 pixels.
    if (!c.Compact) {
      EXPECT_EQ(messages.height(), 100);
    }
  }
  // Cut off at the narrow width, a name shows whole as its tooltip.
  resizeTo(600, 400);
  ASSERT_TRUE(WaitFor([&] { return view->columnWidth(0) < fitted; }));
  // Column titles too wide for their column end in an ellipsis, and fit.
  for (int col = 1; col < view->model()->columnCount(); ++col) {
    const QString title = view->model()->headerData(col, Qt::Horizontal).toString();
    const int width = view->columnWidth(col) - 8;
    const QStringList whole = title.split(QLatin1Char('\n'));
    const QStringList shown = TLngGridHeader::ElidedTitle(title, view->fontMetrics(), width).split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), whole.size());
    for (int i = 0; i < whole.size(); ++i) {
      EXPECT_LE(view->fontMetrics().horizontalAdvance(shown.at(i)), width) << shown.at(i).toStdString();
      if (view->fontMetrics().horizontalAdvance(whole.at(i)) > width)
        EXPECT_TRUE(shown.at(i).endsWith(QChar(0x2026))) << shown.at(i).toStdString();
      else
        EXPECT_EQ(shown.at(i), whole.at(i));
    }
  }
  // The first row in view whose name is wider than its column.
  int cut = -1;
  for (int row = 0; row < view->model()->rowCount() && cut < 0; ++row) {
    const QModelIndex index = view->model()->index(row, 0);
    const QString name = index.data().toString();
    if (view->viewport()->rect().contains(view->visualRect(index).center()) &&
        view->fontMetrics().horizontalAdvance(name) > view->columnWidth(0))
      cut = row;
  }
  ASSERT_GE(cut, 0);
  const QRect cell = view->visualRect(view->model()->index(cut, 0));
  QHelpEvent help(QEvent::ToolTip, cell.center(), view->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(view->viewport(), &help);
  EXPECT_EQ(QToolTip::text(), view->model()->index(cut, 0).data().toString());
  // At the large size the names had their whole fitted width back; a column
  // width the translator drags stays when the window shrinks.
  view->setColumnWidth(0, 300);
  resizeTo(610, 400);
  QTest::qWait(400);
  EXPECT_EQ(view->columnWidth(0), 300);
}

// A height the translator drags the Diagnosis Window to stays when the window
// is resized; before that, the panel follows the window.
TEST_F(WindowLayoutTest, ADraggedDiagnosisWindowKeepsItsHeight) {
  ASSERT_TRUE(Demo.StartActive());
  form().VerifyGrids(false);
  QWidget* messages = form().Messages();
  ASSERT_TRUE(messages->isVisible());
  auto* split = qobject_cast<QSplitter*>(messages->parentWidget());
  ASSERT_NE(split, nullptr);
  // Dragged 60 pixels up with the mouse on the splitter's handle.
  QSplitterHandle* handle = split->handle(split->indexOf(messages));
  const int before = messages->height();
  const QPoint grip = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
  QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(0, 60)), handle->mapToGlobal(QPointF(grip - QPoint(0, 60))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &move);
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip - QPoint(0, 60));
  const int dragged = messages->height();
  ASSERT_GT(dragged, before + 30);
  resizeTo(1280, 700);
  EXPECT_EQ(messages->height(), dragged);
}

}  // namespace
