// korvex-editor --help and --version: answered without a display (the manual
// page is made from them at build time), every switch of the command line
// named, and the program's version as korvex-lng gives it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "support/version.h"

#ifdef KORVEX_EDITOR_BINARY
namespace {

struct TRun {
  int Exit = -1;
  QString Out, Err;
};

// Runs the editor with AArgs and no display of any kind.
TRun runEditor(const QStringList& AArgs) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(var));
  QProcess editor;
  editor.setProcessEnvironment(env);
  editor.start(QStringLiteral(KORVEX_EDITOR_BINARY), AArgs);
  TRun run;
  if (!editor.waitForFinished(10000)) {
    editor.kill();
    editor.waitForFinished();
    return run;
  }
  run.Exit = editor.exitStatus() == QProcess::NormalExit ? editor.exitCode() : -1;
  run.Out = QString::fromUtf8(editor.readAllStandardOutput());
  run.Err = QString::fromUtf8(editor.readAllStandardError());
  return run;
}

}  // namespace

TEST(EditorUsageTest, HelpNamesEverySwitchWithoutADisplay) {
  const TRun run = runEditor({QStringLiteral("--help")});
  ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.startsWith(QLatin1String("Usage: korvex-editor "))) << run.Out.toStdString();
  for (const char* word : {"-m:i", "-m:m", "-p ", "-f1:PROJECT.tradux", "--help", "--version", "FOLDER"})
    EXPECT_TRUE(run.Out.contains(QLatin1String(word))) << word;
  EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
}

TEST(EditorUsageTest, VersionIsTheProgramsOwn) {
  const TRun run = runEditor({QStringLiteral("--version")});
  ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, QStringLiteral("korvex-editor (%1) %2\n").arg(GetProductName(), VersionText(true)));
}
#endif
