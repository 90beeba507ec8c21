// korvex-lng commands of the exchange formats: export-xliff, import-xliff,
// export-po, import-po.

#include <QDir>
#include <QFileInfo>
#include <map>

#include "cli/cliutil.h"
#include "interop/exchange.h"
#include "support/savefile.h"

namespace {

// Takes "--xliff VERSION" out of AArgs; false with a reason for a bad value.
bool takeXliffVersion(QStringList& AArgs, QString& AVersion, QString& AError) {
  // Without the option AVersion keeps the caller's default. Only the first occurrence is handled;
  // a second one stays in AArgs and is refused by parseOptions as unknown.
  const qsizetype at = AArgs.indexOf(QStringLiteral("--xliff"));
  if (at < 0) return true;
  if (at + 1 >= AArgs.size()) {
    AError = QStringLiteral("option --xliff needs a value");
    return false;
  }
  AVersion = AArgs[at + 1];
  // Removes option and value together. A value left behind would be taken for a path.
  AArgs.remove(at, 2);
  if (AVersion != QLatin1String("1.2") && AVersion != QLatin1String("2.0")) {
    AError = QStringLiteral("--xliff must be 1.2 or 2.0");
    return false;
  }
  return true;
}

// Anything but srSaved counts as failure and is printed with its reason, so callers only have to
// return.
bool writeOut(const QString& AFileName, const QByteArray& ABytes) {
  QString reason;
  if (SaveFileAtomically(AFileName, ABytes, reason) != srSaved) {
    printErr(QStringLiteral("%1: could not be written: %2").arg(AFileName, reason));
    return false;
  }
  return true;
}

// Loads the files to export and takes the units of ACode from each; a file
// without the language gives units without translations. False when none
// of them has the language (a misspelt code).
bool exchangeFilesOf(const TCliOptions& AOptions, std::vector<TExchangeFile>& AFiles, bool& ALoaded) {
  TLanguageFileSet& set = keepUntilExit(std::make_unique<TLanguageFileSet>());
  // A load error is passed on through ALoaded and not through the result: the caller exports what
  // it has and returns 2 afterwards.
  ALoaded = loadAll(set, AOptions);
  bool any = false;
  for (TLoadedFile& f : set.Files()) {
    if (f.Language->LanguageToIndex(AOptions.Language) < 0)
      printErr(QStringLiteral("warning: %1: the file has no language %2; its units have no translation")
                   .arg(f.Path, AOptions.Language));
    else
      any = true;
    AFiles.push_back(ExchangeFileOf(*f.Language, AOptions.Language));
  }
  // An empty set also returns false, but without this message, since no file was there to look in.
  if (!any && !set.Files().empty()) printErr(QStringLiteral("no file has the language %1").arg(AOptions.Language));
  return any;
}

// Takes AArgs by value because takeXliffVersion edits the list. The checks run before any file is
// loaded, so a usage error costs no work.
int exportCommand(const QString& ACommand, QStringList AArgs) {
  QString version = QStringLiteral("1.2");
  QString error;
  const bool xliff = ACommand == QLatin1String("export-xliff");
  // Called for XLIFF only; with export-po the option stays in the list and parseOptions refuses
  // it.
  if (xliff && !takeXliffVersion(AArgs, version, error)) return UsageError(error);
  TCliOptions o;
  if (!parseOptions(AArgs, {QStringLiteral("-o"), QStringLiteral("--language")}, o, error)) return UsageError(error);
  if (o.Output.isEmpty()) return UsageError(ACommand + QStringLiteral(" needs -o OUT"));
  if (o.Language.isEmpty()) return UsageError(ACommand + QStringLiteral(" needs --language CODE"));
  o.Load.AsLoaded = true;  // the export takes texts and counters, not states
  std::vector<TExchangeFile> files;
  bool loaded = true;
  if (!exchangeFilesOf(o, files, loaded)) return 2;
  if (xliff) {
    // XLIFF puts all the files into one document, so OUT is a single file however many there are.
    if (!writeOut(o.Output, XliffFormat(version).Write(files, o.Language))) return 2;
    printOut(QStringLiteral("%1: %2 files exported").arg(o.Output, QString::number(files.size())));
    return loaded ? 0 : 2;
  }
  // A PO file holds one language file: several go into a folder, one file each.
  const bool folder = files.size() > 1 || QFileInfo(o.Output).isDir();
  // A single file goes into a folder as well if OUT is an existing one. mkpath also succeeds when
  // the folder is already there.
  if (folder && !QDir().mkpath(o.Output)) {
    printErr(QStringLiteral("%1: the folder could not be created").arg(o.Output));
    return 2;
  }
  for (const TExchangeFile& f : files) {
    // In a folder the name comes from the unit identifier: unit "main" is written to OUT/main.po.
    // Otherwise OUT is the file itself.
    const QString out = folder ? QDir(o.Output).filePath(f.Unit + QStringLiteral(".po")) : o.Output;
    // The first failure ends the export; files written before it remain.
    if (!writeOut(out, PoFormat().Write({f}, o.Language))) return 2;
    printOut(QStringLiteral("%1: %2 entries exported").arg(out, QString::number(f.Units.size())));
  }
  return loaded ? 0 : 2;
}

// The code of TARGET that an exchange file's translations go into: the file's
// own language, which --language (when given) must agree with; empty, with
// the reason, when there is none.
QString importLanguage(const TExchangeFile& AFile, const TLanguage& ATarget, const QString& AGiven, QString& AWhy) {
  // With no language in the file, --language decides alone and is returned as given. If both are
  // missing, the empty result comes with a reason.
  if (AFile.Language.isEmpty()) {
    if (AGiven.isEmpty()) AWhy = QStringLiteral("the file names no language; give --language CODE");
    return AGiven;
  }
  // From here on the code is the one MatchLanguage found for the target, and the comparison with
  // --language ignores case, so "DE" agrees with "de".
  const QString code = MatchLanguage(AFile.Language, ATarget);
  if (code.isEmpty()) {
    AWhy = QStringLiteral("the translations of \"%1\" are in language %2, which the target file does not have")
               .arg(AFile.Unit, AFile.Language);
  } else if (!AGiven.isEmpty() && code.compare(AGiven, Qt::CaseInsensitive) != 0) {
    AWhy =
        QStringLiteral("the translations of \"%1\" are in language %2, not %3").arg(AFile.Unit, AFile.Language, AGiven);
    return QString();
  }
  return code;
}

// Works in two steps: first every source is read and its files are sorted into one session per
// language, then the sessions are accepted and the grids saved. Nothing is written until all
// sources have been read.
int importCommand(const QString& ACommand, const QStringList& AArgs) {
  const int from = int(AArgs.indexOf(QStringLiteral("--from")));
  if (from < 0) return UsageError(ACommand + QStringLiteral(" needs --from FILE..."));
  TCliOptions o;
  QString error;
  if (!parseOptions(AArgs.mid(0, from), {QStringLiteral("--language")}, o, error)) return UsageError(error);
  const QStringList sources = AArgs.mid(from + 1);
  if (sources.isEmpty()) return UsageError(ACommand + QStringLiteral(" needs at least one FILE after --from"));
  o.Load.AsLoaded = true;
  TGridSet set;
  bool ok = set.Load(o);
  const std::vector<TStringGridLng*> targets = set.GridPointers();
  std::map<QString, std::unique_ptr<TImportSession>> sessions;  // one per language, by upper-cased code
  for (const QString& source : sources) {
    std::vector<TExchangeFile> files;
    // An unreadable source makes the status 2 but does not stop the others from being imported.
    if (!ReadExchangeFile(source, files, error)) {
      printErr(error);
      ok = false;
      continue;
    }
    for (const TExchangeFile& f : files) {
      TStringGridLng* target = nullptr;
      // Targets are matched by unit identifier, not by file name. If two share an identifier, the
      // first in load order gets the translations.
      for (TStringGridLng* g : targets)
        if (g->Language()->LngFileID().compare(f.Unit, Qt::CaseInsensitive) == 0) {
          target = g;
          break;
        }
      if (!target) {
        printErr(QStringLiteral("%1: no target file with the unit identifier \"%2\"").arg(source, f.Unit));
        continue;
      }
      QString why;
      const QString code = importLanguage(f, *target->Language(), o.Language, why);
      if (code.isEmpty()) {
        printErr(QStringLiteral("%1: %2").arg(source, why));
        continue;
      }
      // Upper-casing makes "de" and "DE" share one session, which keeps the spelling that came
      // first. The reference has to be to the map's own entry, as the next line fills it.
      std::unique_ptr<TImportSession>& session = sessions[code.toUpper()];
      if (!session) session = std::make_unique<TImportSession>(code, targets);
      session->AddReviewSource(source, ImportSourceOf(f, code, target->Language()));
    }
  }
  TImportResult result;
  // One zero per target, so that the counts can be kept by target index before any session is
  // accepted.
  result.Imported.assign(targets.size(), 0);
  // Runs in the order of the map's keys, thus by language code and not by the order of the
  // sources.
  for (auto& [code, session] : sessions) AcceptEveryPage(*session, targets, result);
  return reportAndSaveImport(set, result) && ok ? 0 : 2;
}

}  // namespace

// For exports the name does more than head the messages: exportCommand compares it with
// "export-xliff" to choose the format, so the spelling here must match.
int cmdExportXliff(const QStringList& AArgs) { return exportCommand(QStringLiteral("export-xliff"), AArgs); }
int cmdExportPo(const QStringList& AArgs) { return exportCommand(QStringLiteral("export-po"), AArgs); }
// For imports the name serves only the usage messages. ReadExchangeFile is not told the format, so
// both import commands take the same path.
int cmdImportXliff(const QStringList& AArgs) { return importCommand(QStringLiteral("import-xliff"), AArgs); }
int cmdImportPo(const QStringList& AArgs) { return importCommand(QStringLiteral("import-po"), AArgs); }
