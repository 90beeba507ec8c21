#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "../common/mailstandin.h"
#include "../common/testhelpers.h"
#include "support/mail.h"

namespace {

class MailTest : public ::testing::Test {
protected:
  TRecordingPrompt Prompt;
  std::unique_ptr<QCoreApplication> App;
  void SetUp() override {
    SetUserPrompt(&Prompt);
    // The hand-over reports through the event loop.
    static int argc = 1;
    static char name[] = "test_support";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) App = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override {
    SetUserPrompt(nullptr);
    App.reset();
  }
  // Hands the message over and runs the event loop until the mail client took
  // it or refused; empty when nothing was heard within 20 seconds.
  static std::optional<bool> send(const QString& AAddress, const QString& ASubject, const QStringList& AAttachments,
                                  bool AShowErrors, const QString& ABody) {
    std::optional<bool> taken;
    QEventLoop loop;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    SendMailMapi(AAddress, ASubject, AAttachments, AShowErrors, ABody, [&](bool ATaken) {
      taken = ATaken;
      loop.quit();
    });
    if (!taken) loop.exec();
    return taken;
  }
};

// What reaches xdg-email: every text as one argument (no shell ever splits or
// expands it), attachments in order, the address last and only when given.
TEST_F(MailTest, XdgEmailReceivesSubjectBodyAttachmentsAndAddress) {
  struct TCase {
    QString Address, Subject, Body;
    QStringList Attachments;
    QStringList Expected;
  };
  const QString odd = QStringLiteral("/tmp/a b/$(touch x) 'q'.zip");
  const TCase cases[] = {
      {QStringLiteral("lng@example.org"),
       QStringLiteral("Updated (German(DEU))"),
       QStringLiteral("a\r\rb\r\nc"),
       {QStringLiteral("/tmp/LanguageFiles.zip")},
       {QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Updated (German(DEU))"),
        QStringLiteral("--body"), QStringLiteral("a\n\nb\nc"), QStringLiteral("--attach"),
        QStringLiteral("/tmp/LanguageFiles.zip"), QStringLiteral("lng@example.org")}},
      // No address: the compose window opens without recipient.
      {QString(),
       QStringLiteral("Übersetzung ✓"),
       QString(),
       {odd, QStringLiteral("/tmp/b.lng")},
       {QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Übersetzung ✓"),
        QStringLiteral("--body"), QString(), QStringLiteral("--attach"), odd, QStringLiteral("--attach"),
        QStringLiteral("/tmp/b.lng")}},
  };
  for (const TCase& c : cases) {
    TMailStandIn mail;
    EXPECT_TRUE(MailAvailable());
    EXPECT_EQ(send(c.Address, c.Subject, c.Attachments, true, c.Body), std::optional<bool>(true));
    const QList<QStringList> calls = mail.Calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first(), c.Expected) << calls.first().join(QLatin1Char('|')).toStdString();
  }
  EXPECT_TRUE(Prompt.Messages.isEmpty());
}

// A mail client that is missing or fails: the one warning when errors are to
// be shown, with the files to attach by hand named on a line of their own,
// silence otherwise, and not taken either way.
TEST_F(MailTest, MissingOrFailingMailClientWarns) {
  struct TCase {
    bool Installed;
    int ExitCode;
    bool ShowErrors;
    QStringList Attachments;
    QString Expected;
  };
  const QString base = QStringLiteral("Couldn't open e-mail client via MAPI.");
  const QString zip = QStringLiteral("/tmp/pack/LanguageFiles.zip");
  const TCase cases[] = {
      {false, 0, true, {}, base},
      {false, 0, false, {zip}, QString()},
      {true, 3, true, {}, base},
      {true, 4, false, {}, QString()},
      {false, 0, true, {zip}, base + QStringLiteral("\r\rThe file to attach by hand: ") + zip},
      {true, 5, true, {zip}, base + QStringLiteral("\r\rThe file to attach by hand: ") + zip},
      {true,
       3,
       true,
       {QStringLiteral("/tmp/a.lng"), QStringLiteral("/tmp/b c.lng")},
       base + QStringLiteral("\r\rThe files to attach by hand:\r/tmp/a.lng\r/tmp/b c.lng")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected.toStdString());
    Prompt.Messages.clear();
    TMailStandIn mail(c.Installed);
    if (c.Installed) mail.SetExitCode(c.ExitCode);
    EXPECT_EQ(MailAvailable(), c.Installed);
    EXPECT_EQ(send(QStringLiteral("a@b.c"), QStringLiteral("s"), c.Attachments, c.ShowErrors, QStringLiteral("b")),
              std::optional<bool>(false));
    EXPECT_EQ(Prompt.Messages, c.ShowErrors ? QStringList{c.Expected} : QStringList{})
        << c.Installed << ' ' << c.ExitCode;
    EXPECT_EQ(mail.Calls().size(), c.Installed ? 1 : 0);
  }
}

// The hand-over never waits for the mail client: it returns while xdg-email
// is still at work, and the client's own answer (taken, or a failure with its
// warning) arrives later through the event loop. Without any xdg-email the
// answer is there before the call returns.
TEST_F(MailTest, HandOverReturnsBeforeTheMailClientAnswers) {
  for (const int code : {0, 3}) {
    SCOPED_TRACE(code);
    Prompt.Messages.clear();
    TMailStandIn mail;
    mail.SetDelay(1);
    mail.SetExitCode(code);
    std::optional<bool> taken;
    QEventLoop loop;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    SendMailMapi(QString(), QStringLiteral("s"), {}, true, QString(), [&](bool ATaken) {
      taken = ATaken;
      loop.quit();
    });
    EXPECT_FALSE(taken.has_value()) << "the call waited for the mail client";
    EXPECT_TRUE(mail.Calls().isEmpty());
    loop.exec();
    EXPECT_EQ(taken, std::optional<bool>(code == 0));
    EXPECT_EQ(mail.Calls().size(), 1);
    EXPECT_EQ(Prompt.Messages.size(), code == 0 ? 0 : 1);
  }
  TMailStandIn none(false);
  std::optional<bool> taken;
  SendMailMapi(QString(), QStringLiteral("s"), {}, false, QString(), [&](bool ATaken) { taken = ATaken; });
  EXPECT_EQ(taken, std::optional<bool>(false));
}

}  // namespace
