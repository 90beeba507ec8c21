#pragma once
// Shared helpers of the language tests: a fresh languages manager per test,
// a prompt that records messages, and temporary files.

#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/userprompt.h"
#include "../common/testhelpers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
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

  // The language files the project keeps: the demo project's and those of
  // the language file fuzzer (seeds and the inputs it found).
  static QStringList knownLanguageFiles() {
    QStringList files;
    for (const char* folder :
         {"examples/demo", "tests/fuzz/seeds/fuzz_langfile", "tests/fuzz/regressions/fuzz_langfile"}) {
      const QDir dir(QStringLiteral(KORVEX_SOURCE_DIR "/") + QLatin1String(folder));
      for (const QString& name : dir.entryList({QStringLiteral("*.lng")}, QDir::Files)) files << dir.filePath(name);
    }
    return files;
  }

  // A generated corpus file of 2,000 items in 10 languages (the benchmarks'
  // generator) in the test's folder; empty when the generator failed.
  QString generatedCorpus() const {
    QProcess corpus;
    corpus.start(QStringLiteral("python3"),
                 {QStringLiteral(KORVEX_SOURCE_DIR "/bench/gen_corpus.py"), QStringLiteral("--items"),
                  QStringLiteral("2000"), QStringLiteral("--languages"), QStringLiteral("10"),
                  QStringLiteral("--out"), path(QStringLiteral("s"))});
    const bool ok = corpus.waitForFinished(120000) && corpus.exitCode() == 0;
    EXPECT_TRUE(ok) << corpus.readAllStandardError().constData();
    return ok ? path(QStringLiteral("s/corpus01.lng")) : QString();
  }

  TRecordingPrompt Prompt;
  QTemporaryDir Dir;
};
