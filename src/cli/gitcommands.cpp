// korvex-lng commands for git: the merge driver and the diff filter.

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "cli/cliutil.h"
#include "interop/langmerge.h"
#include "language/languagefiles.h"
#include "support/exceptions.h"

namespace {

// Loads one side of a merge or the file of textconv. git hands an empty file
// as the base of a file added on both branches: that is a file without items.
bool loadWhole(TLanguage& ALanguage, const QString& AFileName, bool AEmptyAllowed) {
  const QFileInfo info(AFileName);
  if (AEmptyAllowed && info.isFile() && info.size() == 0) return true;
  QString reason;
  if (!LoadLanguageQuietly(ALanguage, AFileName, reason)) {
    printErr(QStringLiteral("%1: %2").arg(AFileName, reason));
    return false;
  }
  if (!ALanguage.LoadError().isEmpty()) {
    // Merging what was read would silently drop the items after the fault.
    printErr(QStringLiteral("%1: the file was not read completely: %2").arg(AFileName, ALanguage.LoadError()));
    return false;
  }
  return true;
}

}  // namespace

int cmdTextconv(const QStringList& AArgs) {
  if (AArgs.size() != 1 || AArgs.first().startsWith(QLatin1Char('-')))
    return UsageError(QStringLiteral("textconv takes exactly one language file"));
  TLanguage language;
  if (!loadWhole(language, AArgs.first(), true)) return 2;
  for (const QString& line : TextConvLines(language)) printOut(line);
  return 0;
}

int cmdMerge(const QStringList& AArgs) {
  QStringList files;
  QString out;
  for (int i = 0; i < AArgs.size(); ++i) {
    if (AArgs[i] == QLatin1String("-o")) {
      if (i + 1 >= AArgs.size()) return UsageError(QStringLiteral("option -o needs a value"));
      out = AArgs[++i];
    } else if (AArgs[i].startsWith(QLatin1Char('-')) && AArgs[i] != QLatin1String("-")) {
      return UsageError(QStringLiteral("unknown option %1").arg(AArgs[i]));
    } else {
      files.append(AArgs[i]);
    }
  }
  if (files.size() != 3) return UsageError(QStringLiteral("merge takes BASE OURS THEIRS"));
  TLanguage base, ours, theirs;
  bool loaded = loadWhole(base, files[0], true);
  loaded = loadWhole(ours, files[1], true) && loaded;
  loaded = loadWhole(theirs, files[2], true) && loaded;
  if (!loaded) return 2;

  TMergeResult result = MergeLanguages(base, ours, theirs);
  for (const TMergeConflict& c : result.Conflicts) printErr(c.Text());
  try {
    if (out.isEmpty()) {
      QFile stdoutFile;
      if (!stdoutFile.open(stdout, QIODevice::WriteOnly) || !result.Merged->SaveToStream(&stdoutFile)) {
        printErr(QStringLiteral("the merged file could not be written"));
        return 2;
      }
    } else if (!result.Merged->SaveToFile(out)) {
      printErr(QStringLiteral("%1: could not be saved: %2").arg(out, result.Merged->SaveError()));
      return 2;
    }
  } catch (const Exception& e) {
    printErr(QStringLiteral("%1: %2").arg(out, e.Message()));
    return 2;
  }
  return result.Conflicts.empty() ? 0 : 1;
}
