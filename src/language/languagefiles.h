#pragma once
// A set of language files loaded the way the editor starts: the files first
// (no valid languages yet), then the first project's valid languages, then
// the general unit. Used by the command-line tool and the checks.

#include "language/language.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Loads AFileName into ALanguage without any message box: false with the
// reason in AReason ("file not found", the container's text, or the error of
// opening the file). A file read only in part loads; its LoadError() says why.
bool LoadLanguageQuietly(TLanguage& ALanguage, const QString& AFileName, QString& AReason);

// What a load that read ACount malformed UTF-8 sequences as U+FFFD tells the
// user (the editor in its messages panel, korvex-lng as a warning), so that
// the replaced texts are not sent back unknowingly.
QString InvalidUtf8Text(std::size_t ACount);

struct TLoadOptions {
  bool FullPath = false;  // [Autoload] values used as written
  QString General;        // general unit file; empty: general.lng next to the first project or file
  bool AsLoaded = false;  // keep the states exactly as loading leaves them
};

struct TLoadedFile {
  QString Path;  // as opened (a project's files: as resolved)
  std::unique_ptr<TLanguage> Language;
};

class TLanguageFileSet {
public:
  // Loads every PATH (.lng, or .tradux expanded to its [Autoload] files).
  // Files that cannot be loaded are reported in Errors ("FILE: reason") and skipped.
  void Load(const QStringList& APaths, const TLoadOptions& AOptions);

  std::vector<TLoadedFile>& Files() { return FFiles; }
  const QStringList& Errors() const { return FErrors; }
  // Notes that do not stop a file from loading (items cut short by a read error).
  const QStringList& Warnings() const { return FWarnings; }
  TLanguage* General() const;

  // Expands APaths into the language files to load, in order; errors for unreadable projects.
  static QStringList ExpandPaths(const QStringList& APaths, bool AFullPath, QStringList& AErrors,
                                 QString* AFirstProject = nullptr);

private:
  bool loadOne(const QString& APath, std::unique_ptr<TLanguage>& ALanguage, QString& AError);

  std::vector<TLoadedFile> FFiles;
  std::unique_ptr<TLanguage> FGeneral;
  QStringList FErrors;
  QStringList FWarnings;
};
