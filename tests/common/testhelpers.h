#pragma once
// Helpers shared by the test programs: readable QString failures, a prompt
// that records what the core would show, and language file texts.

#include "support/userprompt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Records every message with its kind and buttons and answers with Answer.
class TRecordingPrompt : public IUserPrompt {
public:
  QStringList Messages;
  std::vector<TMsgDlgType> Kinds;
  TMsgDlgButtons LastButtons = 0;
  TModalResult Answer = mrOk;
  TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn) override {
    Messages.append(Msg);
    Kinds.push_back(DlgType);
    LastButtons = Buttons;
    return Answer;
  }
};

// A language file text in the editor's layout; AItems is the LanguageItems
// content (lines without line ends, joined with CR LF).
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
