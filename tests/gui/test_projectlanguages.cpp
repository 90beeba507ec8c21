// The languages a project gives the editor and what it says of its files: a
// project whose lists hold a NUL, "Change Language ID..." over files that
// lack the code and over more than one open project, start-up without the
// general unit, and files whose texts were not all UTF-8.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include "../common/memorycap.h"
#include "app/mainform.h"
#include "app/tablanguage.h"
#include "demoproject.h"
#include "dialogs/localesdialog.h"
#include "dialogs/messagespanel.h"
#include "grid/view/lnggridview.h"
#include "guitesthelpers.h"
#include "language/locales.h"
#include "support/inifile.h"

namespace {

QByteArray readBytes(const QString& AFileName) {
  QFile f(AFileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& AFileName, const QByteArray& ABytes) {
  QFile f(AFileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(ABytes);
}

// Picks the locale with the code ACode in the next locales list and presses OK.
void pickLocale(const QString& ACode) {
  ActOnNextModal([ACode](QWidget* modal) {
    auto* dialog = qobject_cast<TLocalesDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    QTreeWidget* list = dialog->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(3).trimmed() == ACode) list->setCurrentItem(list->topLevelItem(i));
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  });
}

QStringList displayNames(const QStringList& ACodes) {
  QStringList names;
  for (const QString& code : ACodes) names << LanguageDisplayName(code, true);
  return names;
}

class ProjectLanguagesTest : public ::testing::Test {
protected:
  TDemoProject Demo;
  void SetUp() override { ASSERT_TRUE(Demo.Prepare()); }
  TMainForm& form() { return *Demo.Form; }
  // The questions of one kind asked so far, by caption.
  std::vector<TRecordingPrompt::TAsked> asked(const QString& ACaption) const {
    std::vector<TRecordingPrompt::TAsked> found;
    for (const auto& a : Demo.Prompt.Asked)
      if (a.Caption == ACaption) found.push_back(a);
    return found;
  }
  QString ini(const QString& AProject, const char* AKey) const {
    return ReadIniString(Demo.Path(AProject), QStringLiteral("Options"), QString::fromLatin1(AKey), QString());
  }
};

// A NUL after the last code of a list (as a damaged project file may hold)
// ends that code like a blank: the project loads with its languages.
TEST_F(ProjectLanguagesTest, AProjectWhoseListsEndInANulLoads) {
  QByteArray project = readBytes(Demo.Path(QStringLiteral("demo.tradux")));
  project.replace("ValidLanguagesEdit=ENU,DEU,FRA,ITA,ESP,NLD,JPN", QByteArray("ValidLanguagesEdit=ENU,DEU\0", 27));
  project.replace("ValidLanguagesRun=ENU,DEU,FRA", QByteArray("ValidLanguagesRun=ENU,DE\0", 25));
  writeBytes(Demo.Path(QStringLiteral("demo.tradux")), project);
  Demo.Prompt.CheckAnswers.push_back(QList<bool>{true});
  bool started = false;
  {
    TMemoryCap cap(std::uint64_t(1) << 30);
    started = Demo.Start({QStringLiteral("-m:m")});
  }
  ASSERT_TRUE(started);
  EXPECT_TRUE(Demo.Prompt.Messages.isEmpty()) << Demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(LanguagesManager().ValidLanguages(), (QStringList{QStringLiteral("ENU"), QStringLiteral("DEU")}));
  ASSERT_EQ(asked(QStringLiteral("Language selection")).size(), 1u);
  EXPECT_EQ(asked(QStringLiteral("Language selection")).front().Items, displayNames({QStringLiteral("DEU")}));
  EXPECT_EQ(form().GetTab(0)->Grid().VisibleLanguages(), QStringLiteral("ENU,DEU"));
}

// FRA becomes FRB. tools.lng has no French: it keeps every byte and is not
// marked modified. Two projects are open: both project files list FRB.
TEST_F(ProjectLanguagesTest, ChangeLanguageIdChangesOnlyTheFilesWithTheCodeAndEveryProject) {
  // tools.lng without French.
  QByteArray tools = readBytes(Demo.Path(QStringLiteral("tools.lng")));
  tools = QString::fromUtf8(tools).remove(QRegularExpression(QStringLiteral("\r\n *<Val Lng=\"FRA\"[^>]*/>"))).toUtf8();
  ASSERT_FALSE(tools.contains("\"FRA\""));
  writeBytes(Demo.Path(QStringLiteral("tools.lng")), tools);
  // A second project with one file that has French.
  ASSERT_TRUE(QFile::copy(Demo.Path(QStringLiteral("dialogs.lng")), Demo.Path(QStringLiteral("extra.lng"))));
  writeBytes(Demo.Path(QStringLiteral("second.tradux")),
             "[Project]\r\nProjectName=Second\r\n[Autoload]\r\n1=extra.lng\r\n[Options]\r\n"
             "ValidLanguagesEdit=ENU,FRA,DEU\r\nValidLanguagesRun=FRA\r\nVersion=2.00\r\n");
  SetCmdLineArguments({QStringLiteral("-m:m"), QStringLiteral("-f1:") + Demo.Path(QStringLiteral("demo.tradux")),
                       QStringLiteral("-f2:") + Demo.Path(QStringLiteral("second.tradux"))});
  Demo.Prompt.RadioAnswers.push_back(0);  // All
  Demo.Prompt.CheckAnswers.push_back(QList<bool>{true, true});
  Demo.Form = std::make_unique<TMainForm>();
  QSignalSpy done(Demo.Form.get(), &TMainForm::startupFinished);
  Demo.Form->show();
  ASSERT_TRUE(done.wait(20000) && done.first().first().toBool());
  ASSERT_EQ(form().PageCount(), 5);
  const int toolsPage = form().IndexOfFile(QStringLiteral("tools"));
  ASSERT_GE(toolsPage, 0);
  ASSERT_FALSE(form().GetTab(toolsPage)->Grid().HasLanguage(QStringLiteral("FRA")));

  TTabLanguage* main = form().GetTab(form().IndexOfFile(QStringLiteral("main")));
  form().ActivatePage(form().IndexOfFile(QStringLiteral("main")));
  Demo.Prompt.RadioAnswers.push_back(main->Grid().Language()->LanguageToIndex(QStringLiteral("FRA")));
  Demo.Prompt.Messages.clear();
  pickLocale(QStringLiteral("FRB"));
  form().ActEditChangeLngIDExecute();
  ASSERT_EQ(Demo.Prompt.Messages.size(), 1) << Demo.Prompt.Messages.join(QLatin1Char('|')).toStdString();

  for (int i = 0; i < form().PageCount(); ++i) {
    TTabLanguage* tab = form().GetTab(i);
    SCOPED_TRACE(tab->FileShort().toStdString());
    const bool hadFrench = i != toolsPage;
    EXPECT_EQ(tab->Grid().HasLanguage(QStringLiteral("FRB")), hadFrench);
    EXPECT_FALSE(tab->Grid().HasLanguage(QStringLiteral("FRA")));
    EXPECT_EQ(tab->Modified(), hadFrench);
    EXPECT_EQ(tab->Grid().LanguageToColumn(QStringLiteral("FRB")) > 0, hadFrench) << "shown";
  }
  // Saving everything leaves tools.lng as it was.
  form().ActFileSaveAllExecute();
  EXPECT_EQ(readBytes(Demo.Path(QStringLiteral("tools.lng"))), tools);
  EXPECT_TRUE(readBytes(Demo.Path(QStringLiteral("main.lng"))).contains("Lng=\"FRB\""));

  const QString demo = QStringLiteral("demo.tradux"), second = QStringLiteral("second.tradux");
  EXPECT_EQ(ini(demo, "ValidLanguagesEdit"), QStringLiteral("ENU,DEU,FRB,ITA,ESP,NLD,JPN"));
  EXPECT_EQ(ini(demo, "ValidLanguagesRun"), QStringLiteral("ENU,DEU,FRB"));
  EXPECT_EQ(ini(second, "ValidLanguagesEdit"), QStringLiteral("ENU,FRB,DEU"));
  EXPECT_EQ(ini(second, "ValidLanguagesRun"), QStringLiteral("FRB"));
  EXPECT_EQ(LanguagesManager().LanguageConfigFile(), Demo.Path(demo)) << "the first project's again";
}

// Without general.lng the start says so as before, and then goes on: the
// project's languages are offered, Ctrl+L and "Zip and email..." have them
// too, and references into the general unit show as unknown (#111).
TEST_F(ProjectLanguagesTest, WithoutTheGeneralUnitTheProjectsLanguagesAreOffered) {
  ASSERT_TRUE(QFile::remove(Demo.Path(QStringLiteral("general.lng"))));
  Demo.Prompt.CheckAnswers.push_back(QList<bool>{true});  // DEU besides ENU
  ASSERT_TRUE(Demo.Start({QStringLiteral("-m:m")}));
  const QStringList said = Demo.Prompt.Messages;
  ASSERT_EQ(said.size(), 2) << said.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(said[0].startsWith(QStringLiteral("Could not find language file"))) << said[0].toStdString();
  EXPECT_EQ(said[1], QStringLiteral("Language unit general not found!"));

  const QStringList others = displayNames({QStringLiteral("DEU"), QStringLiteral("FRA"), QStringLiteral("ITA"),
                                           QStringLiteral("ESP"), QStringLiteral("NLD"), QStringLiteral("JPN")});
  ASSERT_EQ(asked(QStringLiteral("Language selection")).size(), 1u);
  EXPECT_EQ(asked(QStringLiteral("Language selection")).front().Items, others);
  for (int i = 0; i < form().PageCount(); ++i)
    EXPECT_EQ(form().GetTab(i)->Grid().VisibleLanguages(), QStringLiteral("ENU,DEU"));

  // The references into the missing unit are named by the start's check.
  const TMsgList& found = form().Messages()->MsgList();
  bool unknown = false;
  for (int i = 0; i < found.Count(); ++i)
    unknown = unknown || found.At(i)->Msg.startsWith(QStringLiteral("[Error #111: "));
  EXPECT_TRUE(unknown);

  Demo.Prompt.CheckAnswers.push_back(QList<bool>{false, true});  // FRA instead of DEU
  form().Actions().ActEditLanguages->trigger();
  ASSERT_EQ(asked(QStringLiteral("Language selection")).size(), 2u);
  EXPECT_EQ(form().GetTab(0)->Grid().VisibleLanguages(), QStringLiteral("ENU,FRA"));

  form().ActFileZipEmailExecute();  // the languages are offered; no answer cancels
  ASSERT_EQ(asked(QStringLiteral("Select")).size(), 1u);
  EXPECT_EQ(asked(QStringLiteral("Select")).front().Items,
            QStringList{LanguageDisplayName(QStringLiteral("ENU"), true)} + others);
}

// Three texts of tools.lng hold a Latin-1 byte: the messages panel names the
// file and the count in one line, which stays through the checks of start-up,
// "Check for errors" and a change of page, and is not doubled by them.
TEST_F(ProjectLanguagesTest, TextsThatWereNotUtf8AreNamedOnceInTheMessagesPanel) {
  QByteArray tools = readBytes(Demo.Path(QStringLiteral("tools.lng")));
  int replaced = 0;
  for (qsizetype at = tools.indexOf("Cap=\""); at >= 0 && replaced < 3; at = tools.indexOf("Cap=\"", at + 6)) {
    tools.insert(at + 5, '\xE9');  // e acute in Latin-1
    ++replaced;
  }
  writeBytes(Demo.Path(QStringLiteral("tools.lng")), tools);
  Demo.Prompt.CheckAnswers.push_back(QList<bool>{true});
  ASSERT_TRUE(Demo.Start({QStringLiteral("-m:m")}));
  const QString notice = QStringLiteral(
      "[Warning: tools.lng] 3 byte sequences that are not valid UTF-8 were replaced by U+FFFD, which a save keeps.");
  auto notices = [&]() {
    const TMsgList& list = form().Messages()->MsgList();
    int count = 0;
    for (int i = 0; i < list.Count(); ++i) {
      if (!list.At(i)->Msg.contains(QStringLiteral("UTF-8"))) continue;
      ++count;
      EXPECT_EQ(list.At(i)->Msg, notice);
    }
    return count;
  };
  EXPECT_EQ(notices(), 1);
  EXPECT_TRUE(form().Messages()->isVisible());
  form().Actions().ActEditVerify->trigger();
  EXPECT_EQ(notices(), 1);
  form().ActivatePage(form().IndexOfFile(QStringLiteral("tools")));
  form().ActivatePage(form().IndexOfFile(QStringLiteral("main")));
  EXPECT_EQ(notices(), 1);

  // A file opened later is named as it opens, also as the only file.
  writeBytes(Demo.Path(QStringLiteral("other.lng")), tools);
  form().ActFileCloseAllExecute();
  ASSERT_EQ(form().PageCount(), 0);
  form().HideMessages();
  Demo.Prompt.FileAnswers.push_back({Demo.Path(QStringLiteral("other.lng"))});
  form().ActFileOpenExecute();
  ASSERT_EQ(form().PageCount(), 1);
  const TMsgList& list = form().Messages()->MsgList();
  int other = 0;
  for (int i = 0; i < list.Count(); ++i) other += list.At(i)->Msg.startsWith(QStringLiteral("[Warning: other.lng] 3 ")) ? 1 : 0;
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(form().Messages()->isVisible());
}

}  // namespace
