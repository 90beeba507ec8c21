// The main window's assembly: switches, caption, commands, menus and bars.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolBar>

#include "../common/testhelpers.h"
#include "app/mainform.h"
#include "support/cmdline.h"
#include "support/version.h"

namespace {

// Captions of a menu's or bar's entries, "-" for a separator.
QStringList captions(const QWidget* AWidget) {
  QStringList list;
  for (const QAction* action : AWidget->actions())
    list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
  return list;
}

class MainFormAssemblyTest : public ::testing::Test {
protected:
  // Window positions and settings go to Qt's test folders, not the user's.
  void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
  void TearDown() override { ResetCmdLineArguments(); }
};

TEST_F(MainFormAssemblyTest, SwitchesSetTheModes) {
  const struct {
    QStringList Args;
    bool Master, Internal, FullPath;
  } cases[] = {
      {{QStringLiteral("-m:M")}, true, true, false},    {{QStringLiteral("/M:m")}, true, true, false},
      {{QStringLiteral("-m:i")}, false, true, false},   {{QStringLiteral("-m:x")}, false, false, false},
      {{QStringLiteral("-print")}, false, false, true}, {{}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
    SetCmdLineArguments(c.Args);
    TMainForm form;
    EXPECT_EQ(form.MasterMode(), c.Master);
    EXPECT_EQ(form.InternalMode(), c.Internal);
    EXPECT_EQ(form.FullPath(), c.FullPath);
  }
}

TEST_F(MainFormAssemblyTest, WindowCommandsMenusAndBars) {
  SetCmdLineArguments({QStringLiteral("-m:m")});
  TMainForm form;
  EXPECT_EQ(form.windowTitle(), GetProductName() + QStringLiteral(" R") + ReleaseText());
  EXPECT_EQ(form.minimumSize(), QSize(600, 400));
  EXPECT_FALSE(form.PageControl()->isVisibleTo(&form));

  // Every command is an action named after it; the ones without a handler are disabled.
  const TMainActions& A = form.Actions();
  EXPECT_EQ(A.All.size(), 58);
  for (QAction* action : A.All) {
    EXPECT_TRUE(action->objectName().startsWith(QStringLiteral("Act"))) << action->text().toStdString();
    if (!A.Built.contains(action)) {
      EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    }
  }
  EXPECT_EQ(form.findChild<QAction*>(QStringLiteral("ActEditReload"))->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+R")));
  EXPECT_EQ(A.ActFileSave->shortcuts(),
            (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("Ctrl+Alt+S"))}));
  EXPECT_EQ(A.ActPageNext->toolTip(), QStringLiteral("Next file"));
  EXPECT_TRUE(A.ActCtxRefTagEvaluate->isChecked());

  QStringList titles;
  for (const QAction* a : form.menuBar()->actions()) titles.append(a->text());
  EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Tools"),
                                 QStringLiteral("&Help")}));
  EXPECT_EQ(captions(A.MenuFile),
            (QStringList{
                QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Save As..."), QStringLiteral("Close"),
                QStringLiteral("-"), QStringLiteral("Save All"), QStringLiteral("Close All"), QStringLiteral("-"),
                QStringLiteral("Import"), QStringLiteral("-"), QStringLiteral("Export file to MS-Excel"),
                QStringLiteral("Export as Pascal unit"), QStringLiteral("-"), QStringLiteral("Zip language files"),
                QStringLiteral("Zip and email..."), QStringLiteral("-"), QStringLiteral("E&xit")}));
  EXPECT_EQ(captions(A.MenuHelp),
            (QStringList{QStringLiteral("Overview"), QStringLiteral("-"), QStringLiteral("Check for &update..."),
                         QStringLiteral("Contact Author"), QStringLiteral("-"), QStringLiteral("Info...")}));
  const QStringList toolbar = captions(form.findChild<QToolBar*>(QStringLiteral("ToolBar")));
  EXPECT_EQ(toolbar.first(), QStringLiteral("Open"));
  EXPECT_EQ(toolbar.count(QStringLiteral("-")), 6);
  EXPECT_EQ(toolbar.last(), QStringLiteral("Info..."));
  EXPECT_EQ(captions(A.PopTreeList),
            (QStringList{QStringLiteral("Add to Favorites List"), QStringLiteral("Delete from Favorites List")}));
  EXPECT_EQ(captions(A.PopCtxGrid).size(), 30);
  for (int i = 0; i < 4; ++i) EXPECT_NE(form.StatusPanel(i), nullptr);
}

}  // namespace
