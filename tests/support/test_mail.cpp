#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "../common/mailstandin.h"
#include "../common/testhelpers.h"
#include "support/mail.h"

#include <memory>

namespace {

class MailTest : public ::testing::Test {
protected:
  TRecordingPrompt Prompt;
  void SetUp() override { SetUserPrompt(&Prompt); }
  void TearDown() override { SetUserPrompt(nullptr); }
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
      {QStringLiteral("lng@example.org"), QStringLiteral("Updated (German(DEU))"), QStringLiteral("a\r\rb\r\nc"),
       {QStringLiteral("/tmp/LanguageFiles.zip")},
       {QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Updated (German(DEU))"),
        QStringLiteral("--body"), QStringLiteral("a\n\nb\nc"), QStringLiteral("--attach"),
        QStringLiteral("/tmp/LanguageFiles.zip"), QStringLiteral("lng@example.org")}},
      // No address: the compose window opens without recipient.
      {QString(), QStringLiteral("Übersetzung ✓"), QString(), {odd, QStringLiteral("/tmp/b.lng")},
       {QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Übersetzung ✓"),
        QStringLiteral("--body"), QString(), QStringLiteral("--attach"), odd, QStringLiteral("--attach"),
        QStringLiteral("/tmp/b.lng")}},
  };
  for (const TCase& c : cases) {
    TMailStandIn mail;
    EXPECT_TRUE(MailAvailable());
    EXPECT_TRUE(SendMailMapi(c.Address, c.Subject, c.Attachments, true, c.Body));
    const QList<QStringList> calls = mail.Calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first(), c.Expected) << calls.first().join(QLatin1Char('|')).toStdString();
  }
  EXPECT_TRUE(Prompt.Messages.isEmpty());
}

// A mail client that is missing or fails: the one warning when errors are to
// be shown, silence otherwise, and false either way.
TEST_F(MailTest, MissingOrFailingMailClientWarns) {
  struct TCase {
    bool Installed;
    int ExitCode;
    bool ShowErrors;
  };
  const TCase cases[] = {{false, 0, true}, {false, 0, false}, {true, 3, true}, {true, 4, false}, {true, 5, true}};
  for (const TCase& c : cases) {
    Prompt.Messages.clear();
    TMailStandIn mail(c.Installed);
    if (c.Installed) mail.SetExitCode(c.ExitCode);
    EXPECT_EQ(MailAvailable(), c.Installed);
    EXPECT_FALSE(SendMailMapi(QStringLiteral("a@b.c"), QStringLiteral("s"), {}, c.ShowErrors, QStringLiteral("b")));
    EXPECT_EQ(Prompt.Messages, c.ShowErrors ? QStringList{QStringLiteral("Couldn't open e-mail client via MAPI.")}
                                            : QStringList{})
        << c.Installed << ' ' << c.ExitCode;
    EXPECT_EQ(mail.Calls().size(), c.Installed ? 1 : 0);
  }
}

// A mail client that takes its time: the program keeps handling its events
// (repaints, timers) while it waits, and the result is still the client's.
TEST_F(MailTest, EventsKeepFlowingWhileTheMailClientStarts) {
  int argc = 1;
  char name[] = "test_support";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  for (const int code : {0, 3}) {
    TMailStandIn mail;
    mail.SetDelay(0.6);
    mail.SetExitCode(code);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks]() { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SendMailMapi(QString(), QStringLiteral("s"), {}, false, QString()), code == 0);
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_GE(ticks, 5) << "the program stood still while the mail client started";
    EXPECT_EQ(mail.Calls().size(), 1);
  }
}

}  // namespace
