// The languages a project gives the editor: a project whose lists hold a NUL.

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

}  // namespace
