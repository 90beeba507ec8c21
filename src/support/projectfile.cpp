/*
 * Reads a project's INI text into a TProjectFile and turns the file names written in it into
 * absolute paths. Reading and resolving are separate steps: ReadProjectFile keeps the values as
 * written, and ResolveAutoloadPath needs the project's own path later to interpret them.
 */
#include "support/projectfile.h"

#include "support/inifile.h"

#include <QDir>
#include <QFileInfo>

bool ReadProjectFile(const QString& AFileName, TProjectFile& AProject, QString* AError) {
  TIniFile ini;
  QString error;
  // On failure AProject keeps its former content. Success does not require a ProjectName, so
  // callers must test for it.
  if (!ini.LoadFromFile(AFileName, &error)) {
    if (AError) *AError = error.isEmpty() ? QStringLiteral("%1: cannot read the file").arg(AFileName) : error;
    return false;
  }
  // Clears a reused record first; otherwise the Autoload values would be appended to those of an
  // earlier file.
  AProject = TProjectFile();
  AProject.FileName = QFileInfo(AFileName).absoluteFilePath();
  AProject.ProjectName = ini.ReadString(QStringLiteral("Project"), QStringLiteral("ProjectName"));
  AProject.RequiredVersion = ini.ReadString(QStringLiteral("Project"), QStringLiteral("RequiredVersion"));
  for (const auto& kv : ini.ReadSectionValues(QStringLiteral("Autoload")))
    if (!kv.second.isEmpty()) AProject.Autoload.append(kv.second);
  AProject.TreeInfo = ini.ReadSectionValues(QStringLiteral("TreeInfo"));
  AProject.TestExe = ini.ReadString(QStringLiteral("Test"), QStringLiteral("EXE"));
  AProject.SetupParam = ini.ReadString(QStringLiteral("Test"), QStringLiteral("SetupParam"));
  AProject.ValidLanguagesEdit = ini.ReadString(QStringLiteral("Options"), QStringLiteral("ValidLanguagesEdit"));
  AProject.ValidLanguagesRun = ini.ReadString(QStringLiteral("Options"), QStringLiteral("ValidLanguagesRun"));
  return true;
}

// Only the last path component is matched loosely; the folder must exist as spelled. Without a
// match the absolute form of the input comes back, so the result does not prove that the file
// exists.
QString FindFileIgnoringCase(const QString& AFileName) {
  const QFileInfo info(AFileName);
  if (info.exists()) return info.absoluteFilePath();
  const QDir dir = info.absoluteDir();
  const QString name = info.fileName();
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.absoluteFilePath(entry);
  return info.absoluteFilePath();
}

QString ResolveAutoloadPath(const QString& AProjectFile, const QString& AValue, bool AFullPath) {
  QString value = AValue.trimmed();
  value.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QDir folder = QFileInfo(AProjectFile).absoluteDir();
  // For "lang\main.lng" in a project under "/p", this gives "/p/main.lng", while the full path
  // variant below gives "/p/lang/main.lng".
  if (!AFullPath) return FindFileIgnoringCase(folder.absoluteFilePath(QFileInfo(value).fileName()));
  return FindFileIgnoringCase(QDir::isAbsolutePath(value) ? value : folder.absoluteFilePath(value));
}
