/*
 * Gives the spelling tests a fixture that skips them when no German dictionary is installed,
 * builds spellers over the system's dictionaries and a temporary folder, and writes files there.
 * Two spellers made in one test share that folder, so the second can read what the first one
 * saved.
 */
#pragma once
// Real Hunspell dictionaries of the system and a personal folder of the test's own.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "spelling/hunspellchecker.h"
#include "spelling/spelling.h"

const QString kSystemDictionaries = QStringLiteral("/usr/share/hunspell");

class SpellingTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    if (FindDictionary(QStringLiteral("DEU"), {kSystemDictionaries}).isEmpty())
      GTEST_SKIP() << "hunspell-de-de is not installed (scripts/deps installs it)";
  }
  std::unique_ptr<TSpelling> spelling() {
    return std::make_unique<TSpelling>(HunspellCheckerFactory({kSystemDictionaries}), Dir.path());
  }
  // The parent folders are made first, because QFile::open creates the file but no folder.
  void writeFile(const QString& APath, const QByteArray& ABytes) {
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
  }

  QTemporaryDir Dir;
};
