// The two exports of the main window: the workbook is the one korvex-lng
// writes for the same files and languages, the Pascal units are the ones
// korvex-lng writes, and what was written is handed to the desktop's
// program (a stand-in xdg-open that records its arguments).
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <optional>

#include "editcmdtest.h"

namespace {

using ExportCommandsTest = EditCommandsFixture;

QByteArray unzip(const QStringList& AArgs) {
  QProcess p;
  p.start(QStringLiteral("unzip"), AArgs);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QByteArray("<unzip failed>");
  return p.readAllStandardOutput();
}

// The parts of a workbook by name; the creation time of its properties is
// the moment of writing and is left out.
std::map<QString, QByteArray> workbookParts(const QString& AFile) {
  std::map<QString, QByteArray> parts;
  const QStringList names = QString::fromUtf8(unzip({QStringLiteral("-Z1"), AFile})).split('\n', Qt::SkipEmptyParts);
  for (const QString& name : names) {
    QByteArray data = unzip({QStringLiteral("-p"), AFile, name});
    if (name == QLatin1String("docProps/core.xml"))
      data = QString::fromUtf8(data)
                 .remove(QRegularExpression(QStringLiteral("<dcterms:(created|modified)[^<]*</dcterms:\\w+>")))
                 .toUtf8();
    parts[name] = data;
  }
  return parts;
}

TEST_F(ExportCommandsTest, WorkbookIsTheOneTheCommandLineWritesAndOpens) {
  ASSERT_TRUE(start({QStringLiteral("-m:m")}));
  ASSERT_TRUE(form()->Actions().ActFileExportExcel->isVisible()) << "a spreadsheet program is registered";
  QTemporaryDir out;
  const QStringList all = {"main.lng", "dialogs.lng", "messages.lng", "tools.lng"};
  const struct {
    const char* Name;
    int Preselected;
    std::optional<int> Scope;
    QString Target;     // answer of the save dialog, "" for Cancel
    QStringList Files;  // the files the command line exports for comparison
  } cases[] = {
      {"current file", 0, 0, out.filePath("main.xlsx"), {"main.lng"}},
      {"all files", 0, 1, out.filePath("all.xlsx"), all},
      {"Cancel the scope", 1, std::nullopt, QString(), {}},
      {"Cancel the file", 1, 1, QString(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    prompt().Asked.clear();
    prompt().RadioAnswers.push_back(c.Scope);
    prompt().FileAnswers.push_back(c.Target.isEmpty() ? QStringList() : QStringList{c.Target});
    const QStringList before = desktopCalls();
    form()->Actions().ActFileExportExcel->trigger();
    prompt().FileAnswers.clear();
    ASSERT_GE(prompt().Asked.size(), 1u);
    EXPECT_EQ(prompt().Asked[0].Caption, QStringLiteral("Export to MS-Excel"));
    EXPECT_EQ(prompt().Asked[0].Prompt, QStringLiteral("Select which files to export to MS-Excel:"));
    EXPECT_EQ(prompt().Asked[0].Items, (QStringList{QStringLiteral("Current file only"), QStringLiteral("All Files")}));
    EXPECT_EQ(prompt().Asked[0].Index, c.Preselected) << "the last answer comes preselected";
    EXPECT_EQ(prompt().Asked.size(), c.Scope ? 2u : 1u);
    if (c.Target.isEmpty()) {
      EXPECT_EQ(desktopCalls().filter(QStringLiteral("xdg-open")), before.filter(QStringLiteral("xdg-open")));
      continue;
    }
    EXPECT_EQ(prompt().Asked[1].Kind, QStringLiteral("save"));
    ASSERT_TRUE(waitForOpen(c.Target)) << desktopCalls().join('|').toStdString();

    // Before its checks (start-up runs one) the editor gives the shown captions
    // their states, as the command line does by default: the fills agree.
    QStringList args = {QStringLiteral("export-xlsx"), QStringLiteral("-o"), out.filePath("cli.xlsx"),
                        QStringLiteral("--languages"), QStringLiteral("ENU,DEU,FRA")};
    for (const QString& file : c.Files) args.append(path(file));
    ASSERT_EQ(runCli(args), 0);
    const auto gui = workbookParts(c.Target), cli = workbookParts(out.filePath("cli.xlsx"));
    EXPECT_GE(gui.size(), 5u);
    EXPECT_TRUE(gui == cli);
    for (const auto& [name, data] : cli)
      EXPECT_EQ(gui.count(name) ? gui.at(name) : QByteArray(), data) << name.toStdString();
  }
}

TEST_F(ExportCommandsTest, WorkbookThatCannotBeWrittenIsNamedWithTheReason) {
  ASSERT_TRUE(start());
  QTemporaryDir out;
  QStringList targets = {out.filePath(QStringLiteral("missing/main.xlsx"))};
  // A folder without write permission stops everyone but the superuser.
  if (geteuid() != 0) {
    QDir(out.path()).mkdir(QStringLiteral("locked"));
    QFile::setPermissions(out.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
    targets.append(out.filePath(QStringLiteral("locked/main.xlsx")));
  }
  for (const QString& target : targets) {
    SCOPED_TRACE(target.toStdString());
    prompt().Messages.clear();
    prompt().RadioAnswers.push_back(0);
    prompt().FileAnswers.push_back({target});
    form()->Actions().ActFileExportExcel->trigger();
    ASSERT_EQ(prompt().Messages.size(), 1);
    EXPECT_TRUE(prompt().Messages[0].contains(target)) << prompt().Messages[0].toStdString();
    EXPECT_GT(prompt().Messages[0].size(), target.size() + 24) << "and the reason";
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(desktopCalls().filter(QStringLiteral("xdg-open")).isEmpty());
  }
}

TEST_F(ExportCommandsTest, PascalUnitsAreWrittenBesideTheFilesAndOpened) {
  writeProject({QStringLiteral("dialogs.lng"), QStringLiteral("main.lng")});
  ASSERT_TRUE(start({QStringLiteral("-m:m")}));
  ASSERT_EQ(form()->PageCount(), 2);
  QTemporaryDir out;
  const QStringList units = {path("dialogs.lng.pas"), path("main.lng.pas")};
  auto same = [&](const QString& ALng, const QString& AUnit) {
    const QString cli = out.filePath(QFileInfo(AUnit).fileName());
    EXPECT_EQ(runCli({QStringLiteral("export-pas"), path(ALng), QStringLiteral("-o"), cli}), 0);
    EXPECT_EQ(readFile(AUnit), readFile(cli)) << AUnit.toStdString();
  };

  // Two tabs: the question, Cancel writes nothing.
  prompt().Asked.clear();
  prompt().RadioAnswers.push_back(std::nullopt);
  form()->Actions().ActFileExportPas->trigger();
  ASSERT_EQ(prompt().Asked.size(), 1u);
  EXPECT_EQ(prompt().Asked[0].Caption, QStringLiteral("Export as Pascal unit"));
  EXPECT_EQ(prompt().Asked[0].Prompt, QStringLiteral("Select which files to export as text:"));
  EXPECT_FALSE(QFile::exists(units[0]) || QFile::exists(units[1]));

  // All Files: both units, each opened.
  prompt().RadioAnswers.push_back(1);
  form()->Actions().ActFileExportPas->trigger();
  EXPECT_EQ(form()->WantAll(), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(waitForOpen(units[i])) << desktopCalls().join('|').toStdString();
    same(i == 0 ? QStringLiteral("dialogs.lng") : QStringLiteral("main.lng"), units[i]);
  }
  EXPECT_TRUE(readFile(units[0]).contains("slngFindNotFound"));

  // One tab left: no question, only that file, and both exports ask for the current file next.
  form()->ActivatePage(1);
  form()->ActFileCloseExecute();
  ASSERT_EQ(form()->PageCount(), 1);
  QFile::remove(units[0]);
  prompt().Asked.clear();
  form()->Actions().ActFileExportPas->trigger();
  EXPECT_TRUE(prompt().Asked.empty());
  EXPECT_EQ(form()->WantAll(), 0);
  EXPECT_TRUE(
      QTest::qWaitFor([&]() { return desktopCalls().count(QStringLiteral("xdg-open ") + units[0]) == 2; }, 10000));
  same(QStringLiteral("dialogs.lng"), units[0]);
}

}  // namespace
