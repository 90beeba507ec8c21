/*
 * Turns the given paths into loaded languages and sets up the process-wide languages manager to
 * match. Load has ExpandPaths replace each project by its files, passes the resulting paths to
 * loadOne, and then applies the valid languages and picks the general unit. Failures are collected
 * as text while loading goes on with the next path. The set owns its languages and the manager
 * holds plain pointers to them, so the set must outlive their use there.
 */
#include "language/languagefiles.h"

#include "language/languagesmanager.h"
#include "support/exceptions.h"
#include "support/projectfile.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The suffix alone decides, in any case: "A.TRADUX" is a project, and a path with another suffix
// is taken as a language file.
bool isProject(const QString& APath) { return APath.endsWith(QLatin1String(".tradux"), Qt::CaseInsensitive); }
}  // namespace

QStringList TLanguageFileSet::ExpandPaths(const QStringList& APaths, bool AFullPath, QStringList& AErrors,
                                          QString* AFirstProject) {
  QStringList files;
  for (const QString& path : APaths) {
    if (!isProject(path)) {
      files.append(path);
      continue;
    }
    TProjectFile project;
    QString error;
    if (!QFileInfo(path).isFile()) {
      AErrors.append(QStringLiteral("%1: file not found").arg(path));
      continue;
    }
    if (!ReadProjectFile(path, project, &error)) {
      AErrors.append(error);
      continue;
    }
    // Only a project that was read counts: with a missing a.tradux before a readable b.tradux, b
    // is the first project.
    if (AFirstProject && AFirstProject->isEmpty()) *AFirstProject = project.FileName;
    for (const QString& value : project.Autoload) files.append(ResolveAutoloadPath(path, value, AFullPath));
  }
  return files;
}

bool LoadLanguageQuietly(TLanguage& ALanguage, const QString& AFileName, QString& AReason) {
  // Checked first: the model's loader would report a missing file in a message box.
  if (!QFileInfo(AFileName).isFile()) {
    AReason = QStringLiteral("file not found");
    return false;
  }
  // LoadFromFile can fail by returning false or by throwing Exception; both end as a reason for
  // the caller.
  try {
    if (!ALanguage.LoadFromFile(AFileName)) {
      AReason = ALanguage.LoadError();
      return false;
    }
  } catch (const Exception& e) {
    AReason = e.Message();
    return false;
  }
  return true;
}

QString InvalidUtf8Text(std::size_t ACount) {
  if (ACount == 1)
    return QStringLiteral("1 byte sequence that is not valid UTF-8 was replaced by U+FFFD, which a save keeps.");
  return QStringLiteral("%1 byte sequences that are not valid UTF-8 were replaced by U+FFFD, which a save keeps.")
      .arg(ACount);
}

bool TLanguageFileSet::loadOne(const QString& APath, std::unique_ptr<TLanguage>& ALanguage, QString& AError) {
  ALanguage = std::make_unique<TLanguage>();
  QString reason;
  if (!LoadLanguageQuietly(*ALanguage, APath, reason)) {
    AError = QStringLiteral("%1: %2").arg(APath, reason);
    return false;
  }
  // A file can load and still hold no language; it is refused here, so Files() gets none without a
  // language.
  if (ALanguage->LangCount() == 0) {
    AError = QStringLiteral("%1: the file has no language").arg(APath);
    return false;
  }
  if (!ALanguage->LoadError().isEmpty())
    FWarnings.append(QStringLiteral("%1: reading stopped early: %2").arg(APath, ALanguage->LoadError()));
  if (ALanguage->InvalidUtf8Count() > 0)
    FWarnings.append(QStringLiteral("%1: %2").arg(APath, InvalidUtf8Text(ALanguage->InvalidUtf8Count())));
  return true;
}

void TLanguageFileSet::Load(const QStringList& APaths, const TLoadOptions& AOptions) {
  QString firstProject;
  const QStringList files = ExpandPaths(APaths, AOptions.FullPath, FErrors, &firstProject);
  for (const QString& path : files) {
    std::unique_ptr<TLanguage> language;
    QString error;
    if (loadOne(path, language, error)) FFiles.push_back({path, std::move(language)});
    else FErrors.append(error);
  }

  // ExpandPaths hands back only the project's name, so the project is read again. Setting the list
  // now also reorders the languages loaded above.
  if (!firstProject.isEmpty()) {
    TProjectFile project;
    if (ReadProjectFile(firstProject, project)) LanguagesManager().SetValidLanguageList(project.ValidLanguagesEdit);
  }

  QString general = AOptions.General;
  // An explicit General that cannot be loaded is an error, while a missing default general.lng is
  // passed over silently.
  if (general.isEmpty()) {
    QString folder;
    if (!firstProject.isEmpty()) folder = QFileInfo(firstProject).absolutePath();
    else if (!files.isEmpty()) folder = QFileInfo(files.first()).absolutePath();
    if (!folder.isEmpty()) {
      const QString candidate = FindFileIgnoringCase(QDir(folder).absoluteFilePath(QStringLiteral("general.lng")));
      if (QFileInfo(candidate).isFile()) general = candidate;
    }
  }
  if (!general.isEmpty()) {
    // A general unit that is also one of the files serves from there.
    const QString canonical = QFileInfo(general).canonicalFilePath();
    // Canonical paths make "./general.lng" and its absolute form match, so one object serves both
    // roles. If the file was loaded twice, the last copy wins.
    for (TLoadedFile& f : FFiles)
      if (QFileInfo(f.Path).canonicalFilePath() == canonical) LanguagesManager().SetGeneralLanguage(f.Language.get());
    if (!LanguagesManager().HeldGeneralLanguage()) {
      QString error;
      if (loadOne(general, FGeneral, error)) LanguagesManager().SetGeneralLanguage(FGeneral.get());
      else FErrors.append(error);
    }
  }

  // A general unit loaded separately into FGeneral is not in FFiles and keeps its states from
  // loading.
  if (!AOptions.AsLoaded)
    for (TLoadedFile& f : FFiles) RecomputeCaptionStates(*f.Language);
}

// Asks the manager, not FGeneral, because the general unit may be one of FFiles; null when none is
// held.
TLanguage* TLanguageFileSet::General() const { return LanguagesManager().HeldGeneralLanguage(); }
