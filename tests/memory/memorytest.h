#pragma once
// Fixture of the memory tests: a memory file in a temporary folder and small
// language files built in code.

#include "language/language.h"
#include "language/languagesmanager.h"
#include "memory/memorystore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class MemoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override { ResetLanguagesManager(); }

  QString path(const QString& AName) const { return Dir.filePath(AName); }

  std::unique_ptr<TMemoryStore> open(const QString& AName = QStringLiteral("memory.sqlite")) {
    QString error;
    auto store = OpenMemoryStore(path(AName), error);
    EXPECT_TRUE(store) << error.toStdString();
    return store;
  }

  static TMemoryPair pair(const char* ASource, const char* ALanguage, const char* ATranslation,
                          const char* AItem = "Item", qint64 ATime = 1000) {
    return {QString::fromUtf8(ASource), QString::fromUtf8(ALanguage), QString::fromUtf8(ATranslation),
            QStringLiteral("unit"), QString::fromUtf8(AItem), ATime, 1};
  }

  // A file with ENU and DEU; each row: item name, English, German, whether
  // the German is confirmed.
  struct TRow {
    const char* Name;
    const char* English;
    const char* German;
    bool Confirmed;
  };
  static std::unique_ptr<TLanguage> file(std::initializer_list<TRow> ARows, const char* AUnit = "main") {
    auto l = std::make_unique<TLanguage>(QString::fromUtf8(AUnit));
    l->AddLanguage(QStringLiteral("ENU"));
    l->AddLanguage(QStringLiteral("DEU"));
    for (const TRow& r : ARows) {
      TLangItem* item = l->Add(QString::fromUtf8(r.Name), false);
      item->SetCaption(QStringLiteral("ENU"), QString::fromUtf8(r.English));
      if (r.German) {
        item->SetCaption(QStringLiteral("DEU"), QString::fromUtf8(r.German));
        if (!r.Confirmed) item->SetCaptionConfirmed(QStringLiteral("DEU"), false);
      } else {
        // A new English text leaves the (missing) German behind its counter.
        item->SetCaption(QStringLiteral("ENU"), QString::fromUtf8(r.English));
      }
    }
    return l;
  }

  QTemporaryDir Dir;
};
