/*
 * Before each test SetUp fills the folder, then run and lng start a process with it as working
 * directory. path, read and write resolve names against the same folder, so a bare file name means
 * the same file to the test and to the program.
 */
#pragma once
// Fixture of the command-line tests: a copy of the demo project in a
// temporary folder and korvex-lng (or another program) run on it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct TRun {
  int Status = -1;
  QString Out;
  QString Err;
};

class DemoFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    const QDir demo(QStringLiteral(KORVEX_SOURCE_DIR "/examples/demo"));
    // Copies top-level files only; subfolders of the demo are left out.
    for (const QString& f : demo.entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(demo.filePath(f), Dir.filePath(f)));
  }

  TRun run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(Dir.path());
    p.start(program, args);
    // Also false when the program cannot be started. EXPECT records the failure and run still
    // returns.
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
  }
  TRun lng(const QStringList& args) { return run(QStringLiteral(KORVEX_LNG_BINARY), args); }

  QString path(const QString& name) const { return Dir.filePath(name); }
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    // An unopenable file reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QTemporaryDir Dir;
};
