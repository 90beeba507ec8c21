#pragma once
// A copy of the demo project in a scratch folder as the program's folder, a
// prompt that answers every question as the test queues it, and the editor
// started on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "../common/testhelpers.h"
#include "app/mainform.h"
#include "language/languagesmanager.h"
#include "support/apppath.h"
#include "support/cmdline.h"
#include "support/recoverystore.h"

class TDemoProject {
public:
  QTemporaryDir Dir;
  TRecordingPrompt Prompt;
  std::unique_ptr<TMainForm> Form;

  // Copies the demo files; false when that fails.
  bool Prepare() {
    if (!Dir.isValid()) return false;
    QStandardPaths::setTestModeEnabled(true);
    ResetLanguagesManager();
    const QDir demo(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo"));
    for (const QString& name : demo.entryList(QDir::Files))
      if (!QFile::copy(demo.filePath(name), Path(name))) return false;
    SetAppPath(Dir.path());
    // Recovery files of this run only: none of another test is offered here.
    SetRecoveryFolder(Path(QStringLiteral("state/recovery")));
    SetUserPrompt(&Prompt);
    return true;
  }
  ~TDemoProject() {
    Form.reset();
    SetUserPrompt(nullptr);
    ResetCmdLineArguments();
    SetAppPath(QString());
    SetRecoveryFolder(QString());
    ResetLanguagesManager();
  }
  QString Path(const QString& AName) const { return QDir(Dir.path()).filePath(AName); }
  // Starts the editor on demo.tradux with AArgs before it, in a window of
  // 1280 by 800; true when its start-up ended with files open.
  bool Start(const QStringList& AArgs = {}) {
    SetCmdLineArguments(AArgs + QStringList{Path(QStringLiteral("demo.tradux"))});
    Form = std::make_unique<TMainForm>();
    QSignalSpy done(Form.get(), &TMainForm::startupFinished);
    Form->resize(1280, 800);
    Form->show();
    return done.wait(20000) && done.first().first().toBool();
  }
  // Starts with DEU and FRA shown besides ENU and waits until the window is
  // active; true when both happened.
  bool StartActive() {
    Prompt.CheckAnswers.push_back(QList<bool>{true, true});
    if (!Start()) return false;
    QApplication::setActiveWindow(Form.get());
    return QTest::qWaitForWindowActive(Form.get());
  }
};

// A test on the demo project that works the editor with the keyboard: keys go
// to whatever has the focus, as the keyboard would send them.
class TDemoKeyboardTest : public ::testing::Test {
protected:
  TDemoProject Demo;
  void SetUp() override { ASSERT_TRUE(Demo.Prepare()); }

  void key(Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, AKey, AMods);
  }
  // Each character to the widget that has the focus then (the first may open the editor).
  void type(const QString& AText) {
    for (const QChar c : AText) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClicks(focus, QString(c));
    }
  }
};
