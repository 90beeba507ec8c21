#include "support/userprompt.h"

#include <cstdio>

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

namespace {

class TStderrPrompt final : public IUserPrompt {
public:
  TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                             TMsgDlgBtn DefaultButton) override {
    static const char* const kinds[] = {"Warning: ", "Error: ", "", "", ""};
    QString text = Msg;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s%s\n", kinds[DlgType], text.toLocal8Bit().constData());
    if (Buttons & btn(DefaultButton)) return ModalResultOf(DefaultButton);
    for (int b = mbYes; b <= mbYesToAll; ++b)
      if (Buttons & btn(TMsgDlgBtn(b))) return ModalResultOf(TMsgDlgBtn(b));
    return mrOk;
  }
};

TStderrPrompt gStderrPrompt;
IUserPrompt* gPrompt = &gStderrPrompt;

}  // namespace

IUserPrompt& UserPrompt() { return *gPrompt; }

IUserPrompt* SetUserPrompt(IUserPrompt* APrompt) {
  IUserPrompt* old = gPrompt;
  gPrompt = APrompt ? APrompt : &gStderrPrompt;
  return old == &gStderrPrompt ? nullptr : old;
}

TModalResult MessageDialog(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton) {
  return gPrompt->MessageDialog(Msg, DlgType, Buttons, DefaultButton);
}

void ShowMessage(const QString& Msg) { gPrompt->MessageDialog(Msg, mtCustom, btn(mbOK), mbOK); }
