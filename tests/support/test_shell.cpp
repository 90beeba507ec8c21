/*
 * Checks how documents, programs, addresses and mail texts are opened, without starting anything.
 * The fixture puts a recording launcher and a recording prompt in place of the real ones, so
 * ShellOpen runs its own decisions: it asks the launcher for a registered application, hands over
 * a start, and turns a failure into a message. The tests set the launcher's answers first, then
 * compare the joined command lines in Started and the messages in Prompt.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../common/testhelpers.h"
#include "support/shell.h"

namespace {

// Answers the MIME query from a table and records what would be started.
class TRecordingLauncher : public IShellLauncher {
public:
  // A type that is not in the map gives an empty string, which stands for nothing registered.
  QMap<QString, QString> Registered;  // MIME type -> desktop entry
  QStringList Started;                // program and arguments joined by "|"
  bool StartFails = false;
  QString DefaultApplication(const QString& AMimeType) override { return Registered.value(AMimeType); }
  // The attempt is recorded even when it is set to fail, so Started lists tries and not successes.
  // The third parameter is not recorded. AError may be null.
  bool StartDetached(const QString& AProgram, const QStringList& AArguments, const QString&, QString* AError) override {
    Started.append((QStringList{AProgram} + AArguments).join(QLatin1Char('|')));
    if (StartFails && AError) *AError = QStringLiteral("cannot start");
    return !StartFails;
  }
};

class ShellTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  TRecordingPrompt Prompt;
  TRecordingLauncher Launcher;
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    SetUserPrompt(&Prompt);
    SetShellLauncher(&Launcher);
  }
  // The fixture's own members are installed by pointer and die after TearDown, so they have to be
  // taken out here.
  void TearDown() override {
    SetShellLauncher(nullptr);
    SetUserPrompt(nullptr);
  }
  QString file(const QString& name, bool executable = false) {
    const QString path = QDir(Dir.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
  }
};

TEST_F(ShellTest, MissingDocumentIsReportedByNameWithoutTheEditorQuestion) {
  const QString missing = QDir(Dir.path()).filePath(QStringLiteral("manual.pdf"));
  // The editor is offered by the last argument, yet a missing file gives just the error and no
  // question.
  EXPECT_FALSE(ShellOpen(missing, QString(), true));
  ASSERT_EQ(Prompt.Messages.size(), 1);
  EXPECT_EQ(Prompt.Messages.first(), QStringLiteral("File \"%1\" not found.").arg(missing));
  EXPECT_EQ(Prompt.Kinds.front(), mtError);
  EXPECT_TRUE(Launcher.Started.isEmpty());
}

TEST_F(ShellTest, UnregisteredDocumentAsksAboutTheEditorOnlyWhenOffered) {
  const QString doc = file(QStringLiteral("notes.xyzunknown"));
  EXPECT_FALSE(ShellOpen(doc, QString(), false));
  // Without the offer no message appears; the return value alone tells the caller.
  EXPECT_TRUE(Prompt.Messages.isEmpty());

  // Answering no ends the matter: nothing is started and the call returns false.
  Prompt.Answer = mrNo;
  EXPECT_FALSE(ShellOpen(doc, QString(), true));
  ASSERT_EQ(Prompt.Messages.size(), 1);
  // Started stays empty in this test, so "Generic failure" is not the launcher's text but the one
  // used when no start was tried.
  EXPECT_EQ(Prompt.Messages.first(), QStringLiteral("The system seems not to configured to open this file properly.\r"
                                                    "The system reported error: Generic failure\r\r"
                                                    "Do you want to open this file with Notepad?"));
  EXPECT_EQ(Prompt.LastButtons, mbYesNo);
  EXPECT_TRUE(Launcher.Started.isEmpty());
}

TEST_F(ShellTest, RegisteredDocumentOpensThroughTheDesktop) {
  const QString pdf = file(QStringLiteral("manual.pdf"));
  Launcher.Registered.insert(QStringLiteral("application/pdf"), QStringLiteral("viewer.desktop"));
  EXPECT_EQ(DefaultProgramFor(QStringLiteral(".pdf")), QStringLiteral("viewer.desktop"));
  EXPECT_EQ(DefaultProgramFor(QStringLiteral(".zip")), QString());
  EXPECT_TRUE(ShellOpen(pdf));
  // The registered entry only decides that the document can be opened; the program actually
  // started is xdg-open with the path.
  EXPECT_EQ(Launcher.Started, QStringList{QStringLiteral("xdg-open|") + pdf});

  // Failing to start a registered viewer always asks, OfferNotepad or not.
  Launcher.StartFails = true;
  Prompt.Answer = mrNo;
  EXPECT_FALSE(ShellOpen(pdf, QString(), false));
  ASSERT_EQ(Prompt.Messages.size(), 1);
  // Here a start was tried, so the launcher's own error text takes the place of the generic one.
  EXPECT_TRUE(Prompt.Messages.first().contains(QStringLiteral("reported error: cannot start\r\r")));
}

TEST_F(ShellTest, ProgramsStartDirectlyWithTheirParameters) {
  const QString tool = file(QStringLiteral("tool.sh"), true);
  EXPECT_TRUE(ShellOpen(tool, QStringLiteral("-LNG \"a b\"")));
  // Quotes group words and are then removed: -LNG "a b" becomes the two arguments -LNG and a b.
  EXPECT_EQ(Launcher.Started, QStringList{tool + QStringLiteral("|-LNG|a b")});

  Launcher.StartFails = true;
  // A program that fails to start gives a plain error, without the editor question a document
  // gets.
  EXPECT_FALSE(ShellOpen(tool, QStringLiteral("-LNG ")));
  ASSERT_EQ(Prompt.Messages.size(), 1);
  EXPECT_EQ(Prompt.Messages.first(), QStringLiteral("ShellExecute Error: cannot start"));
}

TEST_F(ShellTest, AddressesGoToTheDesktop) {
  EXPECT_TRUE(ShellOpen(QStringLiteral("https://example.org/update")));
  // In the body "%" becomes %25 and the line break %0A, so 1%, CR LF, 2 arrives as 1%25%0A2.
  EXPECT_TRUE(OpenMailto(QStringLiteral("a@b.c"), QStringLiteral("A&B"), QStringLiteral("1%\r\n2")));
  EXPECT_EQ(Launcher.Started, (QStringList{QStringLiteral("xdg-open|https://example.org/update"),
                                           QStringLiteral("xdg-open|mailto:a@b.c?subject=A%26B&body=1%25%0A2")}));
  EXPECT_FALSE(SendDdeMacro(QStringLiteral("demoapp"), QStringLiteral("[quit]")));
}

// The rows show "%", "&" and CR LF pairs being encoded, while a lone LF, blanks, "?" and "=" pass
// unchanged.
TEST(ShellTextTest, MailTextEncoding) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"a&b%c\r\nrest", "a%26b%25c%0Arest"},
      {"lone\nLF", "lone\nLF"},
      {"%26", "%2526"},  // "%" first, so an encoded "&" is not decoded again
      {"a b?=", "a b?="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(UrlEncodeMailText(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out));
  }
}

}  // namespace
