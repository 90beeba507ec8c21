// korvex-editor: the editor's program entry. One copy per user: a second
// start hands over to the running copy and ends.
#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/editorusage.h"
#include "app/mainform.h"
#include "app/runchecker.h"
#include "dialogs/guiprompt.h"
#include "support/apppath.h"
#include "support/cmdline.h"
#include "support/projectchoice.h"
#include "support/userprompt.h"
#include "support/version.h"
#include "zipmail/zipdll.h"

namespace {
// With KORVEX_READY_FILE set, start-up notes its stages in that file
// ("loaded <caption>", then "ready"), so that scripts can wait for them.
void noteStage(const QString& ALine) {
  const QString name = qEnvironmentVariable("KORVEX_READY_FILE");
  QFile file(name);
  if (name.isEmpty() || !file.open(QIODevice::Append | QIODevice::Text)) return;
  file.write((ALine + QLatin1Char('\n')).toUtf8());
}

// Shows an error that reaches the event loop ("File not found!", "Invalid
// ID!") in a message box, as the program's error display, and goes on.
class TEditorApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* AReceiver, QEvent* AEvent) override {
    try {
      return QApplication::notify(AReceiver, AEvent);
    } catch (const std::exception& e) {
      MessageDialog(QString::fromUtf8(e.what()), mtError, btn(mbOK));
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // --help and --version need no display.
  int infoExit = 0;
  if (HandleEditorInfoSwitch(argc, argv, infoExit)) return infoExit;
  TEditorApplication app(argc, argv);
  QApplication::setApplicationName(GetProductName());
  QApplication::setOrganizationName(QStringLiteral("Korvex-Labs"));
  SetApplicationTitle(GetProductName());
  SetAppPath(PackFolder(CmdLineArguments(), QDir::currentPath(), QCoreApplication::applicationDirPath()));

  TRunChecker checker;
  if (checker.IsAlreadyRunning()) {
    checker.ShowPrevinstance();
    return 0;
  }
  // Zipping is bound before the main window exists and released at the end.
  LoadZipDll();
  TMainForm form;
  TGuiPrompt prompt(&form);
  SetUserPrompt(&prompt);
  QObject::connect(&checker, &TRunChecker::RaiseRequested, &form, [&form]() {
    if (form.isMinimized()) form.showNormal();
    form.raise();
    form.activateWindow();
  });
  QObject::connect(&form, &TMainForm::filesLoaded, &form,
                   [&form]() { noteStage(QStringLiteral("loaded ") + form.windowTitle()); });
  QObject::connect(&form, &TMainForm::startupFinished, &form,
                   [](bool AOk) { noteStage(AOk ? QStringLiteral("ready") : QStringLiteral("failed")); });
  form.ShowInitially();
  const int result = QApplication::exec();
  SetUserPrompt(nullptr);
  UnloadZipDll();
  return result;
}
