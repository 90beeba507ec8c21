#include "support/mail.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>

#include "support/sysinfo.h"
#include "support/userprompt.h"
#include "support/version.h"

namespace {

// How long xdg-email may take before the compose window counts as open.
constexpr int kMailStartMS = 8000;

// CR LF and lone CR become "\n", as mail clients expect in a mailto body.
QString unixLineEnds(QString AText) {
  AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  AText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return AText;
}

// Waits until AProcess ends or AMilliseconds pass. Windows keep painting and
// timers keep running meanwhile; the user's input waits until this returns.
void waitWhileRunning(QProcess* AProcess, int AMilliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (AProcess->state() != QProcess::NotRunning && clock.elapsed() < AMilliseconds) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    AProcess->waitForFinished(30);
  }
}

// Runs xdg-email; true when it ended with 0 or is still busy after kMailStartMS.
bool runMailProgram(const QString& AProgram, const QStringList& AArguments) {
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start(AProgram, AArguments);
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  waitWhileRunning(process, kMailStartMS);
  if (process->state() != QProcess::NotRunning) {
    // The mail client runs on; the process object goes once it ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
  }
  const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  delete process;
  return ok;
}

}  // namespace

QString MailFailureText() { return QStringLiteral("Couldn't open e-mail client via MAPI."); }

QString MailProgram() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }

bool MailAvailable() { return !MailProgram().isEmpty(); }

QStringList MailArguments(const QString& Address, const QString& Subject, const QStringList& Attachments,
                          const QString& Body) {
  QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), Subject, QStringLiteral("--body"),
                   unixLineEnds(Body)};
  for (const QString& file : Attachments) args << QStringLiteral("--attach") << file;
  if (!Address.isEmpty()) args << Address;
  return args;
}

bool SendMailMapi(const QString& Address, const QString& Subject, const QStringList& Attachments, bool ShowErrors,
                  const QString& Body) {
  const QString program = MailProgram();
  const bool ok = !program.isEmpty() && runMailProgram(program, MailArguments(Address, Subject, Attachments, Body));
  if (!ok && ShowErrors) MessageDialog(MailFailureText(), mtWarning, btn(mbOK));
  return ok;
}

QString SupportMailBody(const QString& ProductName) {
  const QString product = ProductName.isEmpty() ? GetProductName() : ProductName;
  return QStringLiteral("Product: ") + ProductTitle(product) + QStringLiteral("\r\nOperating System: ") +
         OsVersionText() + QStringLiteral("\r\nMemory: ") + MemoryText() +
         QStringLiteral("\r\n\r\n<Replace this text with your comment.>");
}

bool SendSupportMail(const QString& Address, const QString& ProductName, const QStringList& Attachments) {
  const QString product = ProductName.isEmpty() ? GetProductName() : ProductName;
  return SendMailMapi(Address, product, Attachments, true, SupportMailBody(product));
}
