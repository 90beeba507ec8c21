// The Tools and Help commands: the test run through a real stand-in program
// that records its arguments, the save question before it, the manual, and
// the lookup of the grabber's window on a real X server.

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <algorithm>
#include <QMenu>
#include <QSignalSpy>
#include <cstring>
#include <optional>

#include "../common/mailstandin.h"
#include "app/grabberwindow.h"
#include "app/tablanguage.h"
#include "app/filewatch.h"
#include "editcmdtest.h"
#include "support/sysinfo.h"
#include "support/testrun.h"
#include "support/version.h"

namespace {

class ToolCommandsTest : public EditCommandsFixture {
protected:
  // demo.tradux testing AExe (with ASetup), without the Version key that the
  // valid-languages write of a test run adds.
  void writeTestProject(const QString& AExe, const QString& ASetup = QString()) const {
    QByteArray text =
        "[Project]\r\nProjectName=Korvex Demo\r\n[Autoload]\r\n1=main.lng\r\n2=dialogs.lng\r\n"
        "[Options]\r\nValidLanguagesEdit=ENU,DEU,FRA,ITA,ESP,NLD,JPN\r\n[Test]\r\nEXE=" +
        AExe.toUtf8() + "\r\n";
    if (!ASetup.isEmpty()) text += "SetupParam=" + ASetup.toUtf8() + "\r\n";
    write(QStringLiteral("demo.tradux"), text);
  }
  // An executable script in the pack folder that records its folder and
  // arguments into args.txt (whole, by a rename, so a reader never sees half
  // of it), then stays (or, with AExitCode, ends at once with it).
  void writeTestProgram(const QString& AName, std::optional<int> AExitCode = std::nullopt) const {
    write(AName,
          QByteArray(
              "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > args.part && mv args.part args.txt\n") +
              (AExitCode ? QByteArray("exit ") + QByteArray::number(*AExitCode) + '\n'
                         : QByteArray("exec sleep 20 >/dev/null 2>&1\n")));
    QFile(path(AName)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QStringList recorded() const {
    QStringList lines;
    const bool seen = QTest::qWaitFor(
        [&]() {
          lines = QString::fromUtf8(readFile(path(QStringLiteral("args.txt")))).split('\n', Qt::SkipEmptyParts);
          return !lines.isEmpty();
        },
        10000);
    EXPECT_TRUE(seen) << "the test program recorded nothing";
    return lines;
  }
  QAction* menuItem(QMenu* AMenu) const {
    const QList<QAction*> items = AMenu->actions();
    return items.isEmpty() ? nullptr : items.first();
  }
  QString packFolder() const { return QDir(Demo->Dir.path()).canonicalPath(); }
};

TEST_F(ToolCommandsTest, TestAndTestWithSetupPassTheirArgumentsInThePackFolder) {
  struct TCase {
    bool Setup;
    QStringList Arguments;
  };
  const TCase cases[] = {{false, {"[-LNG]"}}, {true, {"[-LNG]", "[/setup]", "[two words]"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Setup ? "with setup" : "plain");
    renewDemo();
    writeTestProject(QStringLiteral("tested.sh"), QStringLiteral("/setup \"two words\""));
    writeTestProgram(QStringLiteral("tested.sh"));
    ASSERT_TRUE(start());
    QMenu* menu = c.Setup ? form()->Actions().MenuTestSetup : form()->Actions().MenuTest;
    QAction* item = menuItem(menu);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Korvex Demo"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(recorded(), QStringList{packFolder()} + c.Arguments);
    EXPECT_TRUE(readFile(path(QStringLiteral("demo.tradux"))).contains("Version=")) << "valid languages written";
    EXPECT_TRUE(prompt().Messages.isEmpty()) << prompt().Messages.join('|').toStdString();
  }
}

// A ".exe" runs through wine; without wine it runs directly, and a file that
// cannot be run so is explained.
TEST_F(ToolCommandsTest, WindowsProgramRunsThroughWineOrDirectlyOrIsExplained) {
  enum TKind { WithWine, NoWine, NoWineRunnable };
  for (const TKind kind : {WithWine, NoWine, NoWineRunnable}) {
    const bool withWine = kind == WithWine;
    SCOPED_TRACE(int(kind));
    renewDemo();
    writeTestProject(QStringLiteral("demoapp.exe"));
    if (kind == NoWineRunnable)
      writeTestProgram(QStringLiteral("demoapp.exe"));
    else
      write(QStringLiteral("demoapp.exe"), "MZ");
    QFile wine(QDir(Tools.path()).filePath(QStringLiteral("wine")));
    if (withWine) {
      ASSERT_TRUE(wine.open(QIODevice::WriteOnly));
      wine.write(
          "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > args.part && mv args.part args.txt\nexec sleep 20 >/dev/null 2>&1\n");
      wine.close();
      wine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
      wine.remove();
    }
    ASSERT_TRUE(start());
    menuItem(form()->Actions().MenuTest)->trigger();
    if (withWine) {
      EXPECT_EQ(recorded(), (QStringList{packFolder(), "[" + path(QStringLiteral("demoapp.exe")) + "]", "[-LNG]"}));
    } else if (kind == NoWineRunnable) {
      EXPECT_EQ(recorded(), (QStringList{packFolder(), "[-LNG]"}));
      EXPECT_TRUE(prompt().Messages.isEmpty()) << prompt().Messages.join('|').toStdString();
    } else {
      ASSERT_EQ(prompt().Messages.size(), 1);
      EXPECT_TRUE(prompt().Messages.first().contains(path(QStringLiteral("demoapp.exe"))));
      EXPECT_TRUE(prompt().Messages.first().contains(QStringLiteral("wine")));
    }
  }
}

// The save question: Cancel starts nothing, No starts with the files on disk
// unchanged, Yes saves the changed grid first.
TEST_F(ToolCommandsTest, SaveQuestionDecidesWhatIsWrittenAndWhetherTheTestStarts) {
  struct TCase {
    TModalResult Answer;
    bool Started, Saved;
  };
  for (const TCase& c : {TCase{mrCancel, false, false}, TCase{mrNo, true, false}, TCase{mrYes, true, true}}) {
    SCOPED_TRACE(int(c.Answer));
    renewDemo();
    writeTestProject(QStringLiteral("tested.sh"));
    writeTestProgram(QStringLiteral("tested.sh"));
    ASSERT_TRUE(start());
    const QByteArray before = readFile(path(QStringLiteral("main.lng")));
    ASSERT_EQ(form()->GetTab()->FileName(), path(QStringLiteral("main.lng")));
    TLngGridView* view = form()->GetGrid();
    view->SetCurrentCell(2, 2);  // an item row (row 1 is a comment)
    view->SetCellText(QStringLiteral("Geaendert fuer den Test"));
    ASSERT_TRUE(view->Grid().Modified());
    prompt().Answers.push_back(c.Answer);
    menuItem(form()->Actions().MenuTest)->trigger();
    ASSERT_GE(prompt().Messages.size(), 1);
    EXPECT_EQ(prompt().Messages.first(),
              QStringLiteral("Language files have been changed. Do you want to save the languages files first.?"));
    const QByteArray after = readFile(path(QStringLiteral("main.lng")));
    EXPECT_EQ(after != before, c.Saved);
    EXPECT_EQ(after.contains("Geaendert fuer den Test"), c.Saved);
    EXPECT_EQ(view->Grid().Modified(), !c.Saved);
    if (c.Started)
      EXPECT_EQ(recorded().value(1), QStringLiteral("[-LNG]"));
    else
      EXPECT_FALSE(QFile::exists(path(QStringLiteral("args.txt"))));
  }
}

// The save before a test run is a save of the tab: it asks before it writes
// over a file another program changed since it was loaded, and afterwards the
// tab knows the written file as its own, so the watch sees no change on disk.
TEST_F(ToolCommandsTest, SaveBeforeTheTestAsksAboutAFileChangedOnDiskAndKnowsWhatItWrote) {
  for (const bool changedOnDisk : {false, true}) {
    SCOPED_TRACE(changedOnDisk);
    renewDemo();
    writeTestProject(QStringLiteral("tested.sh"));
    writeTestProgram(QStringLiteral("tested.sh"));
    ASSERT_TRUE(start());
    TTabLanguage* tab = form()->GetTab();
    const QString file = path(QStringLiteral("main.lng"));
    ASSERT_EQ(tab->FileName(), file);
    TLngGridView* view = form()->GetGrid();
    view->SetCurrentCell(2, 2);
    view->SetCellText(QStringLiteral("Geaendert fuer den Test"));
    QByteArray other;
    if (changedOnDisk) {
      other = readFile(file) + "<!-- another program's change -->\r\n";
      write(QStringLiteral("main.lng"), other);
    }
    // Yes: save first; then, for the changed file, No: do not write over it.
    prompt().Answers = {mrYes, mrNo};
    menuItem(form()->Actions().MenuTest)->trigger();
    const bool asked = std::any_of(prompt().Messages.begin(), prompt().Messages.end(), [](const QString& AText) {
      return AText.contains(QStringLiteral("was changed on disk since it was loaded"));
    });
    EXPECT_EQ(asked, changedOnDisk);
    if (changedOnDisk) {
      EXPECT_EQ(readFile(file), other) << "the other program's version was written over";
      EXPECT_TRUE(view->Grid().Modified());
      EXPECT_FALSE(QFile::exists(path(QStringLiteral("args.txt"))));
    } else {
      EXPECT_TRUE(readFile(file).contains("Geaendert fuer den Test"));
      EXPECT_TRUE(tab->DiskState().SameContent(TDiskState::Read(file)));
      EXPECT_EQ(recorded().value(1), QStringLiteral("[-LNG]"));
    }
  }
}

// A program that ends at once with an error is named with its exit code; one
// that ends at once with exit code 0 did its work and is not. A missing one is named.
TEST_F(ToolCommandsTest, MissingOrFailedAtOnceTestProgramIsNamed) {
  writeTestProject(QStringLiteral("tested.sh"));
  writeTestProgram(QStringLiteral("tested.sh"), 1);
  ASSERT_TRUE(start());
  QSignalSpy checked(form(), &TMainForm::testProgramChecked);
  menuItem(form()->Actions().MenuTest)->trigger();
  ASSERT_TRUE(checked.wait(10000));
  ASSERT_EQ(prompt().Messages.size(), 1);
  TWatchedEnd failed;
  failed.Ended = true;
  failed.ExitCode = 1;
  EXPECT_EQ(prompt().Messages.first(), TestEndedText(path(QStringLiteral("tested.sh")), failed));
  EXPECT_TRUE(prompt().Messages.first().endsWith(QStringLiteral("(exit code 1).")));

  prompt().Messages.clear();
  ASSERT_TRUE(QFile::remove(path(QStringLiteral("args.txt"))));
  writeTestProgram(QStringLiteral("tested.sh"), 0);
  menuItem(form()->Actions().MenuTest)->trigger();
  ASSERT_TRUE(checked.wait(10000));
  EXPECT_EQ(recorded().value(1), QStringLiteral("[-LNG]")) << "it ran";
  EXPECT_TRUE(prompt().Messages.isEmpty()) << prompt().Messages.join('|').toStdString();

  prompt().Messages.clear();
  ASSERT_TRUE(QFile::remove(path(QStringLiteral("tested.sh"))));
  menuItem(form()->Actions().MenuTest)->trigger();
  ASSERT_EQ(prompt().Messages.size(), 1);
  EXPECT_EQ(prompt().Messages.first(), QStringLiteral("File \"%1\" not found.").arg(path(QStringLiteral("tested.sh"))));
}

TEST_F(ToolCommandsTest, ProjectWithoutAnExistingProgramHasNoTestMenu) {
  writeTestProject(QStringLiteral("nothere.sh"), QStringLiteral("/setup"));
  ASSERT_TRUE(start());
  EXPECT_TRUE(form()->Actions().MenuTest->isEmpty());
  EXPECT_FALSE(form()->Actions().MenuTest->menuAction()->isVisible());
  EXPECT_FALSE(form()->Actions().MenuTestSetup->menuAction()->isVisible());
  // The Tools menu does not open empty: one disabled line says why ("Check
  // spelling" and the translation memory's commands follow below separators).
  QStringList shown;
  for (const QAction* a : form()->Actions().MenuTools->actions())
    if (a->isVisible()) shown.append(a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("No test program in the open projects (disabled)"), QString(),
                                QStringLiteral("Check spelling"), QString(), QStringLiteral("Pre-translate..."),
                                QStringLiteral("Suggestions"), QStringLiteral("Translation memory...")}));
}

TEST_F(ToolCommandsTest, ProjectWithATestProgramShowsNoMissingProgramLine) {
  writeTestProject(QStringLiteral("tested.sh"));
  writeTestProgram(QStringLiteral("tested.sh"));
  ASSERT_TRUE(start());
  EXPECT_TRUE(form()->Actions().MenuTest->menuAction()->isVisible());
  EXPECT_FALSE(form()->Actions().NoTestProgram->isVisible());
}

TEST_F(ToolCommandsTest, OverviewOpensTheManualOrNamesItsPath) {
  ASSERT_TRUE(start());
  // The build puts the manual beside the program, where it is found after the
  // pack folder; without it the pack folder's path is named.
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tradux.pdf"));
  form()->Actions().ActHelpContents->trigger();
  if (QFileInfo::exists(beside)) {
    EXPECT_TRUE(waitForOpen(beside));
    EXPECT_TRUE(prompt().Messages.isEmpty());
  } else {
    ASSERT_EQ(prompt().Messages.size(), 1);
    EXPECT_EQ(prompt().Messages.first(), QStringLiteral("Acrobat Reader required to view ") + path("tradux.pdf"));
    EXPECT_EQ(prompt().Kinds.front(), mtError);
  }
  prompt().Messages.clear();

  // The pack folder's manual comes first.
  write(QStringLiteral("tradux.pdf"), "%PDF-1.4\n");
  form()->Actions().ActHelpContents->trigger();
  EXPECT_TRUE(waitForOpen(path(QStringLiteral("tradux.pdf"))));
  EXPECT_TRUE(prompt().Messages.isEmpty());
}

// Nothing on the desktop opens the update page: xdg-open ends with an error,
// and the translator hears of it while the window goes on working.
TEST_F(ToolCommandsTest, UpdatePageThatNothingOpensIsToldWithoutWaiting) {
  ASSERT_TRUE(start());
  writeTool(QStringLiteral("xdg-open"), "sleep 1\nexit 3\n");
  QElapsedTimer clock;
  clock.start();
  form()->Actions().ActHelpUpdate->trigger();
  EXPECT_LT(clock.elapsed(), 900) << "the command does not wait for the opener";
  EXPECT_TRUE(prompt().Messages.isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&]() { return !prompt().Messages.isEmpty(); }, 10000));
  ASSERT_EQ(prompt().Messages.size(), 1);
  EXPECT_EQ(
      prompt().Messages.first(),
      QStringLiteral("ShellExecute Error: nothing on this desktop opened \"%1\" (xdg-open ended with exit code 3).")
          .arg(TMainForm::UpdatePageAddress()));
  EXPECT_EQ(prompt().Kinds.front(), mtError);
}

TEST_F(ToolCommandsTest, UpdateAndContactOpenTheirAddresses) {
  ASSERT_TRUE(start());
  form()->Actions().ActHelpUpdate->trigger();
  EXPECT_TRUE(waitForOpen(TMainForm::UpdatePageAddress()));
  // The support request goes to the mail client with this machine's report.
  TMailStandIn mail;
  QSignalSpy handed(form(), &TMainForm::mailHandedOver);
  form()->Actions().ActHelpContact->trigger();
  ASSERT_TRUE(handed.wait(20000));
  EXPECT_TRUE(handed.first().first().toBool());
  ASSERT_EQ(mail.Calls().size(), 1);
  const QStringList args = mail.Calls().first();
  ASSERT_EQ(args.size(), 6) << args.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(args.at(2), GetProductName());
  EXPECT_TRUE(args.at(4).startsWith(QStringLiteral("Product: ") + ProductTitle()));
  EXPECT_TRUE(args.at(4).contains(QStringLiteral("\nOperating System: ") + OsVersionText() + QStringLiteral("\n")));
  EXPECT_TRUE(args.at(4).endsWith(QStringLiteral("\n\n<Replace this text with your comment.>")));
  EXPECT_EQ(args.at(5), TMainForm::SupportAddress());
  EXPECT_TRUE(prompt().Messages.isEmpty());
}

// A private X server for the window lookup; skipped where Xvfb is not installed.
class TPrivateXServer {
public:
  QProcess Server;
  QString Display;
  bool Start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return false;
    for (int n = 87; n < 99 && Display.isEmpty(); ++n) {
      if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) continue;
      Server.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
      const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
      if (QTest::qWaitFor([&]() { return QFile::exists(socket); }, 10000)) Display = QStringLiteral(":%1").arg(n);
    }
    return !Display.isEmpty();
  }
  ~TPrivateXServer() {
    Server.terminate();
    Server.waitForFinished(5000);
  }
};

TEST(GrabberWindow, FoundOnlyByATitleThatBeginsWithTheGrabbersName) {
  EXPECT_FALSE(GrabberRunning(QStringLiteral(":9971"))) << "no X server there";
  TPrivateXServer x;
  if (!x.Start()) GTEST_SKIP() << "Xvfb is not installed";
  const QByteArray display = x.Display.toLocal8Bit();
  xcb_connection_t* conn = xcb_connect(display.constData(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(conn));
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  auto window = [&](xcb_window_t AParent, const char* ATitle) {
    const xcb_window_t id = xcb_generate_id(conn);
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, id, AParent, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    if (*ATitle)
      xcb_change_property(conn, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                          uint32_t(std::strlen(ATitle)), ATitle);
    xcb_map_window(conn, id);
    xcb_flush(conn);
    return id;
  };
  struct TCase {
    const char* Title;
    bool InFrame;  // a child of an untitled top-level window, as a window manager frames it
    bool Found;
  };
  const TCase cases[] = {
      {"Korvex Grabber", false, true},       {"Korvex Grabber 2.0 - capture", false, true},
      {"Korvex Grabber [demo]", true, true}, {"korvex grabber", false, false},
      {"The Korvex Grabber", false, false},  {"Korvex Grab", false, false},
  };
  EXPECT_FALSE(GrabberRunning(x.Display)) << "an empty screen";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Title);
    const xcb_window_t frame = c.InFrame ? window(screen->root, "") : screen->root;
    const xcb_window_t id = window(frame, c.Title);
    EXPECT_EQ(GrabberRunning(x.Display), c.Found);
    xcb_destroy_window(conn, c.InFrame ? frame : id);
    xcb_flush(conn);
    EXPECT_FALSE(GrabberRunning(x.Display)) << "the window is gone";
  }
  xcb_disconnect(conn);
}

}  // namespace
