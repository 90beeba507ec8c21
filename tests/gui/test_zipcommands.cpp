// "Zip language files" and "Zip and email...": the archive as unzip lists it,
// the wait dialog while packing, Cancel, the mail as xdg-email receives it, and
// the ways packing cannot go on.
#include <unistd.h>

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include "../common/mailstandin.h"
#include "dialogs/waitdialog.h"
#include "editcmdtest.h"
#include "support/apppath.h"
#include "zipmail/zipdll.h"

namespace {

// Watches every wait dialog that shows: its header, and (with AutoCancel) a
// click on its Cancel button as soon as the event loop runs.
class TWaitWatcher : public QObject {
public:
  QStringList Headers;
  bool AutoCancel = false;
  QPointer<TfmWait> Last;  // the wait dialog shown last
  TWaitWatcher() { qApp->installEventFilter(this); }
  ~TWaitWatcher() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    auto* wait = qobject_cast<TfmWait*>(AObject);
    if (wait && AEvent->type() == QEvent::Show) {
      Headers.append(wait->HeaderLabel()->text());
      Last = wait;
      if (AutoCancel) QTimer::singleShot(0, wait->CancelButton(), &QPushButton::click);
    }
    return false;
  }
};

class ZipCommandsTest : public EditCommandsFixture {
protected:
  TMailStandIn Mail;
  void SetUp() override {
    EditCommandsFixture::SetUp();
    LoadZipDll();
  }
  void TearDown() override {
    SetZipLibraryVersionOverride(QString());
    UnloadZipDll();
    LoadZipDll();
    EditCommandsFixture::TearDown();
  }
  QString zipPath() const { return path(QStringLiteral("LanguageFiles.zip")); }
  // The entry names `unzip -l` lists, sorted.
  static QStringList unzipNames(const QString& AZip) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), AZip});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {QStringLiteral("<unzip failed>")};
    QStringList names;
    bool inList = false;
    for (const QString& line : QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'))) {
      if (line.startsWith(QLatin1String("---------"))) {
        if (inList) break;
        inList = true;
        continue;
      }
      // "  Length      Date    Time    Name": the name follows the third column.
      const QStringList cols = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      if (inList && cols.size() >= 4) names.append(cols.mid(3).join(QLatin1Char(' ')));
    }
    names.sort();
    return names;
  }
  QStringList openShortNames() const {
    QStringList files;
    form()->GetOpenFileNames(files);
    QStringList names;
    for (const QString& f : files) names.append(QFileInfo(f).fileName());
    names.sort();
    return names;
  }
  QStringList folderEntries() const { return QDir(Demo->Dir.path()).entryList(QDir::Files | QDir::Hidden); }
  // Runs AAction and waits until the mail client took the message or said it
  // cannot; false when no mail was handed over within 20 seconds.
  bool triggerAndWaitForMail(QAction* AAction) {
    QSignalSpy handed(form(), &TMainForm::mailHandedOver);
    AAction->trigger();
    return !handed.isEmpty() || handed.wait(20000);
  }
};

// The archive holds every open file under its bare name, whether or not an
// older LanguageFiles.zip (here not even a zip) was there; the wait dialog
// names the count and the archive; the archive is offered to the desktop.
TEST_F(ZipCommandsTest, ZipLanguageFilesWritesArchiveUnzipLists) {
  ASSERT_TRUE(start());
  const QStringList expected = {QStringLiteral("dialogs.lng"), QStringLiteral("main.lng"),
                                QStringLiteral("messages.lng"), QStringLiteral("tools.lng")};
  ASSERT_EQ(openShortNames(), expected);
  for (const QByteArray& old : {QByteArray(), QByteArray("not a zip at all")}) {
    QFile::remove(zipPath());
    if (!old.isEmpty()) write(QStringLiteral("LanguageFiles.zip"), old);
    const QStringList before = folderEntries();
    prompt().Messages.clear();
    TWaitWatcher watcher;
    form()->Actions().ActFileZip->trigger();
    EXPECT_EQ(unzipNames(zipPath()), expected);
    EXPECT_EQ(watcher.Headers, QStringList{QStringLiteral("Please wait while packing 4 files into LanguageFiles.zip")});
    EXPECT_EQ(prompt().Messages, QStringList{QStringLiteral("Files added to ") + zipPath()});
    EXPECT_TRUE(waitForOpen(zipPath()));
    QStringList after = folderEntries();
    if (old.isEmpty()) after.removeOne(QStringLiteral("LanguageFiles.zip"));
    EXPECT_EQ(after, before) << "no temporary file is left";
  }
}

// Cancel in the wait dialog (and Yes to its question) stops packing: the
// user hears that the operation was aborted and the old archive stays as it was.
TEST_F(ZipCommandsTest, CancelKeepsOldArchive) {
  // One large file keeps the packing busy long enough to be cancelled.
  QStringList items;
  for (int i = 0; i < 3000; ++i) {
    QString caption;
    for (int k = 0; k < 40; ++k) caption += QString::number((i * 7919 + k * 104729) % 1000003, 36) + QLatin1Char(' ');
    items.append(QStringLiteral("<Item Name=\"Big.I%1\"><Values><Val Lng=\"ENU\" Cap=\"%2\"/></Values></Item>")
                     .arg(i)
                     .arg(caption.repeated(8)));
  }
  write(QStringLiteral("big.lng"), LngText(items, QStringLiteral("big")));
  writeProject({QStringLiteral("main.lng"), QStringLiteral("big.lng")});
  ASSERT_TRUE(start());
  ASSERT_EQ(form()->PageCount(), 2);
  const QByteArray old = "the archive of yesterday";
  write(QStringLiteral("LanguageFiles.zip"), old);
  const QStringList before = folderEntries();
  TWaitWatcher watcher;
  watcher.AutoCancel = true;
  prompt().Messages.clear();
  prompt().Answers = {mrYes};  // "Do you want to cancel?" (the wait dialog's question)
  form()->Actions().ActFileZip->trigger();
  ASSERT_EQ(prompt().Messages.size(), 2) << prompt().Messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(prompt().Messages.last(), QStringLiteral("Operation aborted by user."));
  EXPECT_EQ(readFile(zipPath()), old);
  EXPECT_EQ(folderEntries(), before);
  EXPECT_TRUE(desktopCalls().filter(QStringLiteral("xdg-open")).isEmpty());
  EXPECT_EQ(form()->PageCount(), 2);
}

// Yes to the abort question after the packing was done, but before the new
// archive took the place of the old one, still aborts: the old archive stays,
// no temporary file is left, nothing is offered or mailed.
TEST_F(ZipCommandsTest, AbortAnsweredAfterPackingKeepsOldArchive) {
  ASSERT_TRUE(start());
  const QByteArray old = "the archive of yesterday";
  for (const bool email : {false, true}) {
    SCOPED_TRACE(email);
    write(QStringLiteral("LanguageFiles.zip"), old);
    const QStringList before = folderEntries();
    const int calls = Mail.Calls().size();
    TWaitWatcher watcher;
    watcher.AutoCancel = true;
    prompt().Messages.clear();
    prompt().Answers = {mrYes};  // "Are you sure you want to abort current operation?"
    bool packed = false;
    // The question stays open until the packing has written everything.
    prompt().DuringMessage = [&]() {
      if (prompt().Messages.size() == 1 && watcher.Last)
        packed = QTest::qWaitFor([&]() { return watcher.Last && watcher.Last->ProgressBar()->value() == 100; }, 20000);
    };
    if (email) prompt().CheckAnswers.push_back(QList<bool>{false, true});
    (email ? form()->Actions().ActFileZipEmail : form()->Actions().ActFileZip)->trigger();
    prompt().DuringMessage = nullptr;
    EXPECT_TRUE(packed);
    ASSERT_EQ(prompt().Messages.size(), 2) << prompt().Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompt().Messages.last(), QStringLiteral("Operation aborted by user."));
    EXPECT_EQ(readFile(zipPath()), old);
    EXPECT_EQ(folderEntries(), before);
    EXPECT_TRUE(desktopCalls().filter(QStringLiteral("xdg-open")).isEmpty());
    EXPECT_EQ(Mail.Calls().size(), calls);
  }
}

// No archive can be written, or a file went away after loading: a message
// says why, nothing is packed, every tab stays open.
TEST_F(ZipCommandsTest, UnwritableFolderOrVanishedFileIsReported) {
  ASSERT_TRUE(start());
  // As root a folder without write permission is still writable: use one that never is.
  const bool root = geteuid() == 0;
  QFile::setPermissions(Demo->Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  if (root) SetAppPath(QStringLiteral("/proc"));
  prompt().Messages.clear();
  form()->Actions().ActFileZip->trigger();
  EXPECT_EQ(prompt().Messages, QStringList{QStringLiteral("Cannot open zip file.")});
  QFile::setPermissions(Demo->Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  SetAppPath(Demo->Dir.path());
  EXPECT_FALSE(QFile::exists(zipPath()));

  ASSERT_TRUE(QFile::remove(path(QStringLiteral("messages.lng"))));
  prompt().Messages.clear();
  form()->Actions().ActFileZip->trigger();
  ASSERT_EQ(prompt().Messages.size(), 1);
  EXPECT_TRUE(prompt().Messages.first().contains(path(QStringLiteral("messages.lng"))))
      << prompt().Messages.first().toStdString();
  EXPECT_FALSE(QFile::exists(zipPath()));
  EXPECT_EQ(form()->PageCount(), 4);
}

// "Zip and email...": the languages checked name the subject and the text;
// the archive (or, without zipping, every open file) is attached; the
// translation address is the recipient.
TEST_F(ZipCommandsTest, ZipAndEmailPreparesMessage) {
  struct TCase {
    bool ZipAvailable;
    QList<bool> Checked;
    QString Languages;
  };
  const TCase cases[] = {
      {true, {false, true}, QStringLiteral("German(DEU)")},
      {true, {false, false, true, false, true}, QStringLiteral("French(FRA),Spanish(ESP)")},
      {false, {true}, QStringLiteral("English(ENU)")},
  };
  ASSERT_TRUE(start());
  QStringList files;
  form()->GetOpenFileNames(files);
  ASSERT_EQ(files.size(), 4);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Languages.toStdString());
    QFile::remove(zipPath());
    SetZipLibraryVersionOverride(c.ZipAvailable ? QString() : QStringLiteral("1.0.0"));
    UnloadZipDll();
    LoadZipDll();
    const int calls = Mail.Calls().size();
    prompt().Messages.clear();
    prompt().CheckAnswers.push_back(c.Checked);
    ASSERT_TRUE(triggerAndWaitForMail(form()->Actions().ActFileZipEmail));
    ASSERT_EQ(Mail.Calls().size(), calls + 1);
    const QStringList args = Mail.Calls().last();
    const QString subject = QStringLiteral("Updated Language Files (%1) for Korvex Demo").arg(c.Languages);
    const QString body = QStringLiteral(
                             "Here are my language files for project(s) Korvex Demo.\n\nI updated the following "
                             "language(s): %1\n\n<Please add additional comments here and don't forget to sign this "
                             "e-mail with your name.>")
                             .arg(c.Languages);
    QStringList expected = {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--body"),
                            body};
    for (const QString& f : c.ZipAvailable ? QStringList{zipPath()} : files)
      expected << QStringLiteral("--attach") << f;
    expected << QStringLiteral("translations@korvex-labs.example");
    EXPECT_EQ(args, expected) << args.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QFile::exists(zipPath()), c.ZipAvailable);
    if (c.ZipAvailable) {
      EXPECT_EQ(unzipNames(zipPath()), openShortNames());
    }
    EXPECT_EQ(prompt().Messages, c.ZipAvailable ? QStringList{} : QStringList{ZipUnavailableText()});
    const auto& asked = prompt().Asked.back();
    EXPECT_EQ(asked.Caption, QStringLiteral("Select"));
    EXPECT_EQ(asked.Prompt, QStringLiteral("Which languages do you want to send in (used for subject line only)?"));
    EXPECT_EQ(asked.Items.size(), 7);
  }
}

// Each box stands for the valid language it names, whatever languages the
// active file has: with German missing from main.lng (active), ticking German
// and Japanese names German and Japanese.
TEST_F(ZipCommandsTest, ZipAndEmailNamesTheTickedLanguagesWhateverTheActiveFileHas) {
  QString main = QString::fromUtf8(readFile(path(QStringLiteral("main.lng"))));
  main.remove(QRegularExpression(QStringLiteral("<Val Lng=\"DEU\"[^>]*/>\r?\n")));
  ASSERT_FALSE(main.contains(QStringLiteral("Lng=\"DEU\"")));
  write(QStringLiteral("main.lng"), main.toUtf8());
  ASSERT_TRUE(start());
  form()->ActivatePage(form()->IndexOfFile(QStringLiteral("main")));
  const TLanguage* active = form()->GetGrid()->Grid().Language();
  ASSERT_LT(active->LanguageToIndex(QStringLiteral("DEU")), 0);
  const struct {
    QList<bool> Checked;
    QString Languages;
  } cases[] = {
      {{false, true}, QStringLiteral("German(DEU)")},
      {{false, false, false, false, false, false, true}, QStringLiteral("Japanese(JPN)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Languages.toStdString());
    const int calls = Mail.Calls().size();
    prompt().CheckAnswers.push_back(c.Checked);
    ASSERT_TRUE(triggerAndWaitForMail(form()->Actions().ActFileZipEmail));
    ASSERT_EQ(Mail.Calls().size(), calls + 1);
    EXPECT_EQ(Mail.Calls().last().value(2),
              QStringLiteral("Updated Language Files (%1) for Korvex Demo").arg(c.Languages));
  }
}

// Nothing checked or Cancel: no archive, no mail. A mail client that fails:
// the warning, after the archive was written, naming the archive to attach by hand.
TEST_F(ZipCommandsTest, ZipAndEmailStopsOrWarns) {
  ASSERT_TRUE(start());
  struct TCase {
    std::optional<QList<bool>> Answer;
    int ExitCode;
    bool Mailed, Zipped;
    QStringList Messages;
  };
  const TCase cases[] = {
      {QList<bool>{false, false, false}, 0, false, false, {}},
      {std::nullopt, 0, false, false, {}},
      {QList<bool>{false, true},
       4,
       true,
       true,
       {QStringLiteral("Couldn't open e-mail client via MAPI.\r\rThe file to attach by hand: ") + zipPath()}},
  };
  for (const TCase& c : cases) {
    QFile::remove(zipPath());
    Mail.SetExitCode(c.ExitCode);
    const int calls = Mail.Calls().size();
    prompt().Messages.clear();
    prompt().CheckAnswers.push_back(c.Answer);
    QSignalSpy handed(form(), &TMainForm::mailHandedOver);
    form()->Actions().ActFileZipEmail->trigger();
    if (c.Mailed) {
      ASSERT_TRUE(handed.wait(20000));
    }
    EXPECT_EQ(handed.size(), c.Mailed ? 1 : 0);
    EXPECT_EQ(Mail.Calls().size(), calls + (c.Mailed ? 1 : 0));
    EXPECT_EQ(QFile::exists(zipPath()), c.Zipped);
    EXPECT_EQ(prompt().Messages, c.Messages);
  }
  EXPECT_EQ(form()->PageCount(), 4);
}

// The window never waits for the mail client: the command returns while
// xdg-email is still at work, with the busy cursor showing until it answers;
// a client that fails, or no client at all, then gets the warning with the
// archive's full path.
TEST_F(ZipCommandsTest, ZipAndEmailHandsTheMailOverWithoutWaiting) {
  ASSERT_TRUE(start());
  const QString warning =
      QStringLiteral("Couldn't open e-mail client via MAPI.\r\rThe file to attach by hand: ") + zipPath();
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed);
    std::optional<TMailStandIn> noClient;
    if (!installed) noClient.emplace(false);
    Mail.SetDelay(1);
    Mail.SetExitCode(3);
    const int calls = Mail.Calls().size();
    prompt().Messages.clear();
    prompt().CheckAnswers.push_back(QList<bool>{false, true});
    QSignalSpy handed(form(), &TMainForm::mailHandedOver);
    form()->Actions().ActFileZipEmail->trigger();
    ASSERT_TRUE(QFile::exists(zipPath()));
    if (installed) {
      EXPECT_EQ(Mail.Calls().size(), calls) << "the command waited for the mail client";
      ASSERT_NE(QApplication::overrideCursor(), nullptr);
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
      EXPECT_TRUE(prompt().Messages.isEmpty());
      ASSERT_TRUE(handed.wait(20000));
      EXPECT_EQ(Mail.Calls().size(), calls + 1);
    }
    ASSERT_EQ(handed.size(), 1);
    EXPECT_FALSE(handed.first().first().toBool());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(prompt().Messages, QStringList{warning});
  }
  Mail.SetDelay(0);
}

}  // namespace
