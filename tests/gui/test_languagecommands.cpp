// The language commands on the demo project: add a language to every open
// file, change a language code, edit the valid languages; with the files that
// cannot take a change (read-only, a clashing code) and a project file that
// cannot be written.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "demoproject.h"
#include "dialogs/localesdialog.h"
#include "dialogs/validlangdialog.h"
#include "grid/view/lnggridview.h"
#include "guitesthelpers.h"
#include "language/locales.h"
#include "support/inifile.h"

namespace {

const QString DEU = QStringLiteral("DEU");
const QString SVE = QStringLiteral("SVE");

// Picks the locale with the code ACode in the next locales list and presses OK.
void pickLocale(const QString& ACode, QString* ACaption = nullptr) {
  ActOnNextModal([ACode, ACaption](QWidget* modal) {
    auto* dialog = qobject_cast<TLocalesDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    if (ACaption) *ACaption = dialog->windowTitle();
    QTreeWidget* list = dialog->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(3).trimmed() == ACode) list->setCurrentItem(list->topLevelItem(i));
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
}

QByteArray readBytes(const QString& AFileName) {
  QFile f(AFileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LanguageCommandsTest : public ::testing::Test {
protected:
  TDemoProject Demo;
  void SetUp() override { ASSERT_TRUE(Demo.Prepare()); }
  TMainForm& form() { return *Demo.Form; }
  QString ini(const char* AKey) const {
    return ReadIniString(Demo.Path(QStringLiteral("demo.tradux")), QStringLiteral("Options"), QString::fromLatin1(AKey),
                         QString());
  }
  int asked(const QString& ACaption) const {
    int count = 0;
    for (const auto& a : Demo.Prompt.Asked) count += a.Caption == ACaption ? 1 : 0;
    return count;
  }
  // Makes tools.lng hold a language twice in one item: it opens read-only.
  void breakTools() {
    QByteArray text = readBytes(Demo.Path(QStringLiteral("tools.lng")));
    const int at = text.indexOf("<Values>") + int(qstrlen("<Values>"));
    text.insert(at, "\r\n<Val Lng=\"ENU\" Cnt=\"1\" Cap=\"twice\"/>");
    QFile f(Demo.Path(QStringLiteral("tools.lng")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
};

// Every writable file gets the language and shows it; a read-only file is
// named with the reason and left alone; the valid languages and the project
// file take the code; then the language selection opens by itself.
TEST_F(LanguageCommandsTest, NewLanguageGoesIntoEveryWritableFileAndOpensTheSelection) {
  breakTools();
  ASSERT_TRUE(Demo.Start({QStringLiteral("-m:m")}));
  const int selections = asked(QStringLiteral("Language selection"));
  Demo.Prompt.Messages.clear();
  QString caption;
  pickLocale(SVE, &caption);
  form().ActEditNewLanguageExecute();
  EXPECT_EQ(caption, QStringLiteral("Please select a new language to add from the list below:"));
  for (int i = 0; i < form().PageCount(); ++i) {
    TTabLanguage* tab = form().GetTab(i);
    SCOPED_TRACE(tab->FileShort().toStdString());
    const bool readOnly = tab->FileShort() == QStringLiteral("tools");
    EXPECT_EQ(tab->ReadOnly(), readOnly);
    EXPECT_EQ(tab->Grid().HasLanguage(SVE), !readOnly);
    EXPECT_EQ(tab->Grid().LanguageToColumn(SVE) > 0, !readOnly) << "shown";
    EXPECT_EQ(tab->Modified(), !readOnly);
  }
  ASSERT_EQ(Demo.Prompt.Messages.size(), 1);
  EXPECT_TRUE(Demo.Prompt.Messages[0].contains(Demo.Path(QStringLiteral("tools.lng"))));
  EXPECT_TRUE(Demo.Prompt.Messages[0].contains(QStringLiteral("read-only")));
  EXPECT_EQ(LanguagesManager().ValidLanguages().last(), SVE);
  EXPECT_EQ(ini("ValidLanguagesEdit"), QStringLiteral("ENU,DEU,FRA,ITA,ESP,NLD,JPN,SVE"));
  EXPECT_EQ(asked(QStringLiteral("Language selection")), selections + 1);
  EXPECT_TRUE(Demo.Prompt.Asked.back().Items.contains(LanguageDisplayName(SVE, true)));
}

TEST_F(LanguageCommandsTest, NewLanguageCancelledChangesNothing) {
  ASSERT_TRUE(Demo.Start({QStringLiteral("-m:m")}));
  const QByteArray project = readBytes(Demo.Path(QStringLiteral("demo.tradux")));
  const int selections = asked(QStringLiteral("Language selection"));
  ActOnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<TLocalesDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  });
  form().ActEditNewLanguageExecute();
  for (int i = 0; i < form().PageCount(); ++i) EXPECT_FALSE(form().GetTab(i)->Modified());
  EXPECT_EQ(readBytes(Demo.Path(QStringLiteral("demo.tradux"))), project);
  EXPECT_EQ(asked(QStringLiteral("Language selection")), selections);
}

// DEU becomes SVE in every file but tools.lng, which has SVE already: its
// captions in both languages stay, and a message names it and why.
TEST_F(LanguageCommandsTest, ChangeLanguageIdRefusesTheFileThatHasTheNewCode) {
  ASSERT_TRUE(Demo.Start({QStringLiteral("-m:m")}));
  TLngGridView* tools = form().GetGrid(form().IndexOfFile(QStringLiteral("tools")));
  TLngGridView* main = form().GetGrid(form().IndexOfFile(QStringLiteral("main")));
  ASSERT_TRUE(tools && main);
  tools->AddLanguage(SVE);
  TLangItem* toolsItem = tools->Grid().Language()->FindItem(QStringLiteral("BackupForm.Caption"));
  ASSERT_NE(toolsItem, nullptr);
  toolsItem->SetCaption(SVE, QStringLiteral("Säkerhetskopia"));
  const QString toolsGerman = toolsItem->DoGetCaption(DEU);
  TLangItem* mainItem = main->Grid().Language()->Item(1);
  const QString mainGerman = mainItem->DoGetCaption(DEU);
  ASSERT_FALSE(mainGerman.isEmpty());

  form().ActivatePage(form().IndexOfFile(QStringLiteral("main")));
  Demo.Prompt.RadioAnswers.push_back(main->Grid().Language()->LanguageToIndex(DEU));
  Demo.Prompt.Messages.clear();
  pickLocale(SVE);
  form().ActEditChangeLngIDExecute();

  EXPECT_EQ(Demo.Prompt.Asked.back().Caption, QStringLiteral("Select language"));
  EXPECT_EQ(Demo.Prompt.Asked.back().Prompt, QStringLiteral("Select language to change:"));
  ASSERT_EQ(Demo.Prompt.Messages.size(), 2);
  EXPECT_EQ(Demo.Prompt.Messages[0],
            QStringLiteral("Are you sure you want to change language DEU to SVE in all opened files?"));
  EXPECT_TRUE(Demo.Prompt.Messages[1].contains(Demo.Path(QStringLiteral("tools.lng"))));
  EXPECT_TRUE(Demo.Prompt.Messages[1].contains(QStringLiteral("already")));
  for (int i = 0; i < form().PageCount(); ++i) {
    TTabLanguage* tab = form().GetTab(i);
    SCOPED_TRACE(tab->FileShort().toStdString());
    const bool refused = tab->GridView() == tools;
    EXPECT_EQ(tab->Grid().HasLanguage(DEU), refused);
    EXPECT_TRUE(tab->Grid().HasLanguage(SVE));
    EXPECT_EQ(tab->Grid().Language()->Languages().filter(SVE).size(), 1) << "the code once";
    EXPECT_TRUE(tab->Modified());
  }
  EXPECT_EQ(toolsItem->DoGetCaption(SVE), QStringLiteral("Säkerhetskopia"));
  EXPECT_EQ(toolsItem->DoGetCaption(DEU), toolsGerman);
  EXPECT_EQ(mainItem->DoGetCaption(SVE), mainGerman);
  EXPECT_GT(main->Grid().LanguageToColumn(SVE), 0) << "the new code is shown";
  EXPECT_EQ(ini("ValidLanguagesEdit"), QStringLiteral("ENU,SVE,FRA,ITA,ESP,NLD,JPN"));
  EXPECT_EQ(ini("ValidLanguagesRun"), QStringLiteral("ENU,SVE,FRA"));
}

// OK writes the lists into the project file (the run list without the code
// toggled off); Cancel leaves the file as it was.
TEST_F(LanguageCommandsTest, ValidLanguagesWritesTheProjectOnOkOnly) {
  ASSERT_TRUE(Demo.Start({QStringLiteral("-m:m")}));
  const QByteArray project = readBytes(Demo.Path(QStringLiteral("demo.tradux")));
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    QStringList rowTitles;
    ActOnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<TFmEditValLang*>(modal);
      ASSERT_NE(dialog, nullptr);
      for (int r = 1; r < dialog->RowCount(); ++r) rowTitles << dialog->Cells(0, r);
      for (int c = 1; c < dialog->ColCount(); ++c)
        if (dialog->Cells(c, 0) == QStringLiteral("French [FRA]")) {
          dialog->SetCurrentCell(c, dialog->RowCount() - 1);
          QTest::keyClick(dialog->StringGrid(), Qt::Key_Space);
        }
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    form().ActEditValidLangExecute();
    EXPECT_EQ(rowTitles,
              (QStringList{QStringLiteral("main"), QStringLiteral("dialogs"), QStringLiteral("messages"),
                           QStringLiteral("tools"), QStringLiteral("Edit list"), QStringLiteral("Run list")}));
    if (!ok) {
      EXPECT_EQ(readBytes(Demo.Path(QStringLiteral("demo.tradux"))), project);
      continue;
    }
    EXPECT_EQ(ini("ValidLanguagesRun"), QStringLiteral("ENU,DEU"));
    EXPECT_EQ(ini("ValidLanguagesEdit"), QStringLiteral("ENU,DEU,FRA,ITA,ESP,NLD,JPN"));
  }
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty());
}

// A project file that cannot be replaced (its name leaves no room for the
// temporary file, which stops root too): both commands that write it name
// it with the reason, and it keeps every byte.
TEST_F(LanguageCommandsTest, ProjectFileThatCannotBeWrittenIsNamedAndKept) {
  const QString longName = Demo.Path(QString(243, QLatin1Char('p')) + QStringLiteral(".tradux"));
  ASSERT_TRUE(QFile::copy(Demo.Path(QStringLiteral("demo.tradux")), longName));
  SetCmdLineArguments({QStringLiteral("-m:m"), longName});
  Demo.Form = std::make_unique<TMainForm>();
  QSignalSpy done(Demo.Form.get(), &TMainForm::startupFinished);
  Demo.Form->show();
  ASSERT_TRUE(done.wait(20000) && done.first().first().toBool());
  const QByteArray bytes = readBytes(longName);
  for (const bool newLanguage : {true, false}) {
    SCOPED_TRACE(newLanguage);
    Demo.Prompt.Messages.clear();
    if (newLanguage) {
      pickLocale(SVE);
      form().ActEditNewLanguageExecute();
    } else {
      ActOnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TFmEditValLang*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog, Qt::Key_Return);
      });
      form().ActEditValidLangExecute();
    }
    // The editor writes the configuration once on OK, the command once per project.
    ASSERT_EQ(Demo.Prompt.Messages.size(), newLanguage ? 1 : 2);
    for (const QString& said : Demo.Prompt.Messages) {
      EXPECT_TRUE(said.startsWith(QStringLiteral("Unable to write to ") + longName)) << said.toStdString();
    }
    EXPECT_EQ(readBytes(longName), bytes);
  }
}

}  // namespace

namespace {

// DEU shown second and renamed to SVE: SVE takes DEU's column, the language
// columns are even again within the view, and the rows keep their heights.
TEST_F(LanguageCommandsTest, ChangeLanguageIdKeepsTheColumnInPlaceAndTheColumnsEven) {
  ASSERT_TRUE(Demo.StartActive());  // ENU, DEU, FRA shown
  TLngGridView* main = form().GetGrid();
  ASSERT_EQ(main->Grid().VisibleLanguages(), QStringLiteral("ENU,DEU,FRA"));
  auto settle = []() {
    for (int i = 0; i < 10; ++i) {
      QApplication::processEvents();
      QTest::qWait(5);
    }
  };
  settle();
  QList<int> heights;
  for (int row = 0; row < 12; ++row) heights.append(main->rowHeight(row));

  Demo.Prompt.RadioAnswers.push_back(main->Grid().Language()->LanguageToIndex(DEU));
  pickLocale(SVE);
  form().ActEditChangeLngIDExecute();
  settle();

  EXPECT_EQ(main->Grid().VisibleLanguages(), QStringLiteral("ENU,SVE,FRA"));
  const int columns = main->Model()->columnCount();
  for (int col = 2; col < columns; ++col) EXPECT_EQ(main->columnWidth(col), main->columnWidth(1)) << "column " << col;
  const int last = columns - 1;
  EXPECT_LE(main->columnViewportPosition(last) + main->columnWidth(last), main->viewport()->width())
      << "the last column is in view";
  QList<int> after;
  for (int row = 0; row < 12; ++row) after.append(main->rowHeight(row));
  EXPECT_EQ(after, heights);
}

}  // namespace
