#pragma once
// Shared helpers of the language tests: a fresh languages manager per test,
// a prompt that records messages, and temporary files.

#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/userprompt.h"
#include "../common/testhelpers.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

class LanguageTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    SetUserPrompt(&Prompt);
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override {
    SetUserPrompt(nullptr);
    ResetLanguagesManager();
  }

  QString path(const QString& name) const { return Dir.filePath(name); }

  QString writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  }

  static QByteArray readFile(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  TRecordingPrompt Prompt;
  QTemporaryDir Dir;
};
