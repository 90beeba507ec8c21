/*
 * Passes questions to one replaceable prompt and guards what goes in and comes back. The shortcut
 * functions work on local copies of in/out values, count the question as open while the prompt
 * runs, and write the caller's variables only after a confirmed answer. Two globals carry the
 * state: gPrompt, which falls back to a stderr prompt and so is not null, and gOpenQuestions,
 * which PromptOpen reads. File dialogs also have their filter converted to Qt's form on the way.
 */
#include "support/userprompt.h"

#include <cstdio>

// Help has no result of its own and gives mrNone, as does a value outside the enumeration.
TModalResult ModalResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
  }
  return mrNone;
}

// The base answers leave their reference parameters unnamed and untouched, which keeps the
// caller's values as they were.
bool IUserPrompt::SelectRadio(const QString&, const QString&, const QStringList&, int&, const QString&) {
  return false;
}

bool IUserPrompt::SelectCheck(const QString&, const QString&, const QStringList&, const QString&, QList<bool>&,
                              const QString&) {
  return false;
}

bool IUserPrompt::InputText(const QString&, const QString&, QString&, int) { return false; }

QStringList IUserPrompt::OpenFiles(const QString&, const QString&, const QString&, bool) { return {}; }

QString IUserPrompt::SaveFile(const QString&, const QString&, const QString&, const QString&) { return {}; }

QString IUserPrompt::SelectFolder(const QString&, const QString&) { return {}; }

namespace {

class TStderrPrompt final : public IUserPrompt {
public:
  TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                             TMsgDlgBtn DefaultButton) override {
    // Indexed by TMsgDlgType, so the entries must follow the order of that enumeration, and a new
    // type needs an entry here.
    static const char* const kinds[] = {"Warning: ", "Error: ", "", "", ""};
    QString text = Msg;
    // The pair must be replaced first; otherwise "\r\n" would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s%s\n", kinds[DlgType], text.toLocal8Bit().constData());
    // The default counts only when it is among Buttons. Otherwise the first offered button in
    // enumeration order answers: mbYesNo with default mbOK gives mrYes. The loop stops before
    // mbHelp, so a set with Help alone, or an empty one, gives mrOk.
    if (Buttons & btn(DefaultButton)) return ModalResultOf(DefaultButton);
    for (int b = mbYes; b <= mbYesToAll; ++b)
      if (Buttons & btn(TMsgDlgBtn(b))) return ModalResultOf(TMsgDlgBtn(b));
    return mrOk;
  }
};

TStderrPrompt gStderrPrompt;
IUserPrompt* gPrompt = &gStderrPrompt;
int gOpenQuestions = 0;

// Counts a question from its start to its answer.
struct TQuestionOpen {
  // A counter instead of a flag, so that the end of a nested question does not hide the outer one.
  // The destructor lowers it on every way out, including an exception.
  TQuestionOpen() { ++gOpenQuestions; }
  ~TQuestionOpen() { --gOpenQuestions; }
  // A copy would lower the count in its destructor without having raised it.
  TQuestionOpen(const TQuestionOpen&) = delete;
  TQuestionOpen& operator=(const TQuestionOpen&) = delete;
};

}  // namespace

// Questions asked directly on this reference are not counted by PromptOpen.
IUserPrompt& UserPrompt() { return *gPrompt; }

bool PromptOpen() { return gOpenQuestions > 0; }

IUserPrompt* SetUserPrompt(IUserPrompt* APrompt) {
  IUserPrompt* old = gPrompt;
  gPrompt = APrompt ? APrompt : &gStderrPrompt;
  // The default is reported as nullptr, so a caller can hand the result straight back to
  // SetUserPrompt to undo its change.
  return old == &gStderrPrompt ? nullptr : old;
}

TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton) {
  // The guard needs a name: an unnamed temporary would be destroyed before the prompt is called.
  const TQuestionOpen open;
  return gPrompt->MessageDialog(Msg, DlgType, Buttons, DefaultButton);
}

void ShowMessage(const QString& Msg) {
  const TQuestionOpen open;
  gPrompt->MessageDialog(Msg, mtCustom, btn(mbOK), mbOK);
}

bool SelectRadioDialog(const QString& Caption, const QString& Prompt, const QStringList& Items, int& Index,
                       const QString& HelpTopic) {
  if (Items.isEmpty()) return false;
  // The prompt gets a copy, so a cancelled choice cannot alter Index. With three items, an Index
  // of 7 arrives as 0.
  int index = Index >= 0 && Index < Items.size() ? Index : 0;
  const TQuestionOpen open;
  if (!gPrompt->SelectRadio(Caption, Prompt, Items, index, HelpTopic)) return false;
  // A prompt that answers outside the items gives the first, as an unchecked group does.
  Index = index >= 0 && index < Items.size() ? index : 0;
  return true;
}

bool SelectCheckDialog(const QString& Caption, const QString& Prompt, const QStringList& Items,
                       const QString& AllCaption, QList<bool>& Checked, const QString& HelpTopic) {
  QList<bool> checked = Checked;
  // Brings the flags to one per item: {true} for three items becomes {true, false, false}.
  checked.resize(Items.size(), false);
  const TQuestionOpen open;
  if (!gPrompt->SelectCheck(Caption, Prompt, Items, AllCaption, checked, HelpTopic)) return false;
  // Repeated because the prompt had the list by reference and may have changed its length.
  checked.resize(Items.size(), false);
  Checked = checked;
  return true;
}

bool InputTextDialog(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength) {
  QString value = Value;
  if (MaxLength > 0) value.truncate(MaxLength);
  const TQuestionOpen open;
  if (!gPrompt->InputText(Caption, Prompt, value, MaxLength)) return false;
  // The limit is applied again, since a prompt may return more than MaxLength characters.
  if (MaxLength > 0) value.truncate(MaxLength);
  Value = value;
  return true;
}

// Walks the parts in pairs of text and patterns: "Data (*.a)|*.a;*.b|All files|*.*" becomes "Data
// (*.a *.b);;All files (*)".
QString QtFileFilter(const QString& AFilter) {
  if (!AFilter.contains(QLatin1Char('|'))) return AFilter;
  const QStringList parts = AFilter.split(QLatin1Char('|'));
  QStringList filters;
  // A last text without patterns is dropped, since i + 1 must still be a valid index.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    }
    QString text = parts[i].trimmed();
    // A text that already names its patterns keeps them once.
    const int open = text.lastIndexOf(QLatin1Char('('));
    // Greater than 0 rather than 0 or more, so that a text that is nothing but a parenthesis is
    // not cut down to an empty name.
    if (open > 0 && text.endsWith(QLatin1Char(')'))) text = text.left(open).trimmed();
    // Both values go into one arg call, so a "%2" inside the text is not taken for a placeholder.
    filters.append(QStringLiteral("%1 (%2)").arg(text, patterns.join(QLatin1Char(' '))));
  }
  return filters.join(QStringLiteral(";;"));
}

QString OpenFileDialog(const QString& Title, const QString& Folder, const QString& Filter) {
  const TQuestionOpen open;
  const QStringList files = gPrompt->OpenFiles(Title, Folder, QtFileFilter(Filter), false);
  // Takes the first name even if a prompt returns several despite Multi being false.
  return files.isEmpty() ? QString() : files.first();
}

QStringList OpenFilesDialog(const QString& Title, const QString& Folder, const QString& Filter) {
  const TQuestionOpen open;
  return gPrompt->OpenFiles(Title, Folder, QtFileFilter(Filter), true);
}

QString SaveFileDialog(const QString& Title, const QString& InitialPath, const QString& Filter,
                       const QString& DefaultSuffix) {
  const TQuestionOpen open;
  return gPrompt->SaveFile(Title, InitialPath, QtFileFilter(Filter), DefaultSuffix);
}

QString SelectFolderDialog(const QString& Title, const QString& Folder) {
  const TQuestionOpen open;
  return gPrompt->SelectFolder(Title, Folder);
}
