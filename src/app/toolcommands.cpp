// The Tools and Help commands of the main window: the test run of the
// application whose language files the projects list (plain and in setup
// mode), the character map, the manual, the mail to the author, the update
// page.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>

#include "app/grabberwindow.h"
#include "app/mainform.h"
#include "app/recovery.h"
#include "app/tablanguage.h"
#include "grid/stringgridlng.h"
#include "grid/view/lnggridview.h"
#include "language/languagesmanager.h"
#include "support/apppath.h"
#include "support/mail.h"
#include "support/projectchoice.h"
#include "support/settings.h"
#include "support/shell.h"
#include "support/testrun.h"
#include "support/userprompt.h"
#include "support/version.h"

namespace {

void showError(const QString& AText) { MessageDialog(AText, mtError, btn(mbOK)); }

// The folders the installed manual may be in, beside and below the program.
QStringList manualDocFolders() {
  const QDir bin(QCoreApplication::applicationDirPath());
  return {bin.absolutePath(), bin.absoluteFilePath(QStringLiteral("../share/doc/korvex-editor"))};
}

}  // namespace

QString TMainForm::SupportAddress() {
  return ReadAppStringDef(QString(), QStringLiteral("SupportAddress"), QStringLiteral("support@korvex-labs.example"));
}

QString TMainForm::UpdatePageAddress() {
  return ReadAppStringDef(QString(), QStringLiteral("UpdatePage"), MakerWebAddress());
}

void TMainForm::ActToolsExeExecute(QAction* AItem, bool ASetup) {
  commitEditors();
  VerifyGrids(false);
  const int index = AItem ? AItem->data().toInt() : -1;
  if (index < 0 || index >= FProjects.size()) return;
  const TProjectRec& rec = FProjects.at(index);
  RunTestProgram(rec.TestExe, ASetup ? rec.TestSetupParam : QString());
}

bool TMainForm::RunTestProgram(const QString& AExe, const QString& ASetupParam) {
  FRecovery->WriteChanged();  // the test program may take the machine down with it
  QList<TTabLanguage*> changed;
  commitEditors();  // text typed into a cell counts as a change
  for (int i = 0; i < PageCount(); ++i)
    if (GetGrid(i)->Grid().Modified() && !GetTab(i)->ReadOnly()) changed.append(GetTab(i));
  if (!changed.isEmpty()) {
    const TModalResult answer = MessageDialog(
        QStringLiteral("Language files have been changed. Do you want to save the languages files first.?"),
        mtConfirmation, mbYesNoCancel, mbYes);
    if (answer == mrCancel) return false;
    if (answer == mrYes) {
      for (TTabLanguage* tab : changed)
        if (!tab->SaveItems()) return false;  // the tab named the file and the reason
    }
    UpdateActionStates();
  }
  if (GrabberRunning()) SendDdeMacro(QFileInfo(AExe).completeBaseName(), QStringLiteral("[quit]"));
  try {
    LanguagesManager().WriteValidLanguages(QString(), QString());
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
  }
  TTestCommand command;
  QString error;
  // A program that ends right away with an error (a missing library, a wrong
  // setup text) would otherwise go unnoticed: the editor does not wait for it.
  // One that ends at once with exit code 0 did what it was asked.
  const auto checked = [this, AExe](const TWatchedEnd& AEnd) {
    if (AEnd.Failed()) showError(TestEndedText(AExe, AEnd));
    emit testProgramChecked(AExe);
  };
  if (!BuildTestCommand(AExe, ASetupParam, QStandardPaths::findExecutable(QStringLiteral("wine")), command, &error) ||
      !StartTestCommand(command, kTestStartWatchMs, this, checked, nullptr, &error)) {
    showError(error);
    return false;
  }
  return true;
}

void TMainForm::ActToolsCharMapExecute() {
  const QString program = CharMapProgram();
  ShellOpen(program.isEmpty() ? QStringLiteral("charmap.exe") : program);
}

void TMainForm::ActHelpContentsExecute() {
  const QString manual = ManualPath(AppPath(), manualDocFolders());
  if (!DefaultProgramFor(QStringLiteral(".pdf")).isEmpty() && QFileInfo::exists(manual)) {
    ShellOpen(manual);
    return;
  }
  showError(QStringLiteral("Acrobat Reader required to view ") + QDir::toNativeSeparators(manual));
}

void TMainForm::ActHelpContactExecute() {
  SendSupportMail(SupportAddress(), GetProductName(), {}, busyUntilMailTaken());
}

// Whether a page opens shows only when the opener ends: a desktop without a
// browser ends it with an error, which is told without holding up the window.
void TMainForm::ActHelpUpdateExecute() { OpenAddressWatched(UpdatePageAddress(), this); }

void TMainForm::connectToolCommands() {
  TMainActions& A = FActions;
  connect(A.MenuTest, &QMenu::triggered, this, [this](QAction* AItem) { ActToolsExeExecute(AItem, false); });
  connect(A.MenuTestSetup, &QMenu::triggered, this, [this](QAction* AItem) { ActToolsExeExecute(AItem, true); });
  connect(A.ActToolsCharMap, &QAction::triggered, this, &TMainForm::ActToolsCharMapExecute);
  connect(A.ActHelpContents, &QAction::triggered, this, &TMainForm::ActHelpContentsExecute);
  connect(A.ActHelpContact, &QAction::triggered, this, &TMainForm::ActHelpContactExecute);
  connect(A.ActHelpUpdate, &QAction::triggered, this, &TMainForm::ActHelpUpdateExecute);
  A.Built +=
      {A.ActToolsExe, A.ActToolsExeSetup, A.ActToolsCharMap, A.ActHelpContents, A.ActHelpContact, A.ActHelpUpdate};
}
