#pragma once
// Opening documents, programs and addresses through the desktop (xdg-open and
// directly started programs), with the desktop's text editor as the fallback
// for documents no program is registered for, and mail links.

#include <QString>
#include <QStringList>

class QObject;

// How the shell helpers reach the desktop. The default asks xdg-mime and
// starts programs with QProcess::startDetached; tests install their own.
class IShellLauncher {
public:
  virtual ~IShellLauncher() = default;
  // The desktop entry ("org.gnome.Evince.desktop") registered for AMimeType;
  // empty when none is or the desktop cannot be asked.
  virtual QString DefaultApplication(const QString& AMimeType) = 0;
  // Starts AProgram with AArguments (never through a shell) in AWorkingDir
  // without waiting; false with the reason in AError.
  virtual bool StartDetached(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDir,
                             QString* AError) = 0;
};

IShellLauncher& ShellLauncher();
// Installs ALauncher (not owned); nullptr restores the default. Returns the previous one.
IShellLauncher* SetShellLauncher(IShellLauncher* ALauncher);

// The desktop entry registered for a MIME type ("application/pdf") or, given a
// name beginning with ".", for the type of that extension; empty when none.
QString DefaultProgramFor(const QString& AMimeTypeOrExtension);

// Opens AFileName the way the desktop opens it: an address (scheme ":") and a
// document with xdg-open, a program (executable file, ".exe" through wine when
// it is installed, a name found on PATH) directly with AParameters. Failures
// are reported through MessageDialog: "File "%s" not found.", "ShellExecute
// Error: " + reason, or, for a document nothing opens, the question whether to
// open it with the text editor (for "Generic failure", i.e. no program
// registered, only when AOfferNotepad). True when something was started.
bool ShellOpen(const QString& AFileName, const QString& AParameters = QString(), bool AOfferNotepad = false);
// Opens the address AUrl with xdg-open without waiting for it, and says so
// ("ShellExecute Error: ...") when xdg-open ends with an error within
// AWatchMs: nothing on this desktop opens the address. While AContext lives.
// False (said as well) when xdg-open cannot be started at all.
bool OpenAddressWatched(const QString& AUrl, QObject* AContext, int AWatchMs = 10000);
// Opens AFileName in the desktop's text editor (the program registered for
// text/plain, else a known editor on PATH).
bool OpenWithNotepad(const QString& AFileName);

// There is no DDE here: nothing happens and the result is false.
bool SendDdeMacro(const QString& AService, const QString& AMacro);

// "%" -> "%25", "&" -> "%26", CR LF -> "%0A", in this order; nothing else.
QString UrlEncodeMailText(const QString& AText);
// "mailto:<address>?subject=<encoded>&body=<encoded>" opened through the desktop.
bool OpenMailto(const QString& AAddress, const QString& ASubject, const QString& ABody);
