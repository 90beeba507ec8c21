/*
 * Checks the program information dialog and the system report it shows. For a modal run the test
 * hands a callback to ActOnNextModal before the call that opens the dialog, since that call
 * returns only once the dialog has closed; other tests build the dialog directly and read its
 * widgets. Several tests swap shared state: the info lines, the shell launcher, LC_ALL or the
 * dialog texts. They put the old state back before their first ASSERT on the result, because a
 * failing ASSERT leaves the test at once.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "demoproject.h"
#include "dialogs/infodialog.h"
#include "guitesthelpers.h"
#include "language/language.h"  // before the demo project: its manager owns languages
#include "language/locales.h"
#include "support/infolines.h"
#include "support/shell.h"
#include "support/sysinfo.h"
#include "support/version.h"

namespace {

// Takes the place of the desktop's launcher: a start is written down and reported as successful,
// so no browser or mail program opens.
class TRecordingLauncher : public IShellLauncher {
public:
  QStringList Started;  // program and arguments joined by "|"
  QString DefaultApplication(const QString&) override { return {}; }
  bool StartDetached(const QString& AProgram, const QStringList& AArguments, const QString&, QString*) override {
    Started.append((QStringList{AProgram} + AArguments).join(QLatin1Char('|')));
    return true;
  }
};

TEST(InfoDialog, ApplicationNameDropsTheBracketedTail) {
  // A tail counts only if a "]" follows the "[". "Editor [beta] extra" loses everything from the
  // bracket on, with the blank before it, while "Editor ]odd[" and "Editor [open" stay as they
  // are.
  const struct {
    const char* Title;
    const char* Name;
  } cases[] = {
      {"Korvex Language Editor", "Korvex Language Editor"},
      {"Korvex Language Editor [Demo] ", "Korvex Language Editor"},
      {"Editor [beta] extra", "Editor"},
      {"Editor ]odd[", "Editor ]odd["},
      {"Editor [open", "Editor [open"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(InfoAppName(QString::fromUtf8(c.Title)), QString::fromUtf8(c.Name)) << c.Title;
}

// The real modal loop: the dialog shows the name, release and caption, and
// closes on the close button, Escape and Return; a dialog still open a second
// later is closed by the test and counted as a failure.
TEST(InfoDialog, ShowsNameAndReleaseAndClosesOnButtonAndKeys) {
  enum TClose { ByClick, ByEscape, ByReturn };
  const struct {
    const char* Title;
    bool Continue;
    TClose Close;
    const char* Name;
    const char* Button;
  } cases[] = {
      {"Korvex Language Editor [Test]", false, ByClick, "Korvex Language Editor", "C&lose"},
      {"My Tool", true, ByEscape, "My Tool", "Con&tinue"},
      {"Korvex Language Editor", false, ByReturn, "Korvex Language Editor", "C&lose"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    bool seen = false, stuck = false;
    // An ASSERT in here leaves only the callback, not the test. That is why seen is set after the
    // cast has succeeded and is checked again outside.
    ActOnNextModal([&](QWidget* AModal) {
      auto* dialog = qobject_cast<TfmInfo2*>(AModal);
      ASSERT_NE(dialog, nullptr);
      seen = true;
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Program Information"));
      EXPECT_EQ(dialog->ApplicationGroup()->AppName(), QString::fromUtf8(c.Name));
      EXPECT_EQ(dialog->ApplicationGroup()->ReleaseLabel()->text(), QStringLiteral("Release: ") + ReleaseText());
      EXPECT_EQ(dialog->CloseButton()->text(), QString::fromUtf8(c.Button));
      EXPECT_TRUE(dialog->CloseButton()->isDefault());
      EXPECT_EQ(dialog->MailLink()->text(), MakerContacts().Mail);
      EXPECT_EQ(dialog->WebLink()->text(), MakerContacts().Web);
      EXPECT_GE(dialog->width(), 440);
      QPointer<TfmInfo2> guard(dialog);
      // The timer can fire when this round is long over and stuck no longer exists, so the guard
      // is tested before stuck is touched.
      QTimer::singleShot(1000, [guard, &stuck]() {
        if (!guard || !guard->isVisible()) return;
        stuck = true;
        guard->done(0);
      });
      // Return goes to the dialog, not to the button: it closes the dialog by way of the default
      // button, hence the isDefault check above.
      if (c.Close == ByClick)
        QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
      else
        QTest::keyClick(dialog, c.Close == ByEscape ? Qt::Key_Escape : Qt::Key_Return);
    });
    ShowProgramInfo(QString::fromUtf8(c.Title), c.Continue);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(stuck) << "the dialog did not close";
  }
}

TEST(InfoDialog, ReportShowsThisMachineAndTheContributedLines) {
  const QStringList saved = InfoLines();
  InfoLines().clear();
  // A single "-" stands for a separator and comes out as 65 dashes.
  AddInfoLine(QStringLiteral("-"));
  AddInfoLine(QStringLiteral("This software uses ZIP compression:"));
  TfmInfo2 dialog;
  dialog.show();
  const QString memo = dialog.InfoMemo()->toPlainText();
  InfoLines() = saved;
  // The memo's plain text separates lines by "\n", whereas SystemInfoText uses "\r\n". Four system
  // lines and the two added ones make six.
  const QStringList lines = memo.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 6) << memo.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("OS: ") + OsVersionText());
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Memory available to Windows: "))) << lines[1].toStdString();
  EXPECT_EQ(lines[2], QStringLiteral("CPU-Cores detected: %1").arg(QThread::idealThreadCount()));
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("System/User locale: ")));
  EXPECT_EQ(lines[4], QString(65, QLatin1Char('-')));
  EXPECT_EQ(lines[5], QStringLiteral("This software uses ZIP compression:"));
  EXPECT_TRUE(dialog.InfoMemo()->isReadOnly());
  EXPECT_EQ(dialog.InfoMemo()->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_GE(dialog.InfoMemo()->height(), 60);
}

// The locales are named as the language files name languages: by the
// three-letter Windows abbreviation of the locale, country included.
TEST(InfoDialog, ReportNamesTheLocalesByTheirAbbreviations) {
  // The country decides the abbreviation, as in DEU against DES. A charset after the dot is
  // optional, and "C", "POSIX" and an empty name all give English [ENU].
  const struct {
    const char* Posix;
    const char* Text;
  } cases[] = {
      {"de_DE.UTF-8", "German [DEU]"}, {"de_CH.UTF-8", "German [DES]"},  {"fr_CA.UTF-8", "French [FRC]"},
      {"pt_BR", "Portuguese [PTB]"},   {"en_US.UTF-8", "English [ENU]"}, {"en_GB", "English [ENG]"},
      {"C.UTF-8", "English [ENU]"},    {"POSIX", "English [ENU]"},       {"", "English [ENU]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LocaleReportText(PosixLocaleToLocaleID(QString::fromUtf8(c.Posix))), QString::fromUtf8(c.Text))
        << c.Posix;

  // The user's locale comes from the environment.
  const QByteArray saved = qgetenv("LC_ALL");
  // An empty override lets the environment decide, so LC_ALL must turn up as the user's half of
  // the fourth line.
  SetUserLocaleOverride(QString());
  qputenv("LC_ALL", "it_IT.UTF-8");
  const QString report = SystemInfoText();
  // An unset variable also reads as empty here. Putting back an empty value would leave LC_ALL
  // set, so it is removed instead.
  if (saved.isEmpty())
    qunsetenv("LC_ALL");
  else
    qputenv("LC_ALL", saved);
  const QStringList lines = report.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 4) << report.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("OS: ") + OsVersionText());
  // The comparison ends with the first " MB, ", five characters long, so a figure after it may
  // change between the two calls.
  const QString memory = MemoryText();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Memory available to Windows: ") +
                                  memory.left(memory.indexOf(QStringLiteral(" MB, ")) + 5)))
      << lines[1].toStdString();
  EXPECT_EQ(lines[2], QStringLiteral("CPU-Cores detected: %1").arg(QThread::idealThreadCount()));
  EXPECT_EQ(lines[3], QStringLiteral("System/User locale: ") +
                          LocaleReportText(PosixLocaleToLocaleID(SystemLocaleName())) +
                          QStringLiteral(" / Italian [ITA]"));
}

TEST(InfoDialog, FullReportAddsTheContributedLines) {
  const QStringList saved = InfoLines();
  InfoLines().clear();
  EXPECT_EQ(FullSystemReport(), SystemInfoText());
  // A line of blanks must leave the report as it was, without even an extra line break.
  AddInfoLine(QStringLiteral("  "));
  EXPECT_EQ(FullSystemReport(), SystemInfoText());
  AddInfoLine(QStringLiteral("-"));
  AddInfoLine(QStringLiteral("This software uses ZIP compression:"));
  const QString full = FullSystemReport();
  InfoLines() = saved;
  EXPECT_EQ(full, SystemInfoText() + QStringLiteral("\r\n") + QString(65, QLatin1Char('-')) +
                      QStringLiteral("\r\nThis software uses ZIP compression:"));
}

// Clicking the links opens a prepared mail and the web page through the desktop.
TEST(InfoDialog, LinksOpenMailAndWebPage) {
  TRecordingLauncher launcher;
  // The launcher lives on this test's stack, so the old one has to be back in place before the
  // test ends.
  IShellLauncher* old = SetShellLauncher(&launcher);
  TfmInfo2 dialog;
  dialog.SetAppName(QStringLiteral("Korvex Language Editor"));
  dialog.show();
  QTest::mouseClick(dialog.WebLink(), Qt::LeftButton);
  QTest::mouseClick(dialog.MailLink(), Qt::LeftButton);
  SetShellLauncher(old);
  ASSERT_EQ(launcher.Started.size(), 2);
  EXPECT_EQ(launcher.Started[0], QStringLiteral("xdg-open|http://") + MakerContacts().Web);
  const QString mail = launcher.Started[1];
  const QString prefix = QStringLiteral("xdg-open|mailto:%1?subject=Korvex Language Editor %2, Thread: ")
                             .arg(MakerContacts().Mail, VersionText(false));
  ASSERT_TRUE(mail.startsWith(prefix)) << mail.toStdString();
  // The thread number is new for each mail, so only its form can be checked: eight lowercase hex
  // digits, directly followed by the body.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}&body=")).match(mail.mid(prefix.size())).hasMatch())
      << mail.toStdString();
  const QString body =
      UrlEncodeMailText(QStringLiteral("Product: Korvex Language Editor ") + VersionText(false) +
                        QStringLiteral("\r\nOperating System: ") + OsVersionText() + QStringLiteral("\r\nMemory: ") +
                        MemoryText() + QStringLiteral("\r\n\r\n<Replace this text with your comment.>"));
  EXPECT_TRUE(mail.endsWith(QStringLiteral("&body=") + body)) << mail.toStdString();
  // Two subjects differ in their thread number.
  EXPECT_NE(TfmInfo2::MailSubject(QStringLiteral("A")), TfmInfo2::MailSubject(QStringLiteral("A")));
}

TEST(InfoDialog, HelpInfoCommandOpensTheDialogForTheApplication) {
  TDemoProject demo;
  ASSERT_TRUE(demo.Prepare());
  ASSERT_TRUE(demo.Start());
  QAction* info = demo.Form->Actions().ActHelpInfo;
  demo.Form->UpdateActionStates();
  ASSERT_TRUE(info->isEnabled());
  QString name;
  // The name is copied out while the dialog is open, because trigger() returns after Escape has
  // closed it.
  ActOnNextModal([&](QWidget* AModal) {
    auto* dialog = qobject_cast<TfmInfo2*>(AModal);
    ASSERT_NE(dialog, nullptr);
    name = dialog->ApplicationGroup()->AppName();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  info->trigger();
  EXPECT_EQ(name, InfoAppName(ApplicationTitle()));
  // Without this check, a dialog that did not open would go unnoticed if the application's name
  // were empty too.
  EXPECT_FALSE(name.isEmpty());
}

}  // namespace

namespace {

// The dialog's texts are registered once with the general unit, and the
// dialog shows whatever text a translation put into them.
TEST(InfoDialog, TextsAreRegisteredAndUsed) {
  ResetLanguagesManager();
  // The unit is looked up after the reset, so that it belongs to the current manager, and is not
  // used again after the next reset. The first registration adds one variable for each of the four
  // texts, the second adds none.
  TTranslateList& unit = LanguagesManager().UnitTranslation(QStringLiteral("general"));
  const int before = unit.VarCount();
  RegisterInfoTexts();
  EXPECT_EQ(unit.VarCount(), before + 4);
  RegisterInfoTexts();
  EXPECT_EQ(unit.VarCount(), before + 4);
  ResetLanguagesManager();

  const QString saved[] = {InfoTexts::slngFminfoCaption, InfoTexts::slngFminfoApplication, InfoTexts::slngFminfoSupport,
                           InfoTexts::slngFminfoInfo};
  InfoTexts::slngFminfoCaption = QStringLiteral("Programminformation");
  InfoTexts::slngFminfoApplication = QStringLiteral("Anwendung:");
  InfoTexts::slngFminfoSupport = QStringLiteral("Kundendienst:");
  InfoTexts::slngFminfoInfo = QStringLiteral("Weitere Informationen:");
  TfmInfo2 dialog;
  // The dialog has taken its texts during construction, so the originals can return before
  // anything is checked.
  InfoTexts::slngFminfoCaption = saved[0];
  InfoTexts::slngFminfoApplication = saved[1];
  InfoTexts::slngFminfoSupport = saved[2];
  InfoTexts::slngFminfoInfo = saved[3];
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Programminformation"));
  QStringList groups;
  for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) groups << box->title();
  // findChildren follows the object tree, not the layout; sorting keeps the comparison independent
  // of the order in which the groups were created.
  groups.sort();
  EXPECT_EQ(groups, (QStringList{QStringLiteral("Anwendung:"), QStringLiteral("Kundendienst:"),
                                 QStringLiteral("Weitere Informationen:")}));
}

}  // namespace
