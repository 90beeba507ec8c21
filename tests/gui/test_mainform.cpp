// The main window's assembly: switches, caption, commands, menus and bars.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>

#include "../common/testhelpers.h"
#include "app/mainform.h"
#include "app/tablanguage.h"
#include "support/cmdline.h"
#include "support/version.h"

namespace {

// Captions of a menu's or bar's entries, "-" for a separator.
QStringList captions(const QWidget* AWidget) {
  // Texts come out as the widget holds them, in the order of its actions, with the "&" that marks
  // a shortcut letter left in. Expected lists must spell it too, as in "E&xit".
  QStringList list;
  for (const QAction* action : AWidget->actions())
    list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
  return list;
}

// The command line arguments outlive a single test, so a test sets them before it builds its form,
// and TearDown drops them to keep one test's switches out of the next.
class MainFormAssemblyTest : public ::testing::Test {
protected:
  // Window positions and settings go to Qt's test folders, not the user's.
  void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
  void TearDown() override { ResetCmdLineArguments(); }
};

TEST_F(MainFormAssemblyTest, SwitchesSetTheModes) {
  // Master mode brings internal mode with it, while "i" gives internal mode alone. Switch and
  // value ignore case, "-" and "/" both introduce a switch, and an unknown value such as "x" turns
  // nothing on.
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
    // Built anew for each case, after the arguments are set, so no mode carries over from the case
    // before.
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
  // The form is never shown here, so isVisible() would be false in any case. isVisibleTo() tells
  // whether the page control would appear once the form did.
  EXPECT_FALSE(form.PageControl()->isVisibleTo(&form));

  // Every command is an action named after it; the ones without a handler are disabled.
  const TMainActions& A = form.Actions();
  // 62 of the window's own, and the translation memory's Pre-translate,
  // Translation memory and the nine Use suggestion keys.
  EXPECT_EQ(A.All.size(), 62 + 11);
  // The check goes one way: a command outside Built must be disabled, but nothing is asked of one
  // inside it, which may be enabled or not.
  for (QAction* action : A.All) {
    EXPECT_TRUE(action->objectName().startsWith(QStringLiteral("Act"))) << action->text().toStdString();
    if (!A.Built.contains(action)) {
      EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    }
  }
  // findChild needs the action to sit below the form in the object tree under exactly this object
  // name.
  EXPECT_EQ(form.findChild<QAction*>(QStringLiteral("ActEditReload"))->shortcut(),
            QKeySequence(QStringLiteral("Ctrl+R")));
  // The order counts: Qt treats the first shortcut of the list as the primary one, which menus
  // display.
  EXPECT_EQ(A.ActFileSave->shortcuts(),
            (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("Ctrl+Alt+S"))}));
  EXPECT_EQ(A.ActPageNext->toolTip(), QStringLiteral("Next file"));
  // Qt has separate codes for the main Return key and the keypad's Enter, so a command meant for
  // both needs two shortcuts.
  EXPECT_EQ(A.ActEditConfirmNext->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Return")),
                                                                   QKeySequence(QStringLiteral("Ctrl+Enter"))}));
  EXPECT_EQ(A.ActEditPrevToDo->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Return")),
                                                                QKeySequence(QStringLiteral("Ctrl+Shift+Enter"))}));
  EXPECT_TRUE(A.ActCtxRefTagEvaluate->isChecked());

  QStringList titles;
  for (const QAction* a : form.menuBar()->actions()) titles.append(a->text());
  EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Tools"),
                                 QStringLiteral("&Help")}));
  EXPECT_EQ(
      captions(A.MenuFile),
      (QStringList{QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Save As..."),
                   QStringLiteral("Close"), QStringLiteral("-"), QStringLiteral("Save All"),
                   QStringLiteral("Close All"), QStringLiteral("-"), QStringLiteral("Import"), QStringLiteral("-"),
                   QStringLiteral("Export file to MS-Excel"), QStringLiteral("Export as Pascal unit"),
                   QStringLiteral("Export as XLIFF..."), QStringLiteral("-"), QStringLiteral("Zip language files"),
                   QStringLiteral("Zip and email..."), QStringLiteral("-"), QStringLiteral("E&xit")}));
  EXPECT_EQ(captions(A.MenuHelp),
            (QStringList{QStringLiteral("Overview"), QStringLiteral("-"), QStringLiteral("Check for &update..."),
                         QStringLiteral("Contact Author"), QStringLiteral("-"), QStringLiteral("Info...")}));
  // Only the ends and the number of separators are fixed here, so buttons in between can change
  // without breaking the test.
  const QStringList toolbar = captions(form.findChild<QToolBar*>(QStringLiteral("ToolBar")));
  EXPECT_EQ(toolbar.first(), QStringLiteral("Open"));
  EXPECT_EQ(toolbar.count(QStringLiteral("-")), 6);
  EXPECT_EQ(toolbar.last(), QStringLiteral("Info..."));
  EXPECT_EQ(captions(A.PopTreeList),
            (QStringList{QStringLiteral("Add to Favorites List"), QStringLiteral("Delete from Favorites List")}));
  // Separators count towards the 30, since captions() adds a "-" for each.
  EXPECT_EQ(captions(A.PopCtxGrid).size(), 30);
  for (int i = 0; i < 4; ++i) EXPECT_NE(form.StatusPanel(i), nullptr);
}

// No key does two things: every shortcut belongs to one command, and the
// letters of the menu titles and of a tab's header labels (Alt+letter) differ.
TEST_F(MainFormAssemblyTest, NoTwoCommandsOrLabelsShareAKey) {
  TMainForm form;
  // Maps each key to the object name of the command that holds it. A key listed twice within one
  // command fails as well.
  QHash<QKeySequence, QString> owner;
  for (QAction* action : form.Actions().All)
    for (const QKeySequence& key : action->shortcuts()) {
      EXPECT_FALSE(owner.contains(key)) << key.toString().toStdString() << ": " << owner.value(key).toStdString()
                                        << " and " << action->objectName().toStdString();
      owner.insert(key, action->objectName());
    }
  // Member pointers let the table name actions before a particular form is involved. A key that
  // nobody holds yields an empty name from owner, which fails the comparison.
  const struct {
    const char* Key;
    QAction* TMainActions::*Action;
  } conventions[] = {{"Ctrl+Shift+S", &TMainActions::ActFileSaveAll},
                     {"Ctrl+Q", &TMainActions::ActFileExit},
                     {"Ctrl+Alt+Z", &TMainActions::ActFileZip}};
  for (const auto& c : conventions)
    EXPECT_EQ(owner.value(QKeySequence(QString::fromLatin1(c.Key))), (form.Actions().*c.Action)->objectName());

  QStringList texts;
  for (const QAction* a : form.menuBar()->actions()) texts.append(a->text());
  TTabLanguage tab(&form);
  // A label's Alt+letter works only through its buddy, the widget that gets the focus, so labels
  // without one are left out.
  for (const QLabel* label : tab.findChildren<QLabel*>())
    if (label->buddy()) texts.append(label->text());
  QHash<QChar, QString> letters;
  for (const QString& text : texts) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    // Without this stop a missing "&" would give -1, and the first letter of the text would pass
    // for its shortcut letter.
    ASSERT_GE(amp, 0) << text.toStdString();
    // Lower case makes "&File" and "&file" clash, as both answer to Alt+F.
    const QChar letter = text.at(amp + 1).toLower();
    EXPECT_FALSE(letters.contains(letter)) << "Alt+" << QString(letter).toStdString() << ": "
                                           << letters.value(letter).toStdString() << " and " << text.toStdString();
    letters.insert(letter, text);
  }
}

// The manual's table of keys says what the commands' shortcuts are: each
// command's keys stand in one row with its caption, and every key the table
// names is a command's, or one of the grid's and tabs' own keys.
TEST_F(MainFormAssemblyTest, TheManualsTableOfKeysMatchesTheCommands) {
  QFile manual(QStringLiteral(KORVEX_SOURCE_DIR "/docs/manual.md"));
  ASSERT_TRUE(manual.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(manual.readAll());
  // The line breaks on both sides make this match the whole heading line only, not a longer title
  // or a mention in the text.
  const qsizetype start = text.indexOf(QStringLiteral("\n## Shortcuts\n"));
  ASSERT_GE(start, 0);
  // Searching from start + 1 steps past the Shortcuts heading, which would otherwise match as its
  // own end.
  const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
  struct TRow {
    QStringList Keys, Commands;
  };
  QList<TRow> rows;
  // Matches table lines of exactly two cells. The multiline option lets ^ and $ work at each line
  // instead of only at the ends of the section.
  static const QRegularExpression row(QStringLiteral("^\\| ([^|]+) \\| ([^|]+) \\|$"),
                                      QRegularExpression::MultilineOption);
  for (auto it = row.globalMatch(text.mid(start, end - start)); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Skips the title row and the dashed line under it.
    if (m.captured(1) == QStringLiteral("key") || m.captured(1).startsWith(QLatin1Char('-'))) continue;
    rows.append({m.captured(1).split(QStringLiteral(", ")), m.captured(2).split(QStringLiteral(", "))});
  }
  // Guards against a changed table layout: with no rows, the last loop would pass without checking
  // anything.
  ASSERT_GT(rows.size(), 20);

  TMainForm form;
  QSet<QString> commandKeys;
  for (QAction* action : form.Actions().All) {
    if (action->shortcuts().isEmpty()) continue;
    // text() returns a copy, so removing the "&" leaves the action's own caption alone.
    const QString caption = action->text().remove(QLatin1Char('&'));
    QStringList keys;
    // toString() gives the portable spelling by default, such as "Ctrl+S", the same on every
    // platform. The manual has to use that spelling.
    for (const QKeySequence& key : action->shortcuts()) keys.append(key.toString());
    commandKeys.unite(QSet<QString>(keys.begin(), keys.end()));
    // One row must hold the caption and all the keys together; keys spread over two rows do not
    // count. The row may name further keys and commands.
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const TRow& R) {
      // The manual may add words after the caption. "Save" therefore also fits "Save All", and it
      // is the keys that decide whether the row is the right one.
      const bool named =
          std::any_of(R.Commands.begin(), R.Commands.end(), [&](const QString& C) { return C.startsWith(caption); });
      return named && std::all_of(keys.begin(), keys.end(), [&](const QString& K) { return R.Keys.contains(K); });
    });
    EXPECT_TRUE(listed) << caption.toStdString() << " (" << keys.join(QStringLiteral(", ")).toStdString()
                        << ") is not in the manual's table of keys";
  }
  const QSet<QString> ownKeys = {QStringLiteral("Ctrl+Tab"), QStringLiteral("Ctrl+Shift+Tab"), QStringLiteral("F2"),
                                 QStringLiteral("Shift+Enter"), QStringLiteral("Escape")};
  // The opposite direction: a key taken from a command but left in the manual shows up here.
  for (const TRow& r : rows)
    for (const QString& key : r.Keys)
      EXPECT_TRUE(commandKeys.contains(key) || ownKeys.contains(key))
          << key.toStdString() << " in the manual belongs to no command";
}

}  // namespace
