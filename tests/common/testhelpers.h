#pragma once
// Helpers shared by the test programs: readable QString failures, a prompt
// that records what the core would show, and language file texts.

#include "support/userprompt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Records every question and answers from queues filled by the test: a
// message takes the next of Answers, or Answer when none is queued; a choice,
// text or file question takes the next queued answer and cancels when none is.
class TRecordingPrompt : public IUserPrompt {
public:
  QStringList Messages;
  std::vector<TMsgDlgType> Kinds;
  TMsgDlgButtons LastButtons = 0;
  TModalResult Answer = mrOk;
  std::deque<TModalResult> Answers;
  // Called inside each message, before it is answered (to act while a question is open).
  std::function<void()> DuringMessage;

  // One question as it was asked; Index, Checked and Value as they arrived.
  struct TAsked {
    QString Kind;  // "radio", "check", "input", "open", "save", "folder"
    QString Caption, Prompt;
    QStringList Items;
    QString AllCaption;
    int Index = 0;
    QList<bool> Checked;
    QString Value;  // input text, or the start folder or path of a file question
    int MaxLength = 0;
    QString Filter;
    bool Multi = false;
    QString HelpTopic;
  };
  std::vector<TAsked> Asked;
  std::deque<std::optional<int>> RadioAnswers;
  std::deque<std::optional<QList<bool>>> CheckAnswers;
  std::deque<std::optional<QString>> InputAnswers;
  std::deque<QStringList> FileAnswers;  // "open", "save" and "folder" alike

  TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn) override {
    Messages.append(Msg);
    Kinds.push_back(DlgType);
    LastButtons = Buttons;
    if (DuringMessage) DuringMessage();
    if (Answers.empty()) return Answer;
    TModalResult result = Answers.front();
    Answers.pop_front();
    return result;
  }
  bool SelectRadio(const QString& Caption, const QString& Prompt, const QStringList& Items, int& Index,
                   const QString& HelpTopic) override {
    TAsked& a = record(QStringLiteral("radio"), Caption, Prompt);
    a.Items = Items;
    a.Index = Index;
    a.HelpTopic = HelpTopic;
    return take(RadioAnswers, Index);
  }
  bool SelectCheck(const QString& Caption, const QString& Prompt, const QStringList& Items,
                   const QString& AllCaption, QList<bool>& Checked, const QString& HelpTopic) override {
    TAsked& a = record(QStringLiteral("check"), Caption, Prompt);
    a.Items = Items;
    a.AllCaption = AllCaption;
    a.Checked = Checked;
    a.HelpTopic = HelpTopic;
    return take(CheckAnswers, Checked);
  }
  bool InputText(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength) override {
    TAsked& a = record(QStringLiteral("input"), Caption, Prompt);
    a.Value = Value;
    a.MaxLength = MaxLength;
    return take(InputAnswers, Value);
  }
  QStringList OpenFiles(const QString& Title, const QString& Folder, const QString& Filter, bool Multi) override {
    TAsked& a = record(QStringLiteral("open"), Title, QString());
    a.Value = Folder;
    a.Filter = Filter;
    a.Multi = Multi;
    return nextFiles();
  }
  QString SaveFile(const QString& Title, const QString& InitialPath, const QString& Filter,
                   const QString&) override {
    TAsked& a = record(QStringLiteral("save"), Title, QString());
    a.Value = InitialPath;
    a.Filter = Filter;
    const QStringList files = nextFiles();
    return files.isEmpty() ? QString() : files.first();
  }
  QString SelectFolder(const QString& Title, const QString& Folder) override {
    record(QStringLiteral("folder"), Title, QString()).Value = Folder;
    const QStringList files = nextFiles();
    return files.isEmpty() ? QString() : files.first();
  }

private:
  TAsked& record(const QString& AKind, const QString& ACaption, const QString& APrompt) {
    Asked.emplace_back();
    Asked.back().Kind = AKind;
    Asked.back().Caption = ACaption;
    Asked.back().Prompt = APrompt;
    return Asked.back();
  }
  template <typename T>
  static bool take(std::deque<std::optional<T>>& AQueue, T& AValue) {
    if (AQueue.empty()) return false;
    const bool ok = AQueue.front().has_value();
    if (ok) AValue = *AQueue.front();
    AQueue.pop_front();
    return ok;
  }
  QStringList nextFiles() {
    if (FileAnswers.empty()) return {};
    QStringList files = FileAnswers.front();
    FileAnswers.pop_front();
    return files;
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

// A test with a recording prompt installed for its duration.
class TPromptTest : public ::testing::Test {
protected:
  void SetUp() override { FOld = SetUserPrompt(&Prompt); }
  void TearDown() override { SetUserPrompt(FOld); }
  TRecordingPrompt Prompt;

private:
  IUserPrompt* FOld = nullptr;
};
