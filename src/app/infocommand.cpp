// Help > Info...: the program information dialog for the application title.

#include <QAction>

#include "app/mainform.h"
#include "dialogs/infodialog.h"
#include "support/version.h"

void TMainForm::ActHelpInfoExecute() { ShowProgramInfo(ApplicationTitle(), false, this); }

void TMainForm::connectInfoCommands() {
  RegisterInfoTexts();
  TMainActions& A = FActions;
  connect(A.ActHelpInfo, &QAction::triggered, this, &TMainForm::ActHelpInfoExecute);
  A.Built += {A.ActHelpInfo};
}
