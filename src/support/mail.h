#pragma once
// Preparing an e-mail in the user's own mail client: xdg-email opens its
// compose window with recipient, subject, text and attachments filled in; the
// user edits and sends the message there.

#include <QString>
#include <QStringList>

// "Couldn't open e-mail client via MAPI.": the one warning of every failure.
QString MailFailureText();

// Full path of xdg-email on PATH; empty when there is none.
QString MailProgram();
// True when a mail can be prepared (xdg-email is on PATH).
bool MailAvailable();

// The argument list for xdg-email: "--utf8", the subject, the body (line ends
// as "\n"), one "--attach" per file in list order, and the address last when
// one is given.
QStringList MailArguments(const QString& Address, const QString& Subject, const QStringList& Attachments,
                          const QString& Body);

// Opens the compose window of the mail client for Address (none when empty)
// with Subject, Body and Attachments (full paths). True when the message went
// to the mail client; false when xdg-email is missing, cannot start or reports
// a failure, with the warning shown when ShowErrors is set. xdg-email that is
// still busy after a few seconds (a mail client it started and waits for)
// counts as success and runs on.
bool SendMailMapi(const QString& Address, const QString& Subject, const QStringList& Attachments, bool ShowErrors,
                  const QString& Body);

// The body of a support request: the product with its release, the operating
// system and the memory of this machine, and a line for the user's comment.
QString SupportMailBody(const QString& ProductName);
// A support request to Address about ProductName (the program's product name
// when empty): that name as subject, SupportMailBody as text, with the
// warning shown when the mail client cannot be reached.
bool SendSupportMail(const QString& Address, const QString& ProductName, const QStringList& Attachments);
