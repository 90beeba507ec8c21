#include "support/mail.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "support/sysinfo.h"
#include "support/userprompt.h"
#include "support/version.h"
#include "support/watchedstart.h"

namespace {

// How long xdg-email may take before the compose window counts as open.
constexpr int kMailStartMS = 8000;

// CR LF and lone CR become "\n", as mail clients expect in a mailto body.
QString unixLineEnds(QString AText) {
  AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  AText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return AText;
}

}  // namespace

QString MailFailureText(const QStringList& Attachments) {
  QString text = QStringLiteral("Couldn't open e-mail client via MAPI.");
  QStringList paths;
  for (const QString& file : Attachments) paths.append(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
  if (paths.size() == 1) text += QStringLiteral("\r\rThe file to attach by hand: ") + paths.first();
  if (paths.size() > 1) text += QStringLiteral("\r\rThe files to attach by hand:\r") + paths.join(QLatin1Char('\r'));
  return text;
}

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

void SendMailMapi(const QString& Address, const QString& Subject, const QStringList& Attachments, bool ShowErrors,
                  const QString& Body, TMailTaken OnTaken) {
  const auto taken = [Attachments, ShowErrors, OnTaken](bool ATaken) {
    if (!ATaken && ShowErrors) MessageDialog(MailFailureText(Attachments), mtWarning, btn(mbOK));
    if (OnTaken) OnTaken(ATaken);
  };
  const QString program = MailProgram();
  const auto ended = [taken](const TWatchedEnd& AEnd) { taken(!AEnd.Failed()); };
  if (program.isEmpty() || !StartWatched(program, MailArguments(Address, Subject, Attachments, Body), QDir::homePath(),
                                         kMailStartMS, nullptr, ended, nullptr, nullptr))
    taken(false);
}

QString SupportMailBody(const QString& ProductName) {
  const QString product = ProductName.isEmpty() ? GetProductName() : ProductName;
  return QStringLiteral("Product: ") + ProductTitle(product) + QStringLiteral("\r\nOperating System: ") +
         OsVersionText() + QStringLiteral("\r\nMemory: ") + MemoryText() +
         QStringLiteral("\r\n\r\n<Replace this text with your comment.>");
}

void SendSupportMail(const QString& Address, const QString& ProductName, const QStringList& Attachments,
                     TMailTaken OnTaken) {
  const QString product = ProductName.isEmpty() ? GetProductName() : ProductName;
  SendMailMapi(Address, product, Attachments, true, SupportMailBody(product), std::move(OnTaken));
}
