// The two commands that send the translator's work back to the maker: "Zip
// language files" packs every open file into LanguageFiles.zip in the pack
// folder while the wait dialog shows how far it got; "Zip and email..." packs
// them too (or, without zipping, takes the files themselves) and opens a
// prepared message in the user's mail client without holding up the window.
#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include "app/mainform.h"
#include "app/recovery.h"
#include "app/tablanguage.h"
#include "dialogs/waitdialog.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "language/languagesmanager.h"
#include "language/locales.h"
#include "support/delimitedtext.h"
#include "support/mail.h"
#include "support/settings.h"
#include "support/shell.h"
#include "support/userprompt.h"
#include "zipmail/quickzip.h"
#include "zipmail/zipdll.h"

namespace {

// The recipient of "Zip and email...": the setting "TranslationAddress".
QString translationAddress() {
  return ReadAppStringDef(QString(), QStringLiteral("TranslationAddress"),
                          QStringLiteral("translations@korvex-labs.example"));
}

// The wait dialog is the progress display of packing while this lives.
class TZipWaitScope {
public:
  explicit TZipWaitScope(QWidget* AOwner) : FWait(new TfmWait(AOwner)), FOld(SetZipProgress(FWait)) {}
  ~TZipWaitScope() {
    SetZipProgress(FOld);
    FWait->Release();
  }
  TZipWaitScope(const TZipWaitScope&) = delete;
  TZipWaitScope& operator=(const TZipWaitScope&) = delete;

private:
  TfmWait* FWait;
  IZipProgress* FOld;
};

// "German(DEU)" per checked language, joined with "," (entries with a blank,
// comma or quote in double quotes); AChecked[i] stands for ACodes[i].
QString languageText(const QStringList& ACodes, const QList<bool>& AChecked) {
  QStringList entries;
  for (int i = 0; i < AChecked.size() && i < ACodes.size(); ++i)
    if (AChecked[i]) entries.append(QStringLiteral("%1(%2)").arg(LanguageEnglishName(ACodes[i]), ACodes[i]));
  return JoinCommaText(entries);
}

}  // namespace

void TMainForm::connectZipCommands() {
  TMainActions& A = FActions;
  connect(A.ActFileZip, &QAction::triggered, this, [this]() { ActFileZipExecute(); });
  connect(A.ActFileZipEmail, &QAction::triggered, this, [this]() { ActFileZipEmailExecute(); });
  A.Built.insert(A.ActFileZip);
  A.Built.insert(A.ActFileZipEmail);
}

void TMainForm::GetOpenFileNames(QStringList& AList) const {
  AList.clear();
  for (int i = 0; i < PageCount(); ++i) AList.append(GetTab(i)->FileName());
}

QString TMainForm::ZipOpenFiles() {
  QStringList files;
  GetOpenFileNames(files);
  // A file removed since it was loaded would leave the archive incomplete: say which.
  for (const QString& file : std::as_const(files)) {
    if (QFileInfo(file).isFile()) continue;
    MessageDialog(QStringLiteral("The language file \"%1\" cannot be packed: it no longer exists on disk.").arg(file),
                  mtError, btn(mbOK));
    return QString();
  }
  TZipWaitScope wait(this);
  return ::ZipOpenFiles(files);
}

void TMainForm::ActFileZipExecute() {
  FRecovery->WriteChanged();
  if (!ZipDllAvailable(true)) return;
  if (!QuerySaveAll()) return;
  const QString zip = ZipOpenFiles();
  if (zip.isEmpty()) return;
  const QString fullName = QFileInfo(zip).absoluteFilePath();
  MessageDialog(QStringLiteral("Files added to ") + fullName, mtInformation, btn(mbOK));
  if (!DefaultProgramFor(QStringLiteral(".zip")).isEmpty() && QFileInfo::exists(fullName)) ShellOpen(fullName);
}

void TMainForm::ActFileZipEmailExecute() {
  FRecovery->WriteChanged();
  if (PageCount() == 0 || !QuerySaveAll()) return;
  // Box i names the valid language i: its code, not a position in some file's
  // own list of languages, goes into the subject.
  const QStringList codes = LanguagesManager().ValidLanguages();
  QStringList names;
  for (const QString& code : codes) names.append(LanguageDisplayName(code, true));
  QList<bool> checked(names.size(), false);
  if (!SelectCheckDialog(QStringLiteral("Select"),
                         QStringLiteral("Which languages do you want to send in (used for subject line only)?"), names,
                         QString(), checked))
    return;
  const QString languages = languageText(codes, checked);
  if (languages.isEmpty()) return;

  QStringList attachments;
  if (ZipDllAvailable(true)) {
    const QString zip = ZipOpenFiles();
    if (!zip.isEmpty()) attachments.append(QFileInfo(zip).absoluteFilePath());
  } else {
    GetOpenFileNames(attachments);
  }
  if (attachments.isEmpty()) return;
  const QString body =
      QStringLiteral("Here are my language files for project(s) %1.\r\rI updated the following language(s): %2")
          .arg(FOpenProjects, languages) +
      QStringLiteral("\r\r<Please add additional comments here and don't forget to sign this e-mail with your name.>");
  const QString subject = QStringLiteral("Updated Language Files (%1) for %2").arg(languages, FOpenProjects);
  SendMailMapi(translationAddress(), subject, attachments, true, body, busyUntilMailTaken());
}

std::function<void(bool)> TMainForm::busyUntilMailTaken() {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const QPointer<TMainForm> self(this);
  // Also when the window went meanwhile: the cursor is the application's.
  return [self](bool ATaken) {
    QApplication::restoreOverrideCursor();
    if (self) emit self->mailHandedOver(ATaken);
  };
}
