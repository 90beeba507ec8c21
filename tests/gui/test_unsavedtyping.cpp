// Text typed into a cell without Enter is never lost: every way that asks
// whether a file has unsaved changes (quitting from the window manager,
// Close, Close All, Save and Save All and their enabling, Reload, zipping,
// the test run, the recovery write, the file watch) takes the open cell
// editor's text as a change. And the editor as a process on an X server, its
// window closed by a window manager's request, asks and saves.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/recovery.h"
#include "editcmdtest.h"
#include "grid/view/mlinplaceedit.h"
#include "support/recoverystore.h"
#include "xvfbeditor.h"
#include "zipmail/zipdll.h"

namespace {

const QString kTyped = QStringLiteral("Ohne Eingabetaste getippt");
const QString kMain = QStringLiteral("main.lng");
const QString kDeu = QStringLiteral("DEU");

class UnsavedTypingTest : public EditCommandsFixture {
public:
  // For the cases' steps, which are not members.
  using EditCommandsFixture::form;
  using EditCommandsFixture::path;
  using EditCommandsFixture::prompt;

  QString Item;  // the item whose German text was typed

  void SetUp() override {
    EditCommandsFixture::SetUp();
    LoadZipDll();
  }
  void TearDown() override {
    UnloadZipDll();
    LoadZipDll();
    EditCommandsFixture::TearDown();
  }
  TTabLanguage* tab() const { return form()->GetTab(); }
  TLngGridView* view() const { return form()->GetGrid(); }
  QString mainFile() const { return path(kMain); }

  // Keys to whatever has the focus, as the keyboard sends them.
  static void key(Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, AKey, AMods);
  }
  // Master mode, main.lng active, the German cell of its first item that can
  // take a text current, and kTyped typed into it without Enter: the editor
  // is open and the file unchanged.
  void typeWithoutEnter() {
    ASSERT_TRUE(start({QStringLiteral("-m:m")}));
    form()->ActivatePage(form()->IndexOfFile(kMain));
    ASSERT_EQ(tab()->FileName(), mainFile());
    focusGrid();
    const TStringGridLng& grid = view()->Grid();
    int row = 1;
    while (row < grid.RowCount() && !grid.CanEditCell(row, 2)) ++row;
    ASSERT_LT(row, grid.RowCount());
    view()->SetCurrentCell(2, row);
    Item = grid.RowItem(row)->Name();
    ASSERT_NE(grid.RowItem(row)->PeekCaption(kDeu, false), kTyped);
    for (const QChar c : kTyped) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    ASSERT_TRUE(view()->IsEditing());
    ASSERT_EQ(view()->Editor()->Text(), kTyped);
    ASSERT_FALSE(tab()->Modified());
    prompt().Messages.clear();
  }
  // AItem's German text in the file AFile.
  static QString caption(const QString& AFile, const QString& AItem) {
    TLanguage lng;
    if (!lng.LoadFromFile(AFile)) return QStringLiteral("<not loaded>");
    TLangItem* item = lng.FindItem(AItem);
    return item ? item->PeekCaption(kDeu, false) : QStringLiteral("<no item>");
  }
  // Where the typed text is now: "file" (saved), "grid" (in the tab, not
  // saved), "editor" (still being typed), or "lost".
  QString whereTyped() const {
    if (caption(mainFile(), Item) == kTyped) return QStringLiteral("file");
    const int page = form()->IndexOfFile(kMain);
    if (page < 0) return QStringLiteral("lost");
    TTabLanguage* main = form()->GetTab(page);
    TLangItem* item = main->Grid().Language()->FindItem(Item);
    if (item && item->PeekCaption(kDeu, false) == kTyped) return QStringLiteral("grid");
    if (main->PendingEditorText() == kTyped) return QStringLiteral("editor");
    return QStringLiteral("lost");
  }
};

TEST_F(UnsavedTypingTest, EveryWayThatAsksForUnsavedChangesSeesTheTypedText) {
  using T = UnsavedTypingTest;
  const struct {
    const char* Way;
    std::function<void(T&)> Run;
    QString Question;  // the beginning of the one question asked; empty: none
    TModalResult Answer;
    QString Where;  // where the typed text is afterwards
    std::function<void(T&)> Check;
  } cases[] = {
      {"window manager's close request",
       [](T& t) {
         // What the platform hands over when the window manager asks the window to close.
         QCloseEvent close;
         QApplication::sendEvent(t.form()->windowHandle(), &close);
       },
       QStringLiteral("Do you want to save changes?"), mrYes, QStringLiteral("file"),
       [](T& t) { EXPECT_FALSE(t.form()->isVisible()); }},
      {"Close (Ctrl+F4)", [](T&) { key(Qt::Key_F4, Qt::ControlModifier); },
       QStringLiteral("Do you want to save file \"%1\" before closing?"), mrYes, QStringLiteral("file"),
       [](T& t) { EXPECT_LT(t.form()->IndexOfFile(kMain), 0); }},
      {"Close All", [](T& t) { t.form()->Actions().ActFileCloseAll->trigger(); },
       QStringLiteral("Do you want to save changes?"), mrYes, QStringLiteral("file"),
       [](T& t) { EXPECT_EQ(t.form()->PageCount(), 0); }},
      {"Save (Ctrl+S)",
       [](T& t) {
         // Offered while typing: the keys reach an enabled command.
         EXPECT_TRUE(QTest::qWaitFor([&]() { return t.form()->Actions().ActFileSave->isEnabled(); }, 2000));
         key(Qt::Key_S, Qt::ControlModifier);
       },
       QString(), mrOk, QStringLiteral("file"), [](T& t) { EXPECT_FALSE(t.tab()->Modified()); }},
      {"Save All", [](T& t) { t.form()->Actions().ActFileSaveAll->trigger(); }, QString(), mrOk, QStringLiteral("file"),
       nullptr},
      {"Reload (Ctrl+R)", [](T&) { key(Qt::Key_R, Qt::ControlModifier); },
       QStringLiteral("Do you really want to discard changes?"), mrCancel, QStringLiteral("grid"),
       [](T& t) { EXPECT_TRUE(t.tab()->Modified()); }},
      {"Zip language files", [](T& t) { t.form()->Actions().ActFileZip->trigger(); },
       QStringLiteral("Do you want to save changes?"), mrCancel, QStringLiteral("grid"),
       [](T& t) { EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("LanguageFiles.zip")))); }},
      {"Test run", [](T& t) { EXPECT_FALSE(t.form()->RunTestProgram(t.path(QStringLiteral("demoapp")), QString())); },
       QStringLiteral("Language files have been changed."), mrCancel, QStringLiteral("grid"), nullptr},
      // The recovery write and the file watch leave the editor open: the
      // write takes its text along, and the watch asks as for any change.
      {"recovery write", [](T& t) { t.form()->Recovery()->WriteChanged(); }, QString(), mrOk, QStringLiteral("editor"),
       [](T& t) {
         const QString original = QFileInfo(t.mainFile()).canonicalFilePath();
         EXPECT_EQ(caption(RecoveryDataFile(original), t.Item), kTyped);
       }},
      {"file watch",
       [](T& t) {
         TLanguage lng;
         ASSERT_TRUE(lng.LoadFromFile(t.mainFile()));
         lng.FindItem(QStringLiteral("MainForm.Caption"))->SetCaption(kDeu, QStringLiteral("Anderswo geändert"));
         ASSERT_TRUE(lng.SaveToFile(t.mainFile()));
         EXPECT_TRUE(QTest::qWaitFor([&]() { return !t.prompt().Messages.isEmpty(); }, 5000));
       },
       QStringLiteral("Language file \"%1\" was changed on disk by another program, and you have unsaved changes"),
       mrNo, QStringLiteral("editor"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Way);
    renewDemo();
    typeWithoutEnter();
    if (HasFatalFailure()) return;
    prompt().Answers = {c.Answer};
    c.Run(*this);
    if (c.Question.isEmpty()) {
      EXPECT_TRUE(prompt().Messages.isEmpty()) << prompt().Messages.value(0).toStdString();
    } else {
      EXPECT_EQ(prompt().Messages.size(), 1) << prompt().Messages.join(QLatin1Char('|')).toStdString();
      EXPECT_TRUE(!prompt().Messages.isEmpty() &&
                  prompt().Messages[0].startsWith(QString(c.Question).replace(QStringLiteral("%1"), mainFile())))
          << prompt().Messages.value(0).toStdString();
    }
    EXPECT_EQ(whereTyped(), c.Where);
    if (c.Check) c.Check(*this);
    // Closed as the program closes it: an editor still open commits while
    // the window is whole, not while it is being destroyed.
    form()->hide();
  }
}

TEST_F(UnsavedTypingTest, SaveIsOfferedOnlyWhileTheTypedTextDiffersFromTheCell) {
  typeWithoutEnter();
  TMainActions& actions = form()->Actions();
  EXPECT_TRUE(QTest::qWaitFor([&]() { return actions.ActFileSave->isEnabled(); }, 2000));
  // Typed back to the cell's own text: nothing to save.
  const QString held = view()->Grid().HeldText(view()->Grid().Col(), view()->Grid().Row());
  view()->Editor()->selectAll();
  for (const QChar c : held) QTest::keyClicks(view()->Editor(), QString(c));
  EXPECT_TRUE(QTest::qWaitFor([&]() { return !actions.ActFileSave->isEnabled(); }, 2000));
  QTest::keyClicks(view()->Editor(), QStringLiteral("!"));
  EXPECT_TRUE(QTest::qWaitFor([&]() { return actions.ActFileSave->isEnabled(); }, 2000));
  // Escape gives the typing up: Save goes again.
  key(Qt::Key_Escape);
  EXPECT_FALSE(view()->IsEditing());
  EXPECT_TRUE(QTest::qWaitFor([&]() { return !actions.ActFileSave->isEnabled(); }, 2000));
  EXPECT_FALSE(tab()->Modified());
}

// A text of several lines, opened in the editor and left as it is, is no
// change: not offered for saving, not written for recovery.
TEST_F(UnsavedTypingTest, AnOpenEditorOnAnUnchangedTextOfSeveralLinesIsNoChange) {
  typeWithoutEnter();
  view()->CommitEditor();
  view()->SetCellText(QStringLiteral("Zeile eins\\nZeile zwei"));
  ASSERT_TRUE(tab()->SaveToFile());
  ASSERT_EQ(caption(mainFile(), Item), QStringLiteral("Zeile eins\r\nZeile zwei"));
  view()->RebuildGrid();  // the cell shows the line break it holds now
  key(Qt::Key_F2);
  ASSERT_TRUE(view()->IsEditing());
  ASSERT_EQ(view()->Editor()->toPlainText(), QStringLiteral("Zeile eins\nZeile zwei"));
  EXPECT_TRUE(tab()->PendingEditorText().isNull());
  EXPECT_TRUE(QTest::qWaitFor([&]() { return !form()->Actions().ActFileSave->isEnabled(); }, 2000));
  form()->Recovery()->WriteChanged();
  EXPECT_FALSE(QFileInfo::exists(RecoveryDataFile(QFileInfo(mainFile()).canonicalFilePath())));
  form()->hide();
}

#ifdef KORVEX_EDITOR_BINARY
// Sends the window manager's close request (WM_DELETE_WINDOW) to AWindow on ADisplay.
bool sendCloseRequest(const QByteArray& ADisplay, xcb_window_t AWindow) {
  xcb_connection_t* conn = xcb_connect(ADisplay.constData(), nullptr);
  if (xcb_connection_has_error(conn)) {
    xcb_disconnect(conn);
    return false;
  }
  auto atom = [conn](const char* AName) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(std::strlen(AName)), AName), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
  };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = AWindow;
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  // Checked: the round trip makes sure the server took the request before
  // the connection goes (a request only flushed can be dropped with it).
  xcb_generic_error_t* error = xcb_request_check(
      conn, xcb_send_event_checked(conn, 0, AWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event)));
  const bool ok = !error;
  std::free(error);
  xcb_disconnect(conn);
  return ok;
}

class UnsavedTypingProcessTest : public ::testing::Test {
protected:
  TDemoProject Demo;
  TXvfbEditor X;

  void SetUp() override { ASSERT_TRUE(Demo.Prepare()); }
};

TEST_F(UnsavedTypingProcessTest, ClosedByTheWindowManagerAfterTypingItAsksAndSaves) {
  if (!TXvfbEditor::Available()) GTEST_SKIP() << "needs Xvfb and xdotool (apt-get install xvfb xdotool)";
  const QString error = X.Start(Demo.Path(QStringLiteral("demo.tradux")), Demo.Dir.path());
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const QByteArray window =
      X.Xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("for Korvex Demo")}).trimmed();
  ASSERT_FALSE(window.isEmpty());

  // Into a cell of the main language, typed and not committed with Return.
  const QString typed = QStringLiteral("Getippt und nicht bestaetigt");
  for (const char* k : {"ctrl+Home", "Right", "Down", "Down", "Down"})
    ASSERT_FALSE(X.Xdotool({QStringLiteral("key"), QString::fromLatin1(k)}).isNull());
  ASSERT_FALSE(X.Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed}).isNull());
  ASSERT_TRUE(sendCloseRequest(X.Display.toLatin1(), xcb_window_t(window.split('\n').first().toULong())));
  // The question "Do you want to save changes?": Return answers Yes, its default.
  for (int i = 0; i < 20 && X.Editor.state() != QProcess::NotRunning; ++i) {
    if (X.Editor.waitForFinished(500)) break;
    X.Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  }
  ASSERT_TRUE(X.Editor.state() == QProcess::NotRunning || X.Editor.waitForFinished(10000))
      << "the window did not close";
  EXPECT_EQ(X.Editor.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(X.Editor.exitCode(), 0);
  bool found = false;
  TLanguage lng;
  ASSERT_TRUE(lng.LoadFromFile(Demo.Path(kMain)));
  for (int i = 0; i < lng.ItemCount() && !found; ++i)
    for (const QString& code : lng.Languages()) found = found || lng.Item(i)->PeekCaption(code, false) == typed;
  EXPECT_TRUE(found) << "the typed text is saved in main.lng";
}
#endif

}  // namespace
