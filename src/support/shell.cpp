/*
 * Sorts a name into address, program or document and starts what fits: xdg-open for addresses and
 * documents, the program itself otherwise. Starts and MIME lookups go through gLauncher, so a
 * launcher set with SetShellLauncher takes over both; OpenAddressWatched is the exception and uses
 * StartWatched, because it must hear how xdg-open ended. A document without a registered program,
 * or whose start failed, goes to documentFailed, which may lead on to OpenWithNotepad. The current
 * launcher is the only state shared between calls.
 */
#include "support/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "support/userprompt.h"
#include "support/watchedstart.h"

namespace {

class TDesktopLauncher final : public IShellLauncher {
public:
  QString DefaultApplication(const QString& AMimeType) override {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) return QString();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), AMimeType});
    // Blocks the calling thread for up to 5 seconds. A query that cannot start, takes longer or
    // ends with an error counts as "nothing registered", the same as empty output.
    if (!query.waitForFinished(5000) || query.exitCode() != 0) return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
  }

  bool StartDetached(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDir,
                     QString* AError) override {
    QProcess process;
    process.setProgram(AProgram);
    process.setArguments(AArguments);
    process.setWorkingDirectory(AWorkingDir);
    if (process.startDetached()) return true;
    if (AError) *AError = process.errorString();
    return false;
  }
};

TDesktopLauncher gDesktopLauncher;
// Never null: SetShellLauncher turns nullptr into the default, so the functions here use it
// unchecked.
IShellLauncher* gLauncher = &gDesktopLauncher;

const char* const kGenericFailure = "Generic failure";

QString notFoundText(const QString& AFileName) { return QStringLiteral("File \"%1\" not found.").arg(AFileName); }

// The result is false in every case, so a caller can show the message and fail in one return
// statement.
bool reportShellError(const QString& AReason) {
  MessageDialog(QStringLiteral("ShellExecute Error: ") + AReason, mtError, btn(mbOK));
  return false;
}

// An existing file wins over an address: "notes:1" has the form of a URL with the scheme "notes",
// but is opened as a document when a file of that name exists.
bool isAddress(const QString& AName) {
  const QUrl url(AName, QUrl::StrictMode);
  // One letter before ":" is a Windows drive, not a scheme.
  return url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(AName);
}

bool startXdgOpen(const QString& ATarget, const QString& AWorkingDir, QString* AError) {
  return gLauncher->StartDetached(QStringLiteral("xdg-open"), {ATarget}, AWorkingDir, AError);
}

// The command of a desktop entry: its Exec line with the file put in for the
// field codes %f %F %u %U and the other field codes dropped.
QStringList desktopEntryCommand(const QString& AEntry, const QString& AFileName) {
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, AEntry);
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QString exec;
  bool inEntry = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    // Other groups, such as the actions of an entry, may have Exec lines of their own; only the
    // one in the main group starts the program normally.
    if (line.startsWith(QLatin1Char('['))) inEntry = line == QLatin1String("[Desktop Entry]");
    if (inEntry && line.startsWith(QLatin1String("Exec="))) {
      exec = line.mid(5);
      break;
    }
  }
  QStringList command;
  bool placed = false;
  for (const QString& part : QProcess::splitCommand(exec)) {
    // Only a part that is a field code by itself is handled. For /tmp/a.txt, "app --new %i %U"
    // gives app, --new, /tmp/a.txt: %i is dropped and %U becomes the file.
    if (part.size() == 2 && part.at(0) == QLatin1Char('%')) {
      if (QStringLiteral("fFuU").contains(part.at(1))) {
        command.append(AFileName);
        placed = true;
      }
      continue;
    }
    command.append(part);
  }
  // An Exec line without a file code still gets the file, as its last argument. An empty command
  // stays empty, which sends textEditorCommand on to its list of known editors.
  if (!command.isEmpty() && !placed) command.append(AFileName);
  return command;
}

QStringList textEditorCommand(const QString& AFileName) {
  // The user's registered editor comes first. The fixed list is tried only when no entry is
  // registered, or its file cannot be read or gives no command; the first editor found on PATH is
  // taken.
  const QString entry = gLauncher->DefaultApplication(QStringLiteral("text/plain"));
  QStringList command = entry.isEmpty() ? QStringList() : desktopEntryCommand(entry, AFileName);
  if (!command.isEmpty()) return command;
  for (const char* editor :
       {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma", "featherpad"}) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(editor));
    if (!program.isEmpty()) return {program, AFileName};
  }
  return {};
}

bool startProgram(const QFileInfo& AProgram, const QString& AParameters) {
  QString program = AProgram.absoluteFilePath();
  QStringList arguments = QProcess::splitCommand(AParameters);
  const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
  // With wine installed, setup.exe with the parameter "-x" becomes wine with the arguments
  // <path>/setup.exe and -x. Without wine the file is started directly, and a failure is reported
  // like that of other programs.
  if (AProgram.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0 && !wine.isEmpty()) {
    arguments.prepend(program);
    program = wine;
  }
  QString error;
  if (gLauncher->StartDetached(program, arguments, AProgram.absolutePath(), &error)) return true;
  return reportShellError(error);
}

// A document nothing could open: the error, or the question about the text editor.
bool documentFailed(const QFileInfo& AFile, const QString& AParameters, const QString& AReason, bool AAsk) {
  // The text editor is offered only for a file with an extension that was opened without
  // parameters; otherwise the error is shown. With AAsk false the result is false and no message
  // appears.
  if (AFile.suffix().isEmpty() || !AParameters.isEmpty()) return reportShellError(AReason);
  if (!AAsk) return false;
  const QString question = QStringLiteral(
                               "The system seems not to configured to open this file properly.\r"
                               "The system reported error: ") +
                           AReason + QStringLiteral("\r\r") +
                           QStringLiteral("Do you want to open this file with Notepad?");
  if (MessageDialog(question, mtConfirmation, mbYesNo, mbNo) != mrYes) return false;
  return OpenWithNotepad(AFile.absoluteFilePath());
}

}  // namespace

IShellLauncher& ShellLauncher() { return *gLauncher; }

// The default launcher is returned as nullptr, so handing the result back to this function
// restores the earlier state in either case. An installed launcher must stay alive until it is
// replaced.
IShellLauncher* SetShellLauncher(IShellLauncher* ALauncher) {
  IShellLauncher* old = gLauncher;
  gLauncher = ALauncher ? ALauncher : &gDesktopLauncher;
  return old == &gDesktopLauncher ? nullptr : old;
}

QString DefaultProgramFor(const QString& AMimeTypeOrExtension) {
  QString mime = AMimeTypeOrExtension;
  // The MIME database matches whole file names, so ".pdf" is looked up as "x.pdf". MatchExtension
  // looks at the name only; no such file has to exist.
  if (mime.startsWith(QLatin1Char('.')))
    mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + mime, QMimeDatabase::MatchExtension).name();
  return gLauncher->DefaultApplication(mime);
}

bool ShellOpen(const QString& AFileName, const QString& AParameters, bool AOfferNotepad) {
  if (isAddress(AFileName)) {
    QString error;
    return startXdgOpen(AFileName, QDir::homePath(), &error) || reportShellError(error);
  }
  QString name = AFileName;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QFileInfo file(name);
  // PATH is searched only for a bare name that does not exist in the current folder, so a local
  // file comes before a program of the same name.
  if (!file.exists() && !name.contains(QLatin1Char('/'))) {
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty()) file = QFileInfo(onPath);
  }
  if (!file.exists()) {
    MessageDialog(notFoundText(AFileName), mtError, btn(mbOK));
    return false;
  }
  const bool isExe = file.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0;
  // Folders usually have the execute bit too; isFile() keeps them out, so they are opened as
  // documents. A ".exe" needs no execute bit to get here, since wine can run it without one.
  if (isExe || (file.isFile() && file.isExecutable())) return startProgram(file, AParameters);

  const QString mime = QMimeDatabase().mimeTypeForFile(file).name();
  // Asked before the start because a detached xdg-open reports only that it was started, not that
  // it found no program for the type.
  if (gLauncher->DefaultApplication(mime).isEmpty())
    return documentFailed(file, AParameters, QString::fromLatin1(kGenericFailure), AOfferNotepad);
  QString error;
  if (startXdgOpen(file.absoluteFilePath(), file.absolutePath(), &error)) return true;
  // Here a program is registered but xdg-open could not be started, so the editor may be offered
  // whatever AOfferNotepad says.
  return documentFailed(file, AParameters, error, true);
}

bool OpenWithNotepad(const QString& AFileName) {
  const QStringList command = textEditorCommand(AFileName);
  if (command.isEmpty()) return reportShellError(QStringLiteral("No text editor is registered for text/plain."));
  QString error;
  if (gLauncher->StartDetached(command.first(), command.mid(1), QFileInfo(AFileName).absolutePath(), &error))
    return true;
  return reportShellError(error);
}

bool OpenAddressWatched(const QString& AUrl, QObject* AContext, int AWatchMs) {
  // AUrl is captured by value because the handler runs after this function has returned.
  const auto ended = [AUrl](const TWatchedEnd& AEnd) {
    if (AEnd.Failed())
      reportShellError(
          QStringLiteral("nothing on this desktop opened \"%1\" (xdg-open ended with %2).").arg(AUrl, AEnd.Text()));
  };
  QString error;
  if (StartWatched(QStringLiteral("xdg-open"), {AUrl}, QDir::homePath(), AWatchMs, AContext, ended, nullptr, &error))
    return true;
  return reportShellError(error);
}

bool SendDdeMacro(const QString&, const QString&) { return false; }

QString UrlEncodeMailText(const QString& AText) {
  QString text = AText;
  // "%" must go first, or the "%" of the new codes would be encoded again: "50% & up" becomes
  // "50%25 %26 up", while the reverse order would give "%2526" for "&".
  text.replace(QLatin1String("%"), QLatin1String("%25"));
  text.replace(QLatin1String("&"), QLatin1String("%26"));
  text.replace(QLatin1String("\r\n"), QLatin1String("%0A"));
  return text;
}

bool OpenMailto(const QString& AAddress, const QString& ASubject, const QString& ABody) {
  // One arg() call with all three texts fills the markers in a single pass. With chained calls, a
  // "%25" in the encoded subject could be taken for a marker.
  const QString link = QStringLiteral("mailto:%1?subject=%2&body=%3")
                           .arg(AAddress, UrlEncodeMailText(ASubject), UrlEncodeMailText(ABody));
  QString error;
  // No dialog appears on failure; the reason is dropped and the caller gets only false.
  return startXdgOpen(link, QDir::homePath(), &error);
}
