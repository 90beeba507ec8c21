#pragma once
// Language projects (.tradux, INI text): name, language files to load, tree
// groups, the tested application and the [Options] of the languages manager.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct TProjectFile {
  QString FileName;         // full path of the project file
  QString ProjectName;      // [Project] ProjectName; empty: not a project
  QString RequiredVersion;  // [Project] RequiredVersion
  QStringList Autoload;     // [Autoload] values in section order, as written
  QList<QPair<QString, QString>> TreeInfo;  // file short name -> group
  QString TestExe;          // [Test] EXE
  QString SetupParam;       // [Test] SetupParam
  QString ValidLanguagesEdit;
  QString ValidLanguagesRun;
};

// Reads AFileName; false with a reason naming the file when it cannot be read.
bool ReadProjectFile(const QString& AFileName, TProjectFile& AProject, QString* AError = nullptr);

// The path of one [Autoload] value of the project AProjectFile. Without
// AFullPath only the file name counts and is looked up in the project's
// folder; with it the value is used as written, a relative one against the
// project's folder. "\" separators are accepted; when the exact name does not
// exist, a file whose name differs only in letter case is taken.
QString ResolveAutoloadPath(const QString& AProjectFile, const QString& AValue, bool AFullPath);

// AFileName, or a file in the same folder whose name differs only in letter case.
QString FindFileIgnoringCase(const QString& AFileName);
