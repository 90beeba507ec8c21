#pragma once
// The one door through which the core shows a message or asks a question.
// The core never opens a window: the GUI installs its dialogs here, the
// command-line tool keeps the default (stderr), tests install their answers.

#include <QString>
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

// A message or question: text, kind and buttons; the answer is a modal result.
class IUserPrompt {
public:
  virtual ~IUserPrompt() = default;
  // Shows Msg and returns the chosen button's modal result. DefaultButton is
  // the button a non-interactive answer takes (mbOK when the set holds it).
  virtual TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType,
                                     TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton) = 0;
};

// The installed prompt; the default writes every message to stderr and
// answers with the default button.
IUserPrompt& UserPrompt();
// Installs APrompt (not owned); nullptr restores the default. Returns the previous one.
IUserPrompt* SetUserPrompt(IUserPrompt* APrompt);

// Shortcuts through the installed prompt.
TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton = mbOK);
// A plain message box with an OK button.
void ShowMessage(const QString& Msg);
