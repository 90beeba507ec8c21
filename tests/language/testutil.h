#pragma once
// Shared helpers of the language tests: a fresh languages manager per test,
// a prompt that records messages, and temporary files.

#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/userprompt.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Records every message and answers with a fixed result.
class TRecordingPrompt : public IUserPrompt {
public:
  QStringList Messages;
  TModalResult Answer = mrOk;
  TModalResult MessageDialog(const QString& Msg, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) override {
    Messages.append(Msg);
    return Answer;
  }
};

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

// A language file text in the editor's layout; AItems is the LanguageItems content
// (lines without line ends, joined with CR LF).
inline QByteArray LngText(const QStringList& AItems, const QString& AUnitID = QStringLiteral("test"),
                          const QString& AVersion = QStringLiteral("02.00"),
                          const QString& ATitle = QStringLiteral("Korvex Language File")) {
  QStringList lines = {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
                       QStringLiteral("<Korvex_XML>"),
                       QStringLiteral("<DocumentProperties>"),
                       QStringLiteral("<Title>%1</Title>").arg(ATitle),
                       QStringLiteral("<Version>%1</Version>").arg(AVersion),
                       QStringLiteral("</DocumentProperties>"),
                       QStringLiteral("<Content>"),
                       QStringLiteral("<LanguageUnits>"),
                       QStringLiteral("<LanguageUnit>"),
                       QStringLiteral("<UnitID>%1</UnitID>").arg(AUnitID),
                       QStringLiteral("<LanguageItems>")};
  lines += AItems;
  lines += QStringList{QStringLiteral("</LanguageItems>"), QStringLiteral("</LanguageUnit>"),
                       QStringLiteral("</LanguageUnits>"), QStringLiteral("</Content>"),
                       QStringLiteral("</Korvex_XML>")};
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}
