#pragma once
// Start-up's choice of language projects: which project files the command
// line or the pack folder offers, the files the chosen projects load (with the
// duplicate rules) and the check for a project that needs a newer editor.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "support/projectfile.h"

// One opened project as the main window keeps it.
struct TProjectRec {
  QString Tradux;          // full path of the project file
  QString ProjName;        // its ProjectName
  int Order = 0;           // kept for the record layout; nothing sets or reads it
  QString TestExe;         // resolved tested application, empty when it has none
  QString TestSetupParam;  // [Test] SetupParam
};

// The pack folder that stands for "the program's folder": the folder named on
// the command line, or the folder of the project file named on it (plainly or
// with the first "-f1:" switch); otherwise CurrentDir when it holds *.tradux
// files; otherwise ExeDir.
QString PackFolder(const QStringList& Args, const QString& CurrentDir, const QString& ExeDir);

// The candidate projects in list order: the project file named on the command
// line, then the values of the switches "f1:", "f2:" … (up to the first number
// without a switch); when none, the folder named on the command line or AAppPath.
// Folders are replaced by the *.tradux files directly in them; entries without
// a ProjectName (also missing files) are dropped.
QList<TProjectFile> ProjectCandidates(const QStringList& Args, const QString& AAppPath);

// The entries of the project choice: "All" followed by the project names.
QStringList ProjectChoiceEntries(const QList<TProjectFile>& ACandidates);
// Keeps what the choice AChoice of those entries means: 0 = all, k = the k-th
// project only, anything else (Cancel) = none.
QList<TProjectFile> ApplyProjectChoice(const QList<TProjectFile>& ACandidates, int AChoice);

// "Project Selection", "Please select language project:" and
// "No language configuration file selected or found.".
QString ProjectSelectionCaption();
QString ProjectSelectionPrompt();
QString NoProjectText();

// RequiredVersion is set and compares greater (ordinal) than ARelease.
bool IsReleaseOutdated(const QString& ARequiredVersion, const QString& ARelease);
// The warning about an outdated editor for ARequiredVersion.
QString OutdatedWarningText(const QString& ARequiredVersion);
// The maker's web address named in that warning.
QString MakerWebAddress();

// File name without folder and without its last extension ("\" also separates).
QString FileShortName(const QString& AFileName);

// The language files of a project in section order, resolved (see ResolveAutoloadPath).
QStringList ProjectLoadFiles(const TProjectFile& AProject, bool AFullPath);
// The tested application of a project: the file of that name in the pack
// folder when it exists there, else EXE as written (relative to the project's
// folder); empty when EXE is empty or the file does not exist.
QString ResolveTestExe(const TProjectFile& AProject, const QString& AAppPath);

enum TAutoloadAction : std::uint8_t {
  alLoad,      // no open file has this short name
  alSkip,      // the same file is open already: skipped silently
  alDuplicate  // another file with this short name is open: skipped with a warning
};
// What loading does with APath while AOpenFiles (full paths) are open.
// Short names and paths compare without regard to case.
TAutoloadAction AutoloadAction(const QStringList& AOpenFiles, const QString& APath);
// "File "<path>" is duplicated and will be ignored!".
QString DuplicateFileWarning(const QString& APath);
// "Error loading file <path>\r\rThis file will be ignored.".
QString LoadErrorText(const QString& APath);
