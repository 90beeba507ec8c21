#pragma once
// Shared pieces of the korvex-lng commands: options, output and loading.

#include "cli/commands.h"
#include "grid/importlng.h"
#include "grid/stringgridlng.h"
#include "language/languagefiles.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct TCliOptions {
  QString Format = QStringLiteral("text");
  QString Output;
  QString Languages;  // --languages: the columns as the grid shows that list
  QString Language;   // --language: the code to import
  bool RawRefs = false;
  bool NoMarkers = false;
  bool Spelling = false;  // --spelling: check adds the spelling findings
  TLoadOptions Load;
  QStringList Paths;
};

void printErr(const QString& AText);
void printOut(const QString& AText);

// Parses the options a command accepts (AAllowed, besides the loading options)
// and the paths; false with a reason for a usage error.
bool parseOptions(const QStringList& AArgs, const QStringList& AAllowed, TCliOptions& AOptions, QString& AError);

// Loads the paths and reports what could not be loaded; true when all loaded.
bool loadAll(TLanguageFileSet& ASet, const TCliOptions& AOptions);

// Runs ASave (which writes APath from ALanguage) and reports a failure on
// stderr with the file and the reason; true when the file was saved.
bool saveReported(const QString& APath, const TLanguage& ALanguage, const std::function<bool()>& ASave);

// The loaded files as grids showing the checked columns: all of a file's
// languages in its order, or what the grid shows for --languages.
struct TGridSet {
  TLanguageFileSet Files;
  std::vector<std::unique_ptr<TStringGridLng>> Grids;
  QStringList Paths;  // as opened, per grid
  bool Load(const TCliOptions& AOptions);
  std::vector<TStringGridLng*> GridPointers() const;
};

// Reports what an import skipped, saves the targets it changed (never one
// read only in part) and prints "FILE: N captions imported" for every
// target; false when a target could not be saved.
bool reportAndSaveImport(TGridSet& ASet, const TImportResult& AResult);

// The process ends right after a command: freeing a loaded model object by
// object would cost a fair share of loading it, so a command that holds one
// to its end hands it over here. The objects stay reachable until the process
// ends and are never freed.
void keepPointerUntilExit(const void* APointer);
template <class T>
T& keepUntilExit(std::unique_ptr<T> AValue) {
  keepPointerUntilExit(AValue.get());
  return *AValue.release();
}

int cmdStats(const QStringList& AArgs);
int cmdResave(const QStringList& AArgs);
int cmdExportPas(const QStringList& AArgs);
int cmdCheck(const QStringList& AArgs);
int cmdImport(const QStringList& AArgs);
int cmdExportXlsx(const QStringList& AArgs);
int cmdZip(const QStringList& AArgs);
int cmdTextconv(const QStringList& AArgs);
int cmdMerge(const QStringList& AArgs);
int cmdExportXliff(const QStringList& AArgs);
int cmdExportPo(const QStringList& AArgs);
int cmdImportXliff(const QStringList& AArgs);
int cmdImportPo(const QStringList& AArgs);
int cmdMemory(const QStringList& AArgs);
int cmdPretranslate(const QStringList& AArgs);
