// The editor's start-up and file commands on a copy of the demo project, with
// a prompt that answers every question the way the test scripts it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <csignal>
#include <memory>

#include "../common/testhelpers.h"
#include "app/mainform.h"
#include "app/tablanguage.h"
#include "dialogs/messagespanel.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/apppath.h"
#include "support/cmdline.h"
#include "support/settings.h"
#include "support/version.h"

namespace {

QByteArray readFile(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AppStartupTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  TRecordingPrompt Prompt;
  std::unique_ptr<TMainForm> Form;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    ResetLanguagesManager();
    const QDir demo(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo"));
    for (const QString& name : demo.entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(demo.filePath(name), path(name)));
    SetAppPath(Dir.path());
    SetUserPrompt(&Prompt);
  }
  void TearDown() override {
    Form.reset();
    SetUserPrompt(nullptr);
    ResetCmdLineArguments();
    SetAppPath(QString());
    ResetLanguagesManager();
  }
  QString path(const QString& AName) const { return QDir(Dir.path()).filePath(AName); }
  void write(const QString& AName, const QByteArray& AText) {
    QFile file(path(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
  }
  // Starts the editor with AArgs and waits for the end of its start-up.
  bool start(const QStringList& AArgs) {
    SetCmdLineArguments(AArgs);
    Form = std::make_unique<TMainForm>();
    QSignalSpy done(Form.get(), &TMainForm::startupFinished);
    Form->show();
    if (!done.wait(20000)) return false;
    return done.first().first().toBool();
  }
  TTabLanguage* tab(int AIndex) const { return Form->GetTab(AIndex); }
  QStringList tabTexts() const {
    QStringList texts;
    for (int i = 0; i < Form->PageControl()->count(); ++i) texts.append(Form->PageControl()->tabText(i));
    return texts;
  }
  // Types into the contents memo of the active tab (master mode), which marks it modified.
  void editContents(const QString& AText) {
    QPlainTextEdit* memo = Form->GetTab()->ContentsMemo();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, AText);
  }
};

TEST_F(AppStartupTest, DemoProjectLoadsInTreeOrderWithTheChosenLanguages) {
  Prompt.CheckAnswers.push_back(QList<bool>{true, false, true});  // DEU and ITA besides ENU
  ASSERT_TRUE(start({path(QStringLiteral("demo.tradux"))}));
  EXPECT_EQ(Form->windowTitle(), Form->BaseCaption() + QStringLiteral(" for Korvex Demo"));
  // [TreeInfo]: Program holds main and dialogs, Texts messages and tools.
  EXPECT_EQ(Form->FileList(), (QStringList{QStringLiteral("main"), QStringLiteral("dialogs"),
                                           QStringLiteral("messages"), QStringLiteral("tools")}));
  EXPECT_EQ(tabTexts(), Form->FileList());
  EXPECT_TRUE(Form->PageControl()->isVisible());
  EXPECT_EQ(Form->ActivePage(), 0);
  // The side views show the active file.
  ASSERT_NE(Form->TVFiles()->currentItem(), nullptr);
  EXPECT_EQ(Form->TVFiles()->currentItem()->text(0), QStringLiteral("main"));
  ASSERT_NE(Form->LVFiles()->currentItem(), nullptr);
  EXPECT_EQ(Form->LVFiles()->currentItem()->text(), QStringLiteral("main"));

  ASSERT_EQ(Prompt.Asked.size(), 1u);
  EXPECT_EQ(Prompt.Asked[0].Caption, QStringLiteral("Language selection"));
  EXPECT_EQ(Prompt.Asked[0].AllCaption, QStringLiteral("Check/Clear all"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tab(i)->Grid().VisibleLanguages(), QStringLiteral("ENU,DEU,ITA"));
  EXPECT_EQ(Form->StatusPanel(0)->text(), QStringLiteral("Language file: ") + path(QStringLiteral("main.lng")));
  EXPECT_EQ(Form->StatusPanel(1)->text(), QStringLiteral("saved"));
  EXPECT_TRUE(Form->StatusPanel(3)->text().endsWith(QStringLiteral("texts in 4 files)")));
  // The project names a test program that is not there: no "Test" menu.
  EXPECT_FALSE(Form->Actions().MenuTest->menuAction()->isVisible());

  // Next Page follows the tree: from main to dialogs, then to messages in the next group.
  Form->UpdateActionStates();
  Form->Actions().ActPageNext->trigger();
  Form->Actions().ActPageNext->trigger();
  EXPECT_EQ(Form->ActivePage(), 2);
  EXPECT_EQ(Form->TVFiles()->currentItem()->text(0), QStringLiteral("messages"));
  EXPECT_EQ(Form->LVFiles()->currentItem()->text(), QStringLiteral("messages"));
}

// The languages shown are kept for the next start: the choice the editor
// stored, and the same list written into the settings file by hand (without
// the quotes the editor writes), pre-check those languages when the window
// starts again; the valid languages of the demo are DEU FRA ITA ESP NLD JPN.
TEST_F(AppStartupTest, StoredLanguagesPreCheckTheSelectionAtTheNextStart) {
  const QList<bool> fourChecked{true, true, true, true, false, false};
  const QString settings =
      QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsCompany(), ApplicationTitle()).fileName();
  const struct {
    const char* Name;
    QByteArray HandWritten;  // the settings file before the start; empty: the first start's choice
  } cases[] = {
      {"stored by the editor", {}},
      {"written by hand", "[General]\nLanguage=ENU,DEU,FRA,ITA,ESP\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(settings);
    Prompt.Asked.clear();
    if (c.HandWritten.isEmpty()) {
      Prompt.CheckAnswers.push_back(fourChecked);
      ASSERT_TRUE(start({path(QStringLiteral("demo.tradux"))}));
      Form.reset();
      ResetLanguagesManager();
    } else {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).absolutePath()));
      QFile file(settings);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.HandWritten);
    }
    Prompt.CheckAnswers.push_back(std::nullopt);  // Cancel: the stored list stays as it is
    ASSERT_TRUE(start({path(QStringLiteral("demo.tradux"))}));
    ASSERT_FALSE(Prompt.Asked.empty());
    EXPECT_EQ(Prompt.Asked.back().Caption, QStringLiteral("Language selection"));
    EXPECT_EQ(Prompt.Asked.back().Checked, fourChecked);
    EXPECT_EQ(ReadAppStringDef(QString(), QStringLiteral("Language"), QString()),
              QStringLiteral("ENU,DEU,FRA,ITA,ESP"));
    Form.reset();
    ResetLanguagesManager();
  }
}

TEST_F(AppStartupTest, SeveralProjectsOfferAChoiceAndCancelEndsTheStartUp) {
  write(QStringLiteral("second.tradux"), "[Project]\r\nProjectName=Second\r\n[Autoload]\r\n1=tools.lng\r\n");
  write(QStringLiteral("none.tradux"), "[Autoload]\r\n1=main.lng\r\n");  // no ProjectName
  Prompt.RadioAnswers.push_back(std::nullopt);
  EXPECT_FALSE(start({Dir.path()}));
  ASSERT_FALSE(Prompt.Asked.empty());
  EXPECT_EQ(Prompt.Asked[0].Caption, QStringLiteral("Project Selection"));
  QStringList items = Prompt.Asked[0].Items;
  EXPECT_EQ(items.takeFirst(), QStringLiteral("All"));
  items.sort();
  EXPECT_EQ(items, (QStringList{QStringLiteral("Korvex Demo"), QStringLiteral("Second")}));
  EXPECT_EQ(Prompt.Messages.last(), QStringLiteral("No language configuration file selected or found."));
}

TEST_F(AppStartupTest, ChosenProjectLoadsAloneAndDuplicatesAreSkipped) {
  write(QStringLiteral("second.tradux"),
        "[Project]\r\nProjectName=Second\r\n[Autoload]\r\n1=tools.lng\r\n2=tools.lng\r\n");
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
  ASSERT_TRUE(QFile::copy(path(QStringLiteral("tools.lng")), path(QStringLiteral("other/tools.lng"))));
  write(QStringLiteral("third.tradux"), "[Project]\r\nProjectName=Third\r\n");
  Prompt.CheckAnswers.push_back(QList<bool>{});
  // All three, full paths: tools.lng twice from one place is silent, from another warned.
  Prompt.RadioAnswers.push_back(0);
  write(QStringLiteral("third.tradux"), "[Project]\r\nProjectName=Third\r\n[Autoload]\r\n1=" +
                                            path(QStringLiteral("other/tools.lng")).toUtf8() + "\r\n");
  ASSERT_TRUE(start({QStringLiteral("-p"), Dir.path()}));
  EXPECT_EQ(Form->FileList().count(QStringLiteral("tools")), 1);
  EXPECT_EQ(
      Prompt.Messages.count(QStringLiteral("File \"%1\" is duplicated and will be ignored!")
                                .arg(path(QStringLiteral("other/tools.lng")))) +
          Prompt.Messages.count(
              QStringLiteral("File \"%1\" is duplicated and will be ignored!").arg(path(QStringLiteral("tools.lng")))),
      1);
}

TEST_F(AppStartupTest, MissingAndBrokenFilesAreNamedAndTheOthersOpen) {
  write(QStringLiteral("broken.lng"), "<Korvex_XML><Content>");
  write(QStringLiteral("demo.tradux"),
        "[Project]\r\nProjectName=Broken\r\n[Autoload]\r\n1=main.lng\r\n2=missing.lng\r\n3=broken.lng\r\n");
  Prompt.CheckAnswers.push_back(QList<bool>{});
  ASSERT_TRUE(start({path(QStringLiteral("demo.tradux"))}));
  EXPECT_EQ(Form->FileList(), QStringList{QStringLiteral("main")});
  for (const char* name : {"missing.lng", "broken.lng"}) {
    const QString text =
        QStringLiteral("Error loading file %1\r\rThis file will be ignored.").arg(path(QString::fromLatin1(name)));
    EXPECT_TRUE(Prompt.Messages.contains(text)) << name;
  }
}

TEST_F(AppStartupTest, FileReadInPartOpensReadOnly) {
  // Reading stops at the second ENU of A.B: A.C is never read.
  const QByteArray dup =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Korvex_XML>\r\n<DocumentProperties>\r\n"
      "<Title>Korvex Language File</Title>\r\n<Version>02.00</Version>\r\n</DocumentProperties>\r\n<Content>\r\n"
      "<LanguageUnits>\r\n<LanguageUnit>\r\n<LanguageItems>\r\n"
      "<Item Name=\"A.A\"><Values><Val Lng=\"ENU\" Cap=\"One\"/><Val Lng=\"DEU\" Cap=\"Eins\"/></Values></Item>\r\n"
      "<Item Name=\"A.B\"><Values><Val Lng=\"ENU\" Cap=\"1\"/><Val Lng=\"ENU\" Cap=\"2\"/></Values></Item>\r\n"
      "<Item Name=\"A.C\"><Values><Val Lng=\"ENU\" Cap=\"3\"/></Values></Item>\r\n"
      "</LanguageItems>\r\n</LanguageUnit>\r\n</LanguageUnits>\r\n</Content>\r\n</Korvex_XML>\r\n";
  write(QStringLiteral("dup.lng"), dup);
  write(QStringLiteral("demo.tradux"), "[Project]\r\nProjectName=Dup\r\n[Autoload]\r\n1=main.lng\r\n2=dup.lng\r\n");
  Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(start({QStringLiteral("-m:m"), path(QStringLiteral("demo.tradux"))}));
  const QString file = path(QStringLiteral("dup.lng"));
  const int page = Form->IndexOfFile(QStringLiteral("dup"));
  ASSERT_GE(page, 0);
  const QString said = Prompt.Messages.filter(QStringLiteral("read-only")).join(QLatin1Char('|'));
  EXPECT_TRUE(said.contains(file)) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Duplicates not allowed"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("drop the items not read"))) << said.toStdString();

  Form->ActivatePage(page);
  TTabLanguage* t = Form->GetTab();
  ASSERT_TRUE(t->ReadOnly());
  EXPECT_FALSE(Form->GetTab(Form->IndexOfFile(QStringLiteral("main")))->ReadOnly());
  EXPECT_EQ(Form->PageControl()->tabText(page), QStringLiteral("dup (read-only)"));
  EXPECT_EQ(Form->StatusPanel(1)->text(), QStringLiteral("read-only"));
  EXPECT_TRUE(t->ContentsMemo()->isReadOnly()) << "even in master mode";

  // Keys change nothing: typing, F2 and Enter open no editor.
  TLngGridView* view = t->GridView();
  view->setFocus();
  view->SetCurrentCell(2, 1);
  QTest::keyClicks(view, QStringLiteral("Zwei"));
  QTest::keyClick(view, Qt::Key_F2);
  EXPECT_FALSE(view->IsEditing());
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_FALSE(view->IsEditing());
  EXPECT_FALSE(t->Modified());
  EXPECT_FALSE(view->CanPasteFromClipboard());
  EXPECT_FALSE(view->CanCutToClipboard());
  EXPECT_TRUE(view->CanCopyToClipboard());

  Form->UpdateActionStates();
  const TMainActions& A = Form->Actions();
  for (QAction* action : {A.ActFileSave, A.ActFileSaveAs, A.ActCtxGrdInsItem, A.ActCtxGrdDelItem, A.ActCtxTitle,
                          A.ActCtxMoveUp, A.ActCtxConfirmItem})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_TRUE(A.ActEditReload->isEnabled());

  // A save asked for all the same leaves the file as it was and says why.
  Prompt.Messages.clear();
  EXPECT_FALSE(t->SaveToFile());
  EXPECT_EQ(readFile(file), dup);
  ASSERT_EQ(Prompt.Messages.size(), 1);
  EXPECT_TRUE(Prompt.Messages[0].contains(file));
  EXPECT_TRUE(Prompt.Messages[0].contains(QStringLiteral("not read completely")));
  Form->ActFileSaveAllExecute();
  EXPECT_EQ(readFile(file), dup);
}

TEST_F(AppStartupTest, BrokenProjectFilesDoNotStopTheStart) {
  QByteArray binary(4096, '\0');
  for (int i = 0; i < binary.size(); ++i) binary[i] = char((i * 7919) % 256);
  const struct {
    const char* Name;
    QByteArray Text;  // empty: the project is a folder, which cannot be read as a file
  } cases[] = {
      {"garbage", "[Autoload\r\n=\r\n1\r\n[[[]]]\r\n\x01\x02=\xff\xfe\r\n[Project]\r\nProjectName"},
      {"binary", binary},
      {"folder", QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Form.reset();
    ResetLanguagesManager();
    Prompt.Messages.clear();
    const QString broken = path(QStringLiteral("broken.tradux"));
    QFile::remove(broken);
    QDir(broken).removeRecursively();
    if (c.Text.isEmpty())
      ASSERT_TRUE(QDir().mkpath(broken));
    else
      write(QStringLiteral("broken.tradux"), c.Text);

    // Named alone: the start ends with a message, and nothing crashes or hangs.
    EXPECT_FALSE(start({broken}));
    // Not a project: it is dropped as one without a name.
    EXPECT_EQ(Prompt.Messages, QStringList{QStringLiteral("No language configuration file selected or found.")});

    // Beside a good project the folder offers that one alone and opens its files.
    Form.reset();
    ResetLanguagesManager();
    Prompt.Asked.clear();
    Prompt.CheckAnswers.push_back(QList<bool>{});
    EXPECT_TRUE(start({Dir.path()}));
    EXPECT_EQ(Form->PageCount(), 4);
    ASSERT_EQ(Prompt.Asked.size(), 1u);
    EXPECT_EQ(Prompt.Asked[0].Kind, QStringLiteral("check")) << "no project choice";
  }
}

TEST_F(AppStartupTest, ClosingAModifiedTabFollowsTheAnswer) {
  const struct {
    TModalResult Answer;
    bool Closed, Saved;
  } cases[] = {{mrYes, true, true}, {mrNo, true, false}, {mrCancel, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Answer));
    Form.reset();
    ResetLanguagesManager();
    QFile::remove(path(QStringLiteral("main.lng")));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo/main.lng"), path(QStringLiteral("main.lng"))));
    const QByteArray before = readFile(path(QStringLiteral("main.lng")));
    Prompt.CheckAnswers.push_back(QList<bool>{});
    ASSERT_TRUE(start({QStringLiteral("-m:m"), path(QStringLiteral("demo.tradux"))}));
    editContents(QStringLiteral(" More."));
    ASSERT_TRUE(tab(0)->Modified());
    EXPECT_EQ(Form->PageControl()->tabText(0), QStringLiteral("main *"));
    EXPECT_EQ(Form->StatusPanel(1)->text(), QStringLiteral("* Modified *"));
    EXPECT_TRUE(Form->IsFavorite(QStringLiteral("main")));

    Prompt.Messages.clear();
    Prompt.Answers = {c.Answer};
    Form->UpdateActionStates();
    Form->Actions().ActFileClose->trigger();
    ASSERT_EQ(Prompt.Messages.size(), 1);
    EXPECT_EQ(Prompt.Messages[0],
              QStringLiteral("Do you want to save file \"%1\" before closing?").arg(path(QStringLiteral("main.lng"))));
    EXPECT_EQ(Form->IndexOfFile(QStringLiteral("main")) < 0, c.Closed);
    EXPECT_EQ(readFile(path(QStringLiteral("main.lng"))) != before, c.Saved);
    if (c.Saved) {
      TLanguage saved;
      ASSERT_TRUE(saved.LoadFromFile(path(QStringLiteral("main.lng"))));
      EXPECT_TRUE(saved.Header().Value(QStringLiteral("Contents:")).endsWith(QStringLiteral(" More.")));
    }
    if (!c.Closed) {
      EXPECT_TRUE(tab(0)->Modified());
    }
  }
}

TEST_F(AppStartupTest, FailedSaveKeepsTheTabModifiedAndTheOldFile) {
  Prompt.CheckAnswers.push_back(QList<bool>{});
  ASSERT_TRUE(start({QStringLiteral("-m:m"), path(QStringLiteral("demo.tradux"))}));
  const QString file = path(QStringLiteral("main.lng"));
  const QByteArray before = readFile(file);
  editContents(QStringLiteral(" More."));
  Prompt.Messages.clear();

  // The file-size limit lets no file grow beyond 1 KB while the save runs.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  Form->ActFileSaveExecute();
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_TRUE(tab(0)->Modified());
  EXPECT_EQ(Form->PageControl()->tabText(0), QStringLiteral("main *"));
  EXPECT_EQ(readFile(file), before);
  ASSERT_FALSE(Prompt.Messages.isEmpty());
  EXPECT_TRUE(Prompt.Messages.last().contains(file)) << Prompt.Messages.last().toStdString();

  // Quitting now asks, and a save that fails again keeps the window open.
  Prompt.Answers = {mrYes};
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_FALSE(Form->QuerySaveAll());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(readFile(file), before);
}

TEST_F(AppStartupTest, OpenAndSaveAsKeepTheShortNames) {
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
  ASSERT_TRUE(QFile::copy(path(QStringLiteral("main.lng")), path(QStringLiteral("other/MAIN.lng"))));
  ASSERT_TRUE(QFile::copy(path(QStringLiteral("general.lng")), path(QStringLiteral("other/extra.lng"))));
  Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(start({QStringLiteral("-m:m"), path(QStringLiteral("demo.tradux"))}));
  Form->ActivatePage(2);

  // The same short name from another folder only activates the open tab.
  Prompt.FileAnswers.push_back({path(QStringLiteral("other/MAIN.lng"))});
  Form->ActFileOpenExecute();
  EXPECT_EQ(Form->ActivePage(), 0);
  EXPECT_EQ(Prompt.Messages.last(), QStringLiteral("File already open"));
  EXPECT_EQ(Prompt.Asked.back().Caption, QStringLiteral("Select language file"));

  // A new file goes to the end, into the sorted list, not into the tree, with the shown languages.
  Prompt.FileAnswers.push_back({path(QStringLiteral("other/extra.lng"))});
  Form->ActFileOpenExecute();
  ASSERT_EQ(Form->FileList().size(), 5);
  EXPECT_EQ(Form->FileList().last(), QStringLiteral("extra"));
  EXPECT_EQ(Form->ActivePage(), 4);
  EXPECT_EQ(Form->LVFiles()->count(), 5);
  EXPECT_EQ(Form->FindTreeNode(nullptr, QStringLiteral("extra")), nullptr);
  EXPECT_EQ(Form->GetTab()->Grid().VisibleLanguages(), QStringLiteral("ENU,DEU"));

  // Save As: panel 0 names the new file, caption and lists keep the old short name.
  const QString copy = path(QStringLiteral("other/renamed.lng"));
  Prompt.FileAnswers.push_back({copy});
  Form->ActFileSaveAsExecute();
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(Form->StatusPanel(0)->text(), QStringLiteral("Language file: ") + copy);
  EXPECT_EQ(Form->PageControl()->tabText(4), QStringLiteral("extra"));
  EXPECT_EQ(Form->FileList().last(), QStringLiteral("extra"));
}

// A tab read anew from the file it was saved as takes that file's short name:
// the file list, the sorted list and the tree take it too, and nothing of
// either name is left once every tab is closed.
TEST_F(AppStartupTest, ReloadAfterSaveAsRenamesTheFileInEveryList) {
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
  ASSERT_TRUE(QFile::copy(path(QStringLiteral("general.lng")), path(QStringLiteral("other/extra.lng"))));
  Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(start({QStringLiteral("-m:m"), path(QStringLiteral("demo.tradux"))}));
  Prompt.FileAnswers.push_back({path(QStringLiteral("other/extra.lng"))});
  Form->ActFileOpenExecute();
  ASSERT_EQ(Form->FileList().last(), QStringLiteral("extra"));
  auto listed = [this]() {
    QStringList names;
    for (int i = 0; i < Form->LVFiles()->count(); ++i) names.append(Form->LVFiles()->item(i)->text());
    return names;
  };
  // An opened file (in the sorted list only) and a file of the tree.
  const struct {
    QString Old, New;
    bool InTree;
  } cases[] = {{QStringLiteral("extra"), QStringLiteral("renamed"), false},
               {QStringLiteral("tools"), QStringLiteral("tools2"), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Old.toStdString());
    const int page = Form->IndexOfFile(c.Old);
    ASSERT_GE(page, 0);
    Form->ActivatePage(page);
    Prompt.FileAnswers.push_back({path(QStringLiteral("other/%1.lng").arg(c.New))});
    Form->ActFileSaveAsExecute();
    Form->ActEditReloadExecute();
    EXPECT_EQ(Form->PageControl()->tabText(page), c.New);
    EXPECT_EQ(Form->FileList().at(page), c.New);
    EXPECT_TRUE(listed().contains(c.New));
    EXPECT_FALSE(listed().contains(c.Old));
    EXPECT_EQ(Form->FindTreeNode(nullptr, c.Old), nullptr);
    QTreeWidgetItem* node = Form->FindTreeNode(nullptr, c.New);
    EXPECT_EQ(node != nullptr, c.InTree);
    if (node) {
      EXPECT_EQ(node->parent()->text(0), QStringLiteral("Texts"));  // where the old name stood
      EXPECT_EQ(Form->TVFiles()->currentItem(), node);
    }
  }
  Form->ActFileCloseAllExecute();
  EXPECT_EQ(Form->PageCount(), 0);
  EXPECT_TRUE(Form->FileList().isEmpty());
  EXPECT_EQ(listed(), QStringList());
  for (const QString& name : {QStringLiteral("tools"), QStringLiteral("tools2"), QStringLiteral("main")})
    EXPECT_EQ(Form->FindTreeNode(nullptr, name), nullptr) << name.toStdString();
}

// Once the last file is closed, the findings panel is hidden and the status
// bar names no file, no state and no counts of the closed files.
TEST_F(AppStartupTest, CloseAllLeavesNoFindingsPanelAndNoStatusTexts) {
  Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(start({path(QStringLiteral("demo.tradux"))}));
  ASSERT_TRUE(Form->Messages()->isVisible()) << "the demo's start-up check finds something";
  ASSERT_FALSE(Form->StatusPanel(0)->text().isEmpty());
  Form->ActFileCloseAllExecute();
  ASSERT_EQ(Form->PageCount(), 0);
  EXPECT_FALSE(Form->Messages()->isVisible());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Form->StatusPanel(i)->text(), QString()) << "panel " << i;
}

// The sorted list orders without regard to case; a file opened later that
// the tree does not place leaves no node selected, one it places is selected.
TEST_F(AppStartupTest, SortedListIgnoresCaseAndTheTreeShowsNoStaleFile) {
  QByteArray project = readFile(path(QStringLiteral("demo.tradux")));
  project.replace("tools=Texts", "tools=Texts\ngamma=Texts");  // listed, not loaded
  write(QStringLiteral("demo.tradux"), project);
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
  const QStringList opened{QStringLiteral("Zeta"), QStringLiteral("alpha"), QStringLiteral("gamma"),
                           QStringLiteral("Beta")};
  for (const QString& name : opened)
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("general.lng")), path(QStringLiteral("other/%1.lng").arg(name))));
  Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(start({QStringLiteral("-m:m"), path(QStringLiteral("demo.tradux"))}));
  ASSERT_NE(Form->TVFiles()->currentItem(), nullptr);
  ASSERT_EQ(Form->TVFiles()->currentItem()->text(0), QStringLiteral("main"));
  for (const QString& name : opened) {
    SCOPED_TRACE(name.toStdString());
    Prompt.FileAnswers.push_back({path(QStringLiteral("other/%1.lng").arg(name))});
    Form->ActFileOpenExecute();
    ASSERT_EQ(Form->FileList().at(Form->ActivePage()), name);
    const QList<QTreeWidgetItem*> selected = Form->TVFiles()->selectedItems();
    if (name == QStringLiteral("gamma")) {
      ASSERT_EQ(selected.size(), 1);
      EXPECT_EQ(selected.first()->text(0), name);
    } else {
      EXPECT_TRUE(selected.isEmpty()) << selected.value(0)->text(0).toStdString();
    }
  }
  QStringList listed;
  for (int i = 0; i < Form->LVFiles()->count(); ++i) listed.append(Form->LVFiles()->item(i)->text());
  EXPECT_EQ(listed, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("dialogs"),
                                 QStringLiteral("gamma"), QStringLiteral("main"), QStringLiteral("messages"),
                                 QStringLiteral("tools"), QStringLiteral("Zeta")}));
}

TEST_F(AppStartupTest, CheckFindingsLocateTheirCellInTheirFile) {
  Prompt.CheckAnswers.push_back(QList<bool>{true, true});
  ASSERT_TRUE(start({path(QStringLiteral("demo.tradux"))}));
  Form->VerifyGrids(true);
  TMsgList& list = Form->Messages()->MsgList();
  ASSERT_GT(list.Count(), 0);
  EXPECT_TRUE(Form->Messages()->isVisible());
  // The findings of a file other than the active one.
  TMsgInfo* msg = nullptr;
  for (int i = 0; i < list.Count() && !msg; ++i)
    if (list.At(i)->Obj == &Form->GetTab(2)->Grid() && list.At(i)->MType == msError) msg = list.At(i);
  ASSERT_NE(msg, nullptr) << "the demo's messages.lng holds errors on purpose";
  const int row = msg->Info1, col = msg->Info2;
  Form->LocateMessage(msg);
  EXPECT_EQ(Form->ActivePage(), 2);
  EXPECT_EQ(Form->GetTab()->Grid().Row(), row);
  EXPECT_EQ(Form->GetTab()->Grid().Col(), col);
  Form->HideMessages();
  EXPECT_FALSE(Form->Messages()->isVisible());
}

// A located finding far down stays in view once the view has its final
// height and the rows above it have grown to the height their texts need.
TEST_F(AppStartupTest, LocatedFindingStaysInViewWhenTheLayoutSettles) {
  Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(start({path(QStringLiteral("demo.tradux"))}));
  Form->resize(1280, 800);
  Form->VerifyGrids(false);
  TMsgList& list = Form->Messages()->MsgList();
  TMsgInfo* msg = nullptr;
  for (int i = 0; i < list.Count() && !msg; ++i)
    if (list.At(i)->Obj == &Form->GetTab(0)->Grid() && list.At(i)->Info1 > 60) msg = list.At(i);
  ASSERT_NE(msg, nullptr) << "the demo's main.lng lacks a German text far down";
  TLngGridView* view = Form->GetGrid();
  // First while the window still takes its size, then from the top of the
  // settled file, where the rows above the finding have not been fitted yet.
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled" : "while laid out");
    if (settled) {
      view->SetCurrentCell(2, 2);
      QTest::qWait(200);
    }
    Form->LocateMessage(msg);
    ASSERT_EQ(view->Grid().Row(), msg->Info1);
    QTest::qWait(200);  // the rows in view are painted and fitted
    const QRect cell = view->visualRect(view->currentIndex());
    EXPECT_TRUE(view->viewport()->rect().contains(cell))
        << "cell at " << cell.top() << ".." << cell.bottom() << ", view 0.." << view->viewport()->height();
  }
}

TEST_F(AppStartupTest, GridMenuOpensOverTheSelectionOnly) {
  Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(start({path(QStringLiteral("demo.tradux"))}));
  TLngGridView* view = Form->GetGrid();
  view->SetCurrentCell(2, 3);
  QMenu* menu = Form->Actions().PopCtxGrid;
  const struct {
    int Col, Row;
    bool Opens;
  } cases[] = {{2, 3, true}, {1, 3, false}, {2, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Col) + "," + std::to_string(c.Row));
    const QPoint at = view->visualRect(view->model()->index(c.Row - 1, c.Col)).center();
    Form->PopCtxGridPopup(view, at);
    EXPECT_EQ(menu->isVisible(), c.Opens);
    menu->hide();
  }
}

#ifdef KORVEX_EDITOR_BINARY
TEST_F(AppStartupTest, SecondEditorHandsOverToTheFirstAndEnds) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
  env.insert(QStringLiteral("KORVEX_READY_FILE"), path(QStringLiteral("ready")));
  QDir().mkpath(path(QStringLiteral("run")));
  QFile(path(QStringLiteral("run")))
      .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QStringLiteral(KORVEX_EDITOR_BINARY), {path(QStringLiteral("demo.tradux"))});
  ASSERT_TRUE(first.waitForStarted());
  // Loaded: the first copy holds the lock (it now waits in the language question).
  QTRY_VERIFY_WITH_TIMEOUT(readFile(path(QStringLiteral("ready"))).startsWith("loaded "), 20000);

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QStringLiteral(KORVEX_EDITOR_BINARY), {path(QStringLiteral("demo.tradux"))});
  EXPECT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(readFile(path(QStringLiteral("ready"))).count("loaded"), 1);  // the second loaded nothing
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
}
#endif

}  // namespace
