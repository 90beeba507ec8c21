#pragma once
// The one door through which the core shows a message or asks a question.
// The core never opens a window: the GUI installs its dialogs here, the
// command-line tool keeps the default (stderr), tests install their answers.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : std::uint8_t {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp
};
using TMsgDlgButtons = std::uint32_t;  // bit (1 << TMsgDlgBtn) per button
constexpr TMsgDlgButtons btn(TMsgDlgBtn b) { return TMsgDlgButtons(1) << b; }
constexpr TMsgDlgButtons mbOKCancel = btn(mbOK) | btn(mbCancel);
constexpr TMsgDlgButtons mbYesNo = btn(mbYes) | btn(mbNo);
constexpr TMsgDlgButtons mbYesNoCancel = btn(mbYes) | btn(mbNo) | btn(mbCancel);

// Modal results, numbered as the dialogs return them.
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
  mrYes = 6, mrNo = 7, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

TModalResult ModalResultOf(TMsgDlgBtn button);

// Every modal question of the program: messages, choices, text input and the
// file dialogs. Only MessageDialog must be given; the other questions answer
// as a user who cancels (false or an empty result, the in/out values unchanged),
// so a prompt without a screen never blocks.
class IUserPrompt {
public:
  virtual ~IUserPrompt() = default;
  // Shows Msg and returns the chosen button's modal result. DefaultButton is
  // the button a non-interactive answer takes (mbOK when the set holds it).
  virtual TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType,
                                     TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton) = 0;
  // Single choice. Index arrives within Items; true and the chosen Index on OK.
  virtual bool SelectRadio(const QString& Caption, const QString& Prompt, const QStringList& Items, int& Index,
                           const QString& HelpTopic);
  // Multiple choice. Checked arrives with one flag per item; a non-empty
  // AllCaption adds an entry that checks or clears all. True and the flags on OK.
  virtual bool SelectCheck(const QString& Caption, const QString& Prompt, const QStringList& Items,
                           const QString& AllCaption, QList<bool>& Checked, const QString& HelpTopic);
  // One line of text, at most MaxLength characters (0: unlimited). True and Value on OK.
  virtual bool InputText(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength);
  // Full names of the chosen existing files (at most one unless Multi); empty on Cancel.
  // Filter in Qt's form ("Language files (*.lng);;All files (*)").
  virtual QStringList OpenFiles(const QString& Title, const QString& Folder, const QString& Filter, bool Multi);
  // Full name of the file to write, DefaultSuffix added when the user gave none; empty on Cancel.
  virtual QString SaveFile(const QString& Title, const QString& InitialPath, const QString& Filter,
                           const QString& DefaultSuffix);
  // An existing folder; empty on Cancel.
  virtual QString SelectFolder(const QString& Title, const QString& Folder);
};

// The installed prompt; the default writes every message to stderr and
// answers with the default button.
IUserPrompt& UserPrompt();
// Installs APrompt (not owned); nullptr restores the default. Returns the previous one.
IUserPrompt* SetUserPrompt(IUserPrompt* APrompt);

// True while a question asked through the shortcuts below is open (a modal
// dialog, or a test's prompt answering): whoever wants to ask on its own
// accord, e.g. about a file changed on disk, waits until it is answered.
bool PromptOpen();

// Shortcuts through the installed prompt.
TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton = mbOK);
// A plain message box with an OK button.
void ShowMessage(const QString& Msg);

// Single choice among Items. An Index outside the items preselects the first.
// On OK: Index = the chosen item, true; on Cancel false and Index unchanged.
bool SelectRadioDialog(const QString& Caption, const QString& Prompt, const QStringList& Items, int& Index,
                       const QString& HelpTopic = QString());
// Multiple choice: Checked[i] belongs to Items[i] (missing flags count as
// unchecked, extra ones are ignored). With a non-empty AllCaption an entry
// before the items checks or clears all of them. On OK: Checked holds exactly
// one flag per item, true; on Cancel false and Checked unchanged.
bool SelectCheckDialog(const QString& Caption, const QString& Prompt, const QStringList& Items,
                       const QString& AllCaption, QList<bool>& Checked, const QString& HelpTopic = QString());
// One line of text; MaxLength 0 = unlimited. On OK: Value = the text, true.
bool InputTextDialog(const QString& Caption, const QString& Prompt, QString& Value, int MaxLength = 0);

// Filter in the form "Language files|*.lng|All files|*.*" (pairs of text and
// patterns separated by "|", patterns by ";") or already in Qt's form; the
// result is Qt's form, with "*.*" as "*".
QString QtFileFilter(const QString& AFilter);
// One existing file ("" on Cancel).
QString OpenFileDialog(const QString& Title, const QString& Folder, const QString& Filter);
// Several existing files (empty on Cancel).
QStringList OpenFilesDialog(const QString& Title, const QString& Folder, const QString& Filter);
// The file to write ("" on Cancel).
QString SaveFileDialog(const QString& Title, const QString& InitialPath, const QString& Filter,
                       const QString& DefaultSuffix = QString());
// An existing folder ("" on Cancel).
QString SelectFolderDialog(const QString& Title, const QString& Folder);
