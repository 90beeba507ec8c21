// The import dialog over real files: its pages, accepting, Cancel, deleting
// lines, evaluated references, the messages about files that give no page,
// and the Import command of the main window on the demo project.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "../common/importfiles.h"
#include "../common/testhelpers.h"
#include "app/tablanguage.h"
#include "demoproject.h"
#include "dialogs/importdialog.h"
#include "grid/importlng.h"
#include "grid/view/lnggridmodel.h"
#include "grid/view/lnggridview.h"
#include "guitesthelpers.h"
#include "language/languagesmanager.h"

namespace {

const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");

// The chained arg calls fill the lowest numbered marker first, so ACode, ACnt and AText land in
// that order. Nothing is escaped: AText must already be valid inside a quoted XML attribute. For
// example, val(DEU, 2, "Auf") gives Lng="DEU" Cnt="2" Cap="Auf".
QString val(const QString& ACode, int ACnt, const QString& AText) {
  return QStringLiteral("<Val Lng=\"%1\" Cnt=\"%2\" Cap=\"%3\"/>").arg(ACode).arg(ACnt).arg(AText);
}
// The two-argument arg replaces both markers in one pass, so a percent sequence inside the values
// is left as it stands. AVals is the joined output of val, one call per language.
QString item(const QString& AName, const QString& AVals) {
  return QStringLiteral("<Item Name=\"%1\"><Values>%2</Values></Item>").arg(AName, AVals);
}

// Both open files hold the same three items.
const QStringList kTargetItems = {
    item(QStringLiteral("Form1.Open.Caption"),
         val(ENU, 2, QStringLiteral("Open")) + val(DEU, 2, QStringLiteral("Oeffnen"))),
    item(QStringLiteral("Form1.Save.Caption"),
         val(ENU, 2, QStringLiteral("Save")) + val(DEU, 2, QStringLiteral("Speichern"))),
    item(QStringLiteral("Form1.Close.Caption"),
         val(ENU, 1, QStringLiteral("Close")) + val(DEU, 1, QStringLiteral("Schliessen")))};

// Returned forms.lng: Open and Close differ (Close refers to Open), Save is
// equal, Help is new. Its page lists Open, Close and Help.
const QStringList kFormsReturned = {
    item(QStringLiteral("Form1.Open.Caption"),
         val(ENU, 2, QStringLiteral("Open")) + val(DEU, 2, QStringLiteral("Auf"))),
    item(QStringLiteral("Form1.Save.Caption"),
         val(ENU, 2, QStringLiteral("Save")) + val(DEU, 2, QStringLiteral("Speichern"))),
    item(QStringLiteral("Form1.Close.Caption"),
         val(ENU, 1, QStringLiteral("Close")) + val(DEU, 1, QStringLiteral("!$!Ref!Form1.Open.Caption"))),
    item(QStringLiteral("Form1.Help.Caption"),
         val(ENU, 1, QStringLiteral("Help")) + val(DEU, 1, QStringLiteral("Hilfe")))};
// Returned dialogs.lng: only Save differs.
const QStringList kDialogsReturned = {
    item(QStringLiteral("Form1.Save.Caption"),
         val(ENU, 2, QStringLiteral("Save")) + val(DEU, 3, QStringLiteral("Sichern")))};

// Opens two target files with equal items and writes one returned file for each, so a test can
// tell by the captions which target an accepted page went into. Tests drive the dialog through run
// and then read the targets with deu.
class ImportDialogTest : public TPromptTest, protected TImportFiles {
protected:
  // The base class is set up first and the languages manager reset before the first file is
  // opened, so nothing from an earlier test is carried in. A failed assertion here keeps the test
  // body from running, so the tests may use Forms and Dialogs unchecked.
  void SetUp() override {
    TPromptTest::SetUp();
    ResetLanguagesManager();
    ASSERT_TRUE(Dir.isValid());
    Forms = open(QStringLiteral("forms"), kTargetItems);
    Dialogs = open(QStringLiteral("dialogs"), kTargetItems);
    FormsFile = write(QStringLiteral("returned/forms.lng"), LngText(kFormsReturned, QStringLiteral("forms")));
    DialogsFile = write(QStringLiteral("returned/dialogs.lng"), LngText(kDialogsReturned, QStringLiteral("dialogs")));
  }
  // Runs in the reverse order of SetUp: the grids are let go before the languages manager is
  // reset, and the base class comes last. Forms and Dialogs must not be used after Targets is
  // cleared.
  void TearDown() override {
    Targets.clear();
    ResetLanguagesManager();
    TPromptTest::TearDown();
  }

  // Lends plain pointers in the order of Targets, which keeps the ownership. The list is built
  // anew on each call, so run also offers targets that were added to Targets after SetUp.
  std::vector<TStringGridLng*> grids() const {
    std::vector<TStringGridLng*> list;
    for (const auto& g : Targets) list.push_back(g.get());
    return list;
  }
  static QString deu(TStringGridLng* AGrid, const char* AItem) {
    TLangItem* i = AGrid->Language()->FindItem(QString::fromLatin1(AItem));
    // A missing item gives a marker text instead of a null access, so a failed comparison names
    // the cause. The caption comes back with its reference unresolved: for an imported Close it is
    // "!$!Ref!Form1.Open.Caption", not "Auf".
    return i ? i->DoGetCaption(DEU) : QStringLiteral("<no item>");
  }

  // Runs the import of AFiles; AAct acts on the dialog once it shows (a
  // dialog it leaves open is cancelled). Shown tells whether it showed.
  bool run(const QStringList& AFiles, const std::function<void(TFmImportLng&)>& AAct) {
    // Reset on each run so that a table of cases reads the result of its own run. Accepted is not
    // reset and goes on collecting over several runs in one test.
    Shown = false;
    // ExecuteImportLst does not return while the modal dialog is open, so the test acts from a
    // timer that fires inside the dialog's event loop. If no dialog shows, the timer just ends
    // with this function and Shown stays false.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The cast gives null when there is no modal widget or a different one is active; the timer
      // then simply tries again 5 ms later.
      auto* dialog = qobject_cast<TFmImportLng*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      // Must come before the wait and AAct below: both process events, and a timer still running
      // would enter this handler again and act on the dialog twice.
      poll.stop();
      Shown = true;
      dialog->activateWindow();
      // Simulated keys and focus changes need an active window, so AAct starts only after this
      // wait.
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      AAct(*dialog);
      // An ASSERT that fails inside AAct only leaves that lambda, with the dialog still open.
      // Without this reject the modal loop would go on and the test would hang.
      if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    // The callback gets the target of an accepted page, so Accepted holds the targets in the order
    // of acceptance. The result is true when the dialog ended by accepting its last page, and
    // false after Cancel or when no dialog showed.
    return TFmImportLng::ExecuteImportLst(grids(), AFiles, DEU,
                                          [this](TStringGridLng& ATarget) { Accepted.push_back(&ATarget); });
  }

  // Borrowed from Targets and valid until TearDown clears it.
  TStringGridLng* Forms = nullptr;
  TStringGridLng* Dialogs = nullptr;
  QString FormsFile, DialogsFile;
  std::vector<TStringGridLng*> Accepted;
  bool Shown = false;
};

TEST_F(ImportDialogTest, TwoFilesTwoPagesAcceptedOneByOne) {
  const bool ok = run({FormsFile, DialogsFile}, [&](TFmImportLng& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Import language file"));
    EXPECT_EQ(d.size(), QSize(709, 430));
    EXPECT_TRUE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
    // The widgets are looked up by object name and their caption is read through the "text"
    // property, which labels, check boxes and buttons share, so one loop covers all three classes.
    const std::pair<const char*, QString> texts[] = {
        {"LbImportDesc", QStringLiteral("First column is the original content. The second column is the new content.")},
        {"ChkEval", QStringLiteral("Evaluate references")},
        {"BtnAdjust", QStringLiteral("Adjust grid size")},
        {"BtnOK", QStringLiteral("Accept file")},
        {"BtnCancel", QStringLiteral("Cancel")}};
    for (const auto& [name, text] : texts) {
      auto* w = d.findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(w, nullptr) << name;
      EXPECT_EQ(w->property("text").toString(), text) << name;
    }
    ASSERT_EQ(d.PageCount(), 2);
    EXPECT_EQ(d.PageControl()->tabText(0), QStringLiteral("forms"));
    EXPECT_EQ(d.PageControl()->tabText(1), QStringLiteral("dialogs"));
    TLngGridView* page = d.PageGrid(0);
    EXPECT_EQ(page->objectName(), QStringLiteral("Grid"));
    EXPECT_EQ(page->Grid().VisibleLanguages(), QStringLiteral("ENU,Original,ToImport"));
    EXPECT_EQ(page->Model()->rowCount(), 3) << "Open, Close and Help; Save is equal";
    EXPECT_EQ(d.PageGrid(1)->Model()->rowCount(), 1);

    // Accepting takes the shown page away and leaves the dialog open while another page remains.
    // The page "dialogs" thereby moves from index 1 to 0, and its target must still be untouched
    // at this point.
    QTest::mouseClick(d.BtnOK(), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(d.PageCount(), 1);
    EXPECT_EQ(d.PageControl()->tabText(0), QStringLiteral("dialogs"));
    EXPECT_EQ(Accepted, std::vector<TStringGridLng*>({Forms}));
    EXPECT_EQ(deu(Forms, "Form1.Open.Caption"), QStringLiteral("Auf"));
    EXPECT_FALSE(Dialogs->Modified());

    // What is typed into "ToImport" is what goes in.
    TLngGridView* view = d.PageGrid(-1);
    view->setFocus();
    // The column is looked up by its heading, and row 1 is the first item row. On this page that
    // is Save, the one item that differs.
    view->SetCurrentCell(view->Grid().LanguageToColumn(QStringLiteral("ToImport")), 1);
    // The first key goes to the view, which opens the editor with that letter already in it; the
    // others must go to the editor itself. "A" plus "lles sichern" makes the "Alles sichern"
    // checked in Dialogs below, in place of the "Sichern" from the file.
    QTest::keyClick(view, 'A');
    ASSERT_TRUE(view->IsEditing());
    QTest::keyClicks(view->Editor(), QStringLiteral("lles sichern"));
    QTest::keyClick(view->Editor(), Qt::Key_Return);
    QTest::mouseClick(d.BtnOK(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible()) << "the last accept closes the dialog";
  });
  EXPECT_TRUE(Shown);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Accepted, std::vector<TStringGridLng*>({Forms, Dialogs}));
  // The reference is stored as text and not replaced by the caption it points to.
  EXPECT_EQ(deu(Forms, "Form1.Close.Caption"), QStringLiteral("!$!Ref!Form1.Open.Caption"));
  EXPECT_EQ(deu(Forms, "Form1.Save.Caption"), QStringLiteral("Speichern"));
  // Three items were there and Help is new, so the count is 4 and the new item stands last, at
  // index 3.
  ASSERT_EQ(Forms->Language()->ItemCount(), 4);
  EXPECT_EQ(Forms->Language()->Item(3)->Name(), QStringLiteral("Form1.Help.Caption"));
  EXPECT_EQ(deu(Forms, "Form1.Help.Caption"), QStringLiteral("Hilfe"));
  EXPECT_EQ(deu(Dialogs, "Form1.Save.Caption"), QStringLiteral("Alles sichern"));
  EXPECT_EQ(deu(Dialogs, "Form1.Open.Caption"), QStringLiteral("Oeffnen"));
  EXPECT_TRUE(Forms->Modified());
  EXPECT_TRUE(Dialogs->Modified());
  EXPECT_TRUE(Prompt.Messages.isEmpty()) << Prompt.Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(ImportDialogTest, CancelKeepsTheAcceptedPagesAndAnswersFalse) {
  const bool ok = run({FormsFile, DialogsFile}, [&](TFmImportLng& d) {
    // Accepting works on the page that is shown, so the second file can go in first. The page left
    // over is then "forms", which Cancel drops.
    d.PageControl()->setCurrentIndex(1);
    QTest::mouseClick(d.BtnOK(), Qt::LeftButton);
    ASSERT_EQ(d.PageCount(), 1);
    EXPECT_EQ(d.PageControl()->tabText(0), QStringLiteral("forms"));
    QTest::mouseClick(d.BtnCancel(), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_TRUE(Shown);
  // False does not mean that nothing changed: Dialogs was accepted before Cancel and keeps its new
  // caption. A caller has to learn of changed targets through the accept callback, not from this
  // result.
  EXPECT_FALSE(ok);
  EXPECT_EQ(deu(Dialogs, "Form1.Save.Caption"), QStringLiteral("Sichern"));
  EXPECT_TRUE(Dialogs->Modified());
  EXPECT_EQ(deu(Forms, "Form1.Open.Caption"), QStringLiteral("Oeffnen"));
  EXPECT_EQ(Forms->Language()->ItemCount(), 3);
  EXPECT_FALSE(Forms->Modified());
}

TEST_F(ImportDialogTest, CtrlDelDeletesALineAndItsMenuOpensOnlyOverTheCurrentCell) {
  const bool ok = run({FormsFile}, [&](TFmImportLng& d) {
    TLngGridView* view = d.PageGrid(0);
    EXPECT_EQ(d.findChild<QMenu*>(QStringLiteral("PopMnuGrid")), d.PopMnuGrid());
    EXPECT_EQ(d.MitDelete()->text(), QStringLiteral("Delete Item"));
    EXPECT_EQ(d.MitDelete()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    view->setFocus();
    view->SetCurrentCell(3, 1);  // "ToImport" of Open
    const QModelIndex current = view->currentIndex();
    const struct {
      const char* what;
      QPoint at;
      bool opens;
    } cases[] = {
        {"the current cell", view->visualRect(current).center(), true},
        {"another cell of the row", view->visualRect(current.siblingAtColumn(1)).center(), false},
        {"another row", view->visualRect(current.siblingAtRow(1)).center(), false},
        {"below the rows", QPoint(5, view->viewport()->height() - 2), false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // The signal is emitted directly with a position in viewport coordinates, so the current
      // cell stays the same in all cases. A real right click could move it and make the second and
      // third cases match.
      emit view->customContextMenuRequested(c.at);
      EXPECT_EQ(d.PopMnuGrid()->isVisible(), c.opens);
      // Closes the menu again, so that the next case does not find it still visible from the one
      // before.
      d.PopMnuGrid()->hide();
    }
    // Deletes the line of Open, the current one, from the page only. The rows go from 3 to 2 and
    // Close moves up to row 1; the target keeps its own Open when the rest is accepted.
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(view->Model()->rowCount(), 2);
    EXPECT_EQ(view->Grid().RowItem(1)->Name(), QStringLiteral("Form1.Close.Caption"));
    QTest::mouseClick(d.BtnOK(), Qt::LeftButton);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(deu(Forms, "Form1.Open.Caption"), QStringLiteral("Oeffnen")) << "the deleted line is not imported";
  EXPECT_EQ(Forms->Language()->FindItem(QStringLiteral("Form1.Open.Caption"))->GetCounter(DEU), 2u);
  // Close still goes in with its reference although the line it refers to was deleted from the
  // page. In the target it now points to the Open that was kept, "Oeffnen".
  EXPECT_EQ(deu(Forms, "Form1.Close.Caption"), QStringLiteral("!$!Ref!Form1.Open.Caption"));
  EXPECT_EQ(deu(Forms, "Form1.Help.Caption"), QStringLiteral("Hilfe"));
}

TEST_F(ImportDialogTest, EvaluateReferencesTogglesEveryPage) {
  run({FormsFile, DialogsFile}, [&](TFmImportLng& d) {
    ASSERT_EQ(d.PageCount(), 2);
    TLngGridView* forms = d.PageGrid(0);
    // Close refers to Open, whose imported caption is "Auf".
    const QModelIndex close = forms->Model()->index(1, forms->Grid().LanguageToColumn(QStringLiteral("ToImport")));
    ASSERT_EQ(forms->Grid().RowItem(2)->Name(), QStringLiteral("Form1.Close.Caption"));
    // The box starts unchecked, so the three clicks give on, off, on. The last round shows that
    // evaluating works again after it was switched off.
    for (const bool on : {true, false, true}) {
      SCOPED_TRACE(on);
      QTest::mouseClick(d.ChkEval(), Qt::LeftButton);
      EXPECT_EQ(d.ChkEval()->isChecked(), on);
      for (int i = 0; i < d.PageCount(); ++i) EXPECT_EQ(d.PageGrid(i)->Grid().EvaluateRef, on) << i;
      // The evaluated text is "Auf", from the Open line on this page; the open target still says
      // "Oeffnen". Switched off, the cell shows the raw reference again, so evaluating changes the
      // display and not the stored text.
      EXPECT_EQ(close.data().toString(), on ? QStringLiteral("Auf") : QStringLiteral("!$!Ref!Form1.Open.Caption"));
    }
  });
  EXPECT_TRUE(Shown);
}

// Which files give no page, whether the dialog then shows, and what the
// translator is told: never about a file with nothing new, about a file
// without an open file or without the language only when no page results.
TEST_F(ImportDialogTest, FilesWithoutAPageAreNamedWhenTheTranslatorMustKnow) {
  // A.B carries two German values, which gives the load error asserted below. The grid is there,
  // but its file counts as not completely read, so nothing may be imported into it.
  TStringGridLng* partial =
      open(QStringLiteral("partial"),
           {item(QStringLiteral("A.B"), val(ENU, 1, QStringLiteral("1")) + val(DEU, 1, QStringLiteral("Eins")) +
                                            val(DEU, 1, QStringLiteral("Zwei"))),
            item(QStringLiteral("A.C"), val(ENU, 1, QStringLiteral("3")))});
  ASSERT_FALSE(partial->Language()->LoadError().isEmpty());
  const QString partialFile =
      write(QStringLiteral("returned/partial.lng"),
            LngText({item(QStringLiteral("A.B"), val(DEU, 2, QStringLiteral("Neu")))}, QStringLiteral("partial")));
  // The elements are left unclosed, so this is no readable language file. The subfolders x, y and
  // z let several returned files share the name "forms.lng" without overwriting each other or
  // FormsFile.
  const QString broken = write(QStringLiteral("returned/x/forms.lng"), "<Korvex_XML><DocumentProperties>");
  const QString stray = write(QStringLiteral("returned/menus.lng"), LngText(kDialogsReturned, QStringLiteral("menus")));
  // Same items as the open file, so the comparison finds no difference and no page results.
  const QString same = write(QStringLiteral("returned/y/forms.lng"), LngText(kTargetItems, QStringLiteral("forms")));
  const QString noDeu = write(QStringLiteral("returned/z/forms.lng"),
                              LngText({item(QStringLiteral("Form1.Open.Caption"), val(ENU, 5, QStringLiteral("Op")))}));
  // Each case lists the files to import, whether the dialog shows, and the texts the single
  // message must contain. The stray file appears twice: without a page it is named, beside the
  // page of DialogsFile it is passed over in silence.
  const struct {
    const char* what;
    QStringList files;
    bool shows;
    QStringList named;  // each must be in the message; none: no message
  } cases[] = {
      {"nothing new", {same}, false, {}},
      {"no open file, nothing new", {stray, same}, false, {stray + QStringLiteral(": no target file")}},
      {"no language", {noDeu}, false, {noDeu + QStringLiteral(": the file has no language DEU")}},
      {"no open file beside a page", {stray, DialogsFile}, true, {}},
      {"not a language file", {broken, DialogsFile}, true, {broken + QStringLiteral(": invalid format")}},
      {"the open file is read-only",
       {partialFile, DialogsFile},
       true,
       {partialFile, Dir.filePath(QStringLiteral("partial.lng")) + QStringLiteral("\" was not read completely")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The prompt collects messages over the whole test, so they are cleared to let the count below
    // speak for this case alone.
    Prompt.Messages.clear();
    // False is right for all cases: either the dialog is cancelled or it does not show, and then
    // the lambda is not called at all.
    EXPECT_FALSE(run(c.files, [](TFmImportLng& d) { QTest::mouseClick(d.BtnCancel(), Qt::LeftButton); }));
    EXPECT_EQ(Shown, c.shows);
    if (c.named.isEmpty()) {
      EXPECT_TRUE(Prompt.Messages.isEmpty()) << Prompt.Messages.join(QLatin1Char('|')).toStdString();
      continue;
    }
    // All that must be told comes in one message, even where several texts are expected in it.
    ASSERT_EQ(Prompt.Messages.size(), 1);
    for (const QString& n : c.named) EXPECT_TRUE(Prompt.Messages[0].contains(n)) << Prompt.Messages[0].toStdString();
  }
  EXPECT_FALSE(partial->Modified());
  EXPECT_FALSE(Forms->Modified());
  EXPECT_FALSE(Dialogs->Modified());
}

// A translator's copy of the demo file AName: the first German caption with a
// revision counter of 1 begins with "NEU ", and AExtra goes before the end of the items.
QByteArray returnedCopy(const TDemoProject& ADemo, const QString& AName, const QByteArray& AExtra = {}) {
  QFile original(ADemo.Path(AName));
  if (!original.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = original.readAll();
  const QByteArray cap = "Lng=\"DEU\" Cnt=\"1\" Cap=\"";
  // An empty result stands for a file that cannot be opened or lacks one of the two marks; the
  // callers assert that it is not empty. Without this check a position of -1 would put the texts
  // in the wrong place.
  if (bytes.indexOf(cap) < 0 || bytes.indexOf("</LanguageItems>") < 0) return {};
  // Inserts right behind the opening quote of the caption, so Cap="Text" becomes Cap="NEU Text".
  bytes.insert(int(bytes.indexOf(cap) + cap.size()), "NEU ");
  // The position is searched again because the insertion above moved everything behind it by four
  // bytes. An empty AExtra leaves the bytes as they are.
  bytes.insert(int(bytes.indexOf("</LanguageItems>")), AExtra);
  return bytes;
}

QByteArray readAll(const QString& AFile) {
  QFile f(AFile);
  // A file that cannot be opened reads as empty, so the contains checks on the saved files fail
  // rather than pass.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main window's command on a copy of the demo project: returned copies of
// tools.lng (with an item the open file lacks) and dialogs.lng.
TEST(ImportCommand, ReturnedFilesGoIntoTheirOpenFilesAndAreSaved) {
  TDemoProject demo;
  ASSERT_TRUE(demo.Prepare());
  ASSERT_TRUE(QDir(demo.Dir.path()).mkdir(QStringLiteral("returned")));
  const QString toolsFile = demo.Path(QStringLiteral("returned/tools.lng"));
  const QString dialogsFile = demo.Path(QStringLiteral("returned/dialogs.lng"));
  // The copies are made from the project's files before the program starts, so they differ from
  // what it opens just by the inserted texts. Each file is closed at the end of its pass, before
  // anything reads it.
  for (const auto& [file, bytes] :
       {std::pair{toolsFile,
                  returnedCopy(demo, QStringLiteral("tools.lng"),
                               "<Item Name=\"ToolsForm.Imported.Caption\"><Values><Val Lng=\"ENU\" Cnt=\"1\" "
                               "Cap=\"Imported\"/><Val Lng=\"DEU\" Cnt=\"1\" Cap=\"Importiert\"/></Values>"
                               "</Item>\r\n")},
        std::pair{dialogsFile, returnedCopy(demo, QStringLiteral("dialogs.lng"))}}) {
    ASSERT_FALSE(bytes.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The language question is answered by index, so the position of German is read from the first
  // returned file, whose languages are offered.
  TLanguage probe;
  ASSERT_TRUE(probe.LoadFromFile(toolsFile));
  const int deuIndex = probe.LanguageToIndex(DEU);
  ASSERT_GT(deuIndex, 0);

  ASSERT_TRUE(demo.Start({QStringLiteral("-m:i")}));
  TMainForm& form = *demo.Form;
  const QString shownBefore = form.GetGrid()->Grid().VisibleLanguages();
  TTabLanguage* tools = form.GetTab(form.IndexOfFile(QStringLiteral("tools")));
  TTabLanguage* dialogs = form.GetTab(form.IndexOfFile(QStringLiteral("dialogs")));
  ASSERT_TRUE(tools && dialogs);
  form.UpdateActionStates();
  ASSERT_TRUE(form.Actions().ActFileImport->isEnabled());

  // Accept tools, then Cancel: tools is changed and shown as it now is.
  demo.Prompt.Asked.clear();
  // One answer holding both files stands for a multiple selection. The answers and the modal
  // handler must be in place before the action is triggered, because the command runs through its
  // questions and the dialog before it returns.
  demo.Prompt.FileAnswers.push_back({toolsFile, dialogsFile});
  demo.Prompt.RadioAnswers.push_back(deuIndex);
  QStringList pages;
  ActOnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TFmImportLng*>(modal);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < dialog->PageCount(); ++i) pages << dialog->PageControl()->tabText(i);
    // The first click accepts "tools", the second cancels with "dialogs" left. The page names are
    // collected before that, since accepting removes a page.
    QTest::mouseClick(dialog->BtnOK(), Qt::LeftButton);
    QTest::mouseClick(dialog->BtnCancel(), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  form.Actions().ActFileImport->trigger();
  EXPECT_EQ(pages, (QStringList{QStringLiteral("tools"), QStringLiteral("dialogs")}));
  ASSERT_EQ(demo.Prompt.Asked.size(), 2u);
  EXPECT_EQ(demo.Prompt.Asked[0].Kind, QStringLiteral("open"));
  EXPECT_TRUE(demo.Prompt.Asked[0].Multi);
  EXPECT_TRUE(demo.Prompt.Asked[0].Filter.contains(QStringLiteral("*.lng")));
  EXPECT_EQ(demo.Prompt.Asked[1].Prompt, QStringLiteral("Select language to import"));
  EXPECT_TRUE(tools->Modified());
  EXPECT_EQ(form.PageControl()->tabText(form.PageControl()->indexOf(tools)), QStringLiteral("tools *"));
  // RowCount includes the heading row, which the vertical header does not count. The last item is
  // therefore at row RowCount - 1, where the next check finds the added one.
  EXPECT_EQ(tools->GridView()->verticalHeader()->count(), tools->Grid().RowCount() - 1) << "the new item shows";
  EXPECT_EQ(tools->Grid().RowItem(tools->Grid().RowCount() - 1)->Name(), QStringLiteral("ToolsForm.Imported.Caption"));
  EXPECT_FALSE(dialogs->Modified());
  EXPECT_EQ(form.GetGrid()->Grid().VisibleLanguages(), shownBefore) << "no success, no change of the shown languages";

  // The next import starts in the folder of the returned files with German
  // offered first; accepting every page shows English and German everywhere.
  demo.Prompt.FileAnswers.push_back({dialogsFile});
  demo.Prompt.RadioAnswers.push_back(deuIndex);
  ActOnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TFmImportLng*>(modal);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->BtnOK(), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  form.ActFileImportExecute();
  // Asked was not cleared after the first import, so its two questions are followed by two more:
  // index 2 is the file question and index 3 the language question of this run.
  ASSERT_EQ(demo.Prompt.Asked.size(), 4u);
  // Compared as directories, so that a different spelling of the same path does not matter.
  EXPECT_EQ(QDir(demo.Prompt.Asked[2].Value), QDir(demo.Path(QStringLiteral("returned"))));
  EXPECT_EQ(demo.Prompt.Asked[3].Index, deuIndex);
  EXPECT_TRUE(dialogs->Modified());
  for (int i = 0; i < form.PageCount(); ++i)
    EXPECT_EQ(form.GetGrid(i)->Grid().VisibleLanguages(), QStringLiteral("ENU,DEU")) << i;

  form.ActFileSaveAllExecute();
  // Reads the project's own file, not the returned copy, which held these captions from the start.
  const QByteArray savedTools = readAll(demo.Path(QStringLiteral("tools.lng")));
  EXPECT_TRUE(savedTools.contains("Cap=\"NEU ")) << "the saved files hold the imported captions";
  EXPECT_TRUE(savedTools.contains("Cap=\"Importiert\""));
  EXPECT_TRUE(readAll(demo.Path(QStringLiteral("dialogs.lng"))).contains("Cap=\"NEU "));
  EXPECT_TRUE(demo.Prompt.Messages.filter(QStringLiteral("returned")).isEmpty())
      << demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
}

// A damaged first file does not stop the import: the languages are offered
// from the next file, which is imported, and the damaged one is named. The
// language offered first is the first one that is not English.
TEST(ImportCommand, ADamagedFirstFileIsNamedAndTheNextOffersItsLanguagesNotEnglishFirst) {
  TDemoProject demo;
  ASSERT_TRUE(demo.Prepare());
  ASSERT_TRUE(QDir(demo.Dir.path()).mkpath(QStringLiteral("returned/damaged")));
  const QString damaged = demo.Path(QStringLiteral("returned/damaged/main.lng"));
  const QString dialogsFile = demo.Path(QStringLiteral("returned/dialogs.lng"));
  // The damaged file bears the name of the open file "main", so there is a target it could have
  // gone into. That tab must still be unmodified at the end.
  for (const auto& [file, bytes] : {std::pair{damaged, QByteArray("<Korvex_XML><DocumentProperties>")},
                                    std::pair{dialogsFile, returnedCopy(demo, QStringLiteral("dialogs.lng"))}}) {
    ASSERT_FALSE(bytes.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  TLanguage probe;
  ASSERT_TRUE(probe.LoadFromFile(dialogsFile));
  // Fixes what the offered index has to be: with English at 0 and German at 1, the first language
  // that is not English is 1.
  ASSERT_EQ(probe.LanguageToIndex(ENU), 0);
  const int deuIndex = probe.LanguageToIndex(DEU);
  ASSERT_EQ(deuIndex, 1) << "German is the first language after English";

  ASSERT_TRUE(demo.Start({QStringLiteral("-m:i")}));
  TMainForm& form = *demo.Form;
  TTabLanguage* dialogs = form.GetTab(form.IndexOfFile(QStringLiteral("dialogs")));
  TTabLanguage* mainTab = form.GetTab(form.IndexOfFile(QStringLiteral("main")));
  ASSERT_TRUE(dialogs && mainTab);
  demo.Prompt.Asked.clear();
  demo.Prompt.Messages.clear();
  demo.Prompt.FileAnswers.push_back({damaged, dialogsFile});
  demo.Prompt.RadioAnswers.push_back(deuIndex);
  QStringList pages;
  ActOnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<TFmImportLng*>(modal);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < dialog->PageCount(); ++i) pages << dialog->PageControl()->tabText(i);
    QTest::mouseClick(dialog->BtnOK(), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  form.ActFileImportExecute();
  ASSERT_EQ(demo.Prompt.Asked.size(), 2u);
  EXPECT_EQ(demo.Prompt.Asked[1].Kind, QStringLiteral("radio"));
  // The offered list equals the languages of the second file, which shows that the question was
  // built from it and not from the damaged one.
  EXPECT_EQ(demo.Prompt.Asked[1].Items, probe.GetLanguagesDisplayArray(true));
  EXPECT_EQ(demo.Prompt.Asked[1].Index, deuIndex) << "offered first: German, not English";
  EXPECT_EQ(pages, QStringList{QStringLiteral("dialogs")});
  EXPECT_TRUE(dialogs->Modified());
  EXPECT_FALSE(mainTab->Modified());
  // The messages were cleared after the start, so this one comes from the import. It holds the
  // full path of the damaged file, followed by a colon and the reason.
  ASSERT_EQ(demo.Prompt.Messages.size(), 1) << demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(demo.Prompt.Messages[0].contains(damaged + QStringLiteral(": ")))
      << demo.Prompt.Messages[0].toStdString();
}

}  // namespace
