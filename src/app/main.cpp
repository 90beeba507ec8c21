// korvex-editor: the editor's program entry. One copy per user: a second
// start hands over to the running copy and ends.
#include "app/mainform.h"
#include "app/runchecker.h"
#include "support/apppath.h"
#include "support/cmdline.h"
#include "support/projectchoice.h"
#include "support/version.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(GetProductName());
  QApplication::setOrganizationName(QStringLiteral("Korvex-Labs"));
  SetApplicationTitle(GetProductName());
  SetAppPath(PackFolder(CmdLineArguments(), QDir::currentPath(), QCoreApplication::applicationDirPath()));

  TRunChecker checker;
  if (checker.IsAlreadyRunning()) {
    checker.ShowPrevinstance();
    return 0;
  }
  TMainForm form;
  QObject::connect(&checker, &TRunChecker::RaiseRequested, &form, [&form]() {
    if (form.isMinimized()) form.showNormal();
    form.raise();
    form.activateWindow();
  });
  form.showMaximized();
  return QApplication::exec();
}
