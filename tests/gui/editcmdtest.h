#pragma once
// The fixture of the editing-command tests: the demo project in a scratch
// folder, and stand-ins for the desktop's xdg-mime and xdg-open first on PATH.
// The stand-ins are real programs: xdg-mime names a spreadsheet program for
// every type, and both write their arguments to a log, so a test sees what
// the editor asked the desktop to open without anything opening.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "../common/testhelpers.h"
#include "app/tablanguage.h"
#include "demoproject.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"

class EditCommandsFixture : public ::testing::Test {
protected:
  std::unique_ptr<TDemoProject> Demo = std::make_unique<TDemoProject>();
  QTemporaryDir Tools;

  void SetUp() override {
    ASSERT_TRUE(Demo->Prepare());
    ASSERT_TRUE(Tools.isValid());
    writeTool(QStringLiteral("xdg-mime"), "echo fakecalc.desktop\n");
    writeTool(QStringLiteral("xdg-open"), "");
    FOldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(Tools.path()) + ':' + FOldPath);
  }
  void TearDown() override {
    Demo.reset();
    qputenv("PATH", FOldPath);
  }

  TMainForm* form() const { return Demo->Form.get(); }
  TRecordingPrompt& prompt() const { return Demo->Prompt; }
  QString path(const QString& AName) const { return Demo->Path(AName); }

  // A fresh copy of the demo project (after a case that changed its files).
  void renewDemo() {
    Demo = std::make_unique<TDemoProject>();
    ASSERT_TRUE(Demo->Prepare());
  }
  void write(const QString& AName, const QByteArray& AText) const {
    QFile file(path(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
  }
  static QByteArray readFile(const QString& APath) {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // demo.tradux listing AFiles, with the demo's valid languages.
  void writeProject(const QStringList& AFiles) const {
    QByteArray text = "[Project]\r\nProjectName=Korvex Demo\r\n[Autoload]\r\n";
    for (int i = 0; i < AFiles.size(); ++i) text += QStringLiteral("%1=%2\r\n").arg(i + 1).arg(AFiles[i]).toUtf8();
    text += "[Options]\r\nValidLanguagesEdit=ENU,DEU,FRA,ITA,ESP,NLD,JPN\r\nVersion=2.00\r\n";
    write(QStringLiteral("demo.tradux"), text);
  }
  // Starts the editor with AArgs, showing ENU, DEU and FRA.
  bool start(const QStringList& AArgs = {}) {
    prompt().CheckAnswers.push_back(QList<bool>{true, true});
    return Demo->Start(AArgs);
  }
  // The window active and the grid of the active tab focused, as a user who clicked into it.
  void focusGrid() const {
    QApplication::setActiveWindow(form());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
    form()->GetGrid()->setFocus();
    ASSERT_TRUE(form()->GetGrid()->hasFocus());
  }

  // The file as saved: item names, languages, captions.
  std::unique_ptr<TLanguage> load(const QString& AName) const {
    auto lng = std::make_unique<TLanguage>();
    EXPECT_TRUE(lng->LoadFromFile(path(AName))) << AName.toStdString();
    return lng;
  }
  static QStringList itemNames(const TLanguage& ALng) {
    QStringList names;
    for (int i = 0; i < ALng.ItemCount(); ++i) names.append(ALng.Item(i)->Name());
    return names;
  }

  // What the stand-ins were asked, one line per call ("xdg-open /path/file").
  QStringList desktopCalls() const {
    return QString::fromUtf8(readFile(logPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Waits until xdg-open was asked to open AFile.
  bool waitForOpen(const QString& AFile) const {
    const QString line = QStringLiteral("xdg-open ") + AFile;
    return QTest::qWaitFor([&]() { return desktopCalls().contains(line); }, 10000);
  }

  // Runs korvex-lng with AArgs; its exit code.
  static int runCli(const QStringList& AArgs) {
    QProcess cli;
    cli.start(QStringLiteral(KORVEX_LNG_BINARY), AArgs);
    if (!cli.waitForFinished(60000)) return -1;
    return cli.exitCode();
  }

  // A language file with read errors: reading stops at the second ENU of A.B.
  static QByteArray readInPartFile() {
    return LngText({QStringLiteral("<Item Name=\"A.A\"><Values><Val Lng=\"ENU\" Cap=\"One\"/>"
                                   "<Val Lng=\"DEU\" Cap=\"Eins\"/></Values></Item>"),
                    QStringLiteral("<Item Name=\"A.B\"><Values><Val Lng=\"ENU\" Cap=\"1\"/>"
                                   "<Val Lng=\"ENU\" Cap=\"2\"/></Values></Item>"),
                    QStringLiteral("<Item Name=\"A.C\"><Values><Val Lng=\"ENU\" Cap=\"3\"/></Values></Item>")},
                   QStringLiteral("dup"));
  }

  // A stand-in AName first on PATH: it logs its call, then runs ABody.
  void writeTool(const QString& AName, const QByteArray& ABody) {
    QFile file(QDir(Tools.path()).filePath(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf '%s %s\\n' " + AName.toUtf8() + " \"$*\" >> '" + QFile::encodeName(logPath()) +
               "'\n" + ABody);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                        QFile::ReadOther | QFile::ExeOther);
  }

private:
  QString logPath() const { return QDir(Tools.path()).filePath(QStringLiteral("calls.log")); }
  QByteArray FOldPath;
};
