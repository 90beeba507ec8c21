/*
 * Turns the start-up arguments into a list of parsed projects, narrows that list by the user's
 * choice and resolves the files a project needs. ProjectCandidates collects paths, expands folders
 * and reads what is left. ProjectChoiceEntries and ApplyProjectChoice must be given the same list,
 * since an entry's index is the project's position in it plus one. The kept projects feed
 * ProjectLoadFiles and ResolveTestExe, and AutoloadAction compares a resolved path with the files
 * already open. Nothing is remembered between calls: results depend on the arguments and on the
 * disk.
 */
#include "support/projectchoice.h"

#include <QDir>
#include <QFileInfo>

#include "support/cmdline.h"

namespace {

QString tradux() { return QStringLiteral("*.tradux"); }

bool holdsProjects(const QString& AFolder) {
  QStringList files;
  FindFiles(QDir(AFolder).filePath(tradux()), files);
  return !files.isEmpty();
}

// On Linux a backslash is an ordinary character in a file name, so Qt would take "pack\main.lng"
// as one name; paths must pass through here before QFileInfo splits them.
QString normalised(const QString& APath) {
  QString path = APath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}

// Step 3: the values of "f1:", "f2:" … up to the first number without a
// switch of that name (an "f2" without ":" still continues the walk).
QStringList numberedProjects(const QStringList& Args) {
  QStringList result;
  // The first gap ends the walk: with f1, f2 and f4 given, n = 3 breaks and f4 is not read.
  // Numbers above 100 are not looked at.
  for (int n = 1; n <= 100; ++n) {
    const QString name = QStringLiteral("f%1").arg(n);
    if (!FindCmdSwitch(Args, name)) break;
    // Declared inside the loop so that a switch without a value cannot inherit the previous one's.
    QString value;
    GetCmdSwitchValue(Args, name + QLatin1Char(':'), value);
    result.append(value);
  }
  return result;
}

}  // namespace

QString PackFolder(const QStringList& Args, const QString& CurrentDir, const QString& ExeDir) {
  QString named;
  if (CmdLineFolder(Args, named)) return named;
  if (CmdLineFileName(Args, named)) return QFileInfo(named).absolutePath();
  QString first;
  // The value must name an existing file; a folder or a missing file falls through to the
  // CurrentDir test.
  if (GetCmdSwitchValue(Args, QStringLiteral("f1:"), first) && QFileInfo(normalised(first)).isFile())
    return QFileInfo(normalised(first)).absolutePath();
  if (!CurrentDir.isEmpty() && holdsProjects(CurrentDir)) return QDir(CurrentDir).absolutePath();
  return ExeDir;
}

QList<TProjectFile> ProjectCandidates(const QStringList& Args, const QString& AAppPath) {
  QStringList list;
  QString named;
  if (CmdLineFileName(Args, named)) list.append(named);
  list += numberedProjects(Args);
  // Reached with an empty list only when no file was named, so reusing the variable for the folder
  // overwrites nothing still needed.
  if (list.isEmpty()) list.append(CmdLineFolder(Args, named) ? named : AAppPath);

  // A language file named (as the desktop names the file a user opened)
  // stands for the folder it lies in.
  for (QString& entry : list) {
    // Has to run before folders are expanded: "/pack/main.LNG" first becomes "/pack", which the
    // next loop then searches for projects.
    const QFileInfo info(normalised(entry));
    if (info.isFile() && info.suffix().compare(QLatin1String("lng"), Qt::CaseInsensitive) == 0)
      entry = info.absolutePath();
  }

  // Folders give way to the project files directly in them, in their place.
  for (int i = int(list.size()) - 1; i >= 0; --i) {
    const QFileInfo info(normalised(list.at(i)));
    // Empty entries, files and paths that do not exist stay in the list here; the reading loop
    // below sorts them out.
    if (list.at(i).isEmpty() || info.isFile() || !info.isDir()) continue;
    QStringList files;
    FindFiles(QDir(info.absoluteFilePath()).filePath(tradux()), files);
    list.removeAt(i);
    list += files;
  }

  QList<TProjectFile> result;
  for (const QString& entry : list) {
    TProjectFile project;
    // An unreadable file is dropped without a message, because no error string is requested. The
    // result may therefore be empty, which leaves "All" as the only entry of the choice.
    if (entry.isEmpty() || !ReadProjectFile(normalised(entry), project)) continue;
    if (!project.ProjectName.isEmpty()) result.append(project);
  }
  return result;
}

QStringList ProjectChoiceEntries(const QList<TProjectFile>& ACandidates) {
  QStringList entries{QStringLiteral("All")};
  for (const TProjectFile& project : ACandidates) entries.append(project.ProjectName);
  return entries;
}

QList<TProjectFile> ApplyProjectChoice(const QList<TProjectFile>& ACandidates, int AChoice) {
  if (AChoice == 0) return ACandidates;
  // Index 0 is taken by "All", hence the shift by one: with three candidates, choice 2 gives
  // at(1), and choice 4 or -1 gives an empty list.
  if (AChoice > 0 && AChoice <= ACandidates.size()) return {ACandidates.at(AChoice - 1)};
  return {};
}

QString ProjectSelectionCaption() { return QStringLiteral("Project Selection"); }
QString ProjectSelectionPrompt() { return QStringLiteral("Please select language project:"); }
QString NoProjectText() { return QStringLiteral("No language configuration file selected or found."); }

bool IsReleaseOutdated(const QString& ARequiredVersion, const QString& ARelease) {
  // The first differing character decides: "12b" required against "12a" is outdated, while equal
  // texts compare as 0 and are not.
  return !ARequiredVersion.isEmpty() && QString::compare(ARequiredVersion, ARelease, Qt::CaseSensitive) > 0;
}

QString MakerWebAddress() { return QStringLiteral("https://www.korvex-labs.example/"); }

QString OutdatedWarningText(const QString& ARequiredVersion) {
  return QStringLiteral("The current version of Korvex Language Editor is outdated.\rPlease check the web at ") +
         MakerWebAddress() + QStringLiteral(" for updated version R") + ARequiredVersion +
         QStringLiteral(" or later.\r\r") +
         QStringLiteral(
             "If you downloaded the language files only, then it is highly recommended to download "
             "the full Localization Pack (including Language Editor) prior to saving any changes.");
}

// Only the last extension goes, so "lang\main.de.lng" gives "main.de". AutoloadAction relies on
// this name to detect duplicates.
QString FileShortName(const QString& AFileName) { return QFileInfo(normalised(AFileName)).completeBaseName(); }

// Neither existence nor duplicates are checked here; a path that was not found is still returned.
QStringList ProjectLoadFiles(const TProjectFile& AProject, bool AFullPath) {
  QStringList files;
  for (const QString& value : AProject.Autoload) files.append(ResolveAutoloadPath(AProject.FileName, value, AFullPath));
  return files;
}

QString ResolveTestExe(const TProjectFile& AProject, const QString& AAppPath) {
  const QString value = normalised(AProject.TestExe.trimmed());
  if (value.isEmpty()) return QString();
  // Only the file name of EXE counts for this first attempt. The lookup returns a path even when
  // nothing matches, so the isFile test below is what proves a hit.
  const QString inPack = FindFileIgnoringCase(QDir(AAppPath).filePath(QFileInfo(value).fileName()));
  if (QFileInfo(inPack).isFile()) return inPack;
  // Unlike the pack lookup, this one takes the letter case exactly as written.
  const QString asWritten =
      QDir::isAbsolutePath(value) ? value : QFileInfo(AProject.FileName).absoluteDir().absoluteFilePath(value);
  return QFileInfo(asWritten).isFile() ? QFileInfo(asWritten).absoluteFilePath() : QString();
}

// The first open file with the same short name settles the answer. With "/a/main.lng" open,
// "/a/MAIN.lng" gives alSkip and "/b/main.lng" gives alDuplicate.
TAutoloadAction AutoloadAction(const QStringList& AOpenFiles, const QString& APath) {
  const QString shortName = FileShortName(APath);
  for (const QString& open : AOpenFiles) {
    if (FileShortName(open).compare(shortName, Qt::CaseInsensitive) != 0) continue;
    const bool same = QFileInfo(normalised(open))
                          .absoluteFilePath()
                          .compare(QFileInfo(normalised(APath)).absoluteFilePath(), Qt::CaseInsensitive) == 0;
    return same ? alSkip : alDuplicate;
  }
  return alLoad;
}

QString DuplicateFileWarning(const QString& APath) {
  return QStringLiteral("File \"%1\" is duplicated and will be ignored!").arg(APath);
}

QString LoadErrorText(const QString& APath) {
  return QStringLiteral("Error loading file ") + APath + QStringLiteral("\r\rThis file will be ignored.");
}
