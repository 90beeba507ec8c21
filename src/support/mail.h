#pragma once
// Preparing an e-mail in the user's own mail client: xdg-email opens its
// compose window with recipient, subject, text and attachments filled in; the
// user edits and sends the message there.

#include <QString>
#include <QStringList>
#include <functional>

// "Couldn't open e-mail client via MAPI.": the one warning of every failure.
// With attachments a line follows that names them with their full paths, so
// that the user can attach them to a message by hand.
QString MailFailureText(const QStringList& Attachments = {});

// Full path of xdg-email on PATH; empty when there is none.
QString MailProgram();
// True when a mail can be prepared (xdg-email is on PATH).
bool MailAvailable();

// The argument list for xdg-email: "--utf8", the subject, the body (line ends
// as "\n"), one "--attach" per file in list order, and the address last when
// one is given.
QStringList MailArguments(const QString& Address, const QString& Subject, const QStringList& Attachments,
                          const QString& Body);

// Called once when the mail client has taken a message (true) or cannot (false).
using TMailTaken = std::function<void(bool Taken)>;

// Hands a message for Address (none when empty) with Subject, Body and
// Attachments (full paths) to the mail client's compose window, without
// waiting for it: xdg-email runs on its own and OnTaken hears, on this thread,
// how it went. Taken: xdg-email ended with 0, or is still busy after a few
// seconds (a mail client it started and waits for). Not taken: xdg-email is
// missing, cannot start or reports a failure; with ShowErrors the warning
// (MailFailureText of the attachments) is shown first. When xdg-email cannot
// be started at all, OnTaken runs before this returns.
void SendMailMapi(const QString& Address, const QString& Subject, const QStringList& Attachments, bool ShowErrors,
                  const QString& Body, TMailTaken OnTaken = nullptr);

// The body of a support request: the product with its release, the operating
// system and the memory of this machine, and a line for the user's comment.
QString SupportMailBody(const QString& ProductName);
// A support request to Address about ProductName (the program's product name
// when empty): that name as subject, SupportMailBody as text, handed over as
// SendMailMapi does, with the warning shown when no mail client takes it.
void SendSupportMail(const QString& Address, const QString& ProductName, const QStringList& Attachments,
                     TMailTaken OnTaken = nullptr);
