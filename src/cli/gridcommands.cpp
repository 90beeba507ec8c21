// korvex-lng commands that work on grids: check, import, export-xlsx.

#include "cli/cliutil.h"

#include "grid/consistency.h"
#include "grid/excelexport.h"
#include "grid/importlng.h"
#include "grid/msglist.h"
#include "grid/stringgridlng.h"
#include "spelling/spellfindings.h"
#include "spelling/spelling.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"
#include "zipmail/quickzip.h"
#include "zipmail/zipdll.h"
#include "zipmail/zipresult.h"

#include <QFileInfo>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Has to equal the tail of the message exactly, including the leading carriage return, or
// findingText leaves it in the text.
const QString kLocateHint = QStringLiteral("\rDouble click this line to locate.");

// Msg points into one of cmdCheck's message lists, so a finding must not outlive them, nor may the
// lists change once findings are collected.
struct TFinding {
  int File;  // load order
  const TMsgInfo* Msg;
  QString Text;  // without the locate hint
};

// The hint is cut off first because it begins with a carriage return itself; removing those
// characters earlier would keep endsWith from matching. Other carriage returns vanish without a
// space: "A\rB" becomes "AB".
QString findingText(const QString& AMsg) {
  QString text = AMsg;
  if (text.endsWith(kLocateHint)) text.chop(kLocateHint.size());
  text.remove(QLatin1Char('\r'));
  return text;
}

// Reads the number from a prefix of a word, space, "#", digits and a colon in a bracket: "[Warning
// #105: text" gives 105. Text without such a prefix gives JSON null, so the "code" key is present
// in each finding.
QJsonValue findingCode(const QString& AText) {
  static const QRegularExpression code(QStringLiteral("^\\[\\w+\\s+#(\\d+):"));
  const QRegularExpressionMatch m = code.match(AText);
  return m.hasMatch() ? QJsonValue(m.captured(1).toInt()) : QJsonValue(QJsonValue::Null);
}

const char* kindName(TMsgType t) { return t == msError ? "error" : (t == msWarning ? "warning" : "info"); }

}  // namespace

// Collects messages per grid, merges them into one sorted list and prints that as text or JSON.
// The status is 2 if a file failed to load, otherwise 1 if there is an error and 0 if there are
// only warnings or infos.
int cmdCheck(const QStringList& AArgs) {
  TCliOptions o;
  QString error;
  QStringList args = AArgs;
  // Taken out beforehand because parseOptions does not know this flag and would refuse it if
  // listed as allowed without a value.
  const bool consistency = args.removeAll(QStringLiteral("--consistency")) > 0;
  if (!parseOptions(args, {QStringLiteral("--format"), QStringLiteral("--languages"), QStringLiteral("--spelling")}, o,
                    error))
    return UsageError(error);
  TGridSet& set = keepUntilExit(std::make_unique<TGridSet>());
  const bool loaded = set.Load(o);
  // Stays null without --spelling, and VerifyGrid is then handed a null pointer.
  std::unique_ptr<TSpelling> spelling;
  if (o.Spelling) {
    spelling = std::make_unique<TSpelling>();
    spelling->OnMissingDictionary = [](const QString& ALng) {
      printErr(QStringLiteral("korvex-lng: no spelling dictionary for %1: its texts are not spell-checked").arg(ALng));
    };
    spelling->OnWarning = [](const QString& AMessage) { printErr(QStringLiteral("warning: ") + AMessage); };
  }
  // Sized once, one list per grid. Pointers to the elements and their messages are taken below, so
  // the vector must not grow afterwards.
  std::vector<TMsgList> lists(set.Grids.size());
  std::vector<TFinding> findings;
  for (std::size_t i = 0; i < set.Grids.size(); ++i) VerifyGrid(*set.Grids[i], &lists[i], spelling.get());
  // Runs over all grids together and is given the same lists as VerifyGrid, in grid order, so its
  // messages are collected with the others.
  if (consistency) {
    std::vector<TMsgList*> targets;
    for (TMsgList& l : lists) targets.push_back(&l);
    CheckConsistency(set.GridPointers(), targets);
  }
  for (std::size_t i = 0; i < set.Grids.size(); ++i) {
    for (int k = 0; k < lists[i].Count(); ++k)
      findings.push_back({int(i), lists[i].At(k), findingText(lists[i].At(k)->Msg)});
  }
  // Orders by message type with the higher enum value first, then by load order, text, row and
  // column. Reports thus come out in a repeatable order; full ties keep the order in which they
  // were collected.
  std::stable_sort(findings.begin(), findings.end(), [](const TFinding& a, const TFinding& b) {
    if (a.Msg->MType != b.Msg->MType) return a.Msg->MType > b.Msg->MType;
    if (a.File != b.File) return a.File < b.File;
    if (const int c = CompareText(a.Text, b.Text)) return c < 0;
    if (a.Msg->Info1 != b.Msg->Info1) return a.Msg->Info1 < b.Msg->Info1;
    return a.Msg->Info2 < b.Msg->Info2;
  });
  const bool errors = std::any_of(findings.begin(), findings.end(), [](const TFinding& f) {
    return f.Msg->MType == msError;
  });

  // Both formats print the same sorted findings; JSON also lists the files, so a file without
  // findings still appears there.
  if (o.Format == QLatin1String("json")) {
    QJsonArray files, list;
    for (std::size_t i = 0; i < set.Grids.size(); ++i) {
      TStringGridLng& g = *set.Grids[i];
      files.append(QJsonObject{{QStringLiteral("path"), set.Paths[i]},
                               {QStringLiteral("languages"), QJsonArray::fromStringList(g.VisibleLng())},
                               {QStringLiteral("items"), g.Language()->ItemCount()}});
    }
    for (const TFinding& f : findings)
      list.append(QJsonObject{{QStringLiteral("file"), set.Paths[std::size_t(f.File)]},
                              {QStringLiteral("row"), f.Msg->Info1},
                              {QStringLiteral("column"), f.Msg->Info2},
                              {QStringLiteral("language"), set.Grids[std::size_t(f.File)]->ColumnToLanguage(f.Msg->Info2)},
                              {QStringLiteral("kind"), QString::fromLatin1(kindName(f.Msg->MType))},
                              {QStringLiteral("code"), findingCode(f.Text)},
                              {QStringLiteral("message"), f.Text}});
    // toJson ends its output with a line break and printOut adds one, so the text is trimmed to
    // avoid a blank line at the end.
    printOut(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("files"), files},
                                                         {QStringLiteral("findings"), list}})
                                   .toJson(QJsonDocument::Indented))
                 .trimmed());
  } else {
    for (const TFinding& f : findings)
      printOut(QStringLiteral("%1:%2:%3: %4")
                   .arg(set.Paths[std::size_t(f.File)])
                   .arg(f.Msg->Info1)
                   .arg(f.Msg->Info2)
                   .arg(f.Text));
  }
  // Tested first: a failed load outranks the errors found, since the check did not cover
  // everything asked for.
  if (!loaded) return 2;
  return errors ? 1 : 0;
}

// The first --from splits the line: in "a.lng --language de --from b.lng c.lng" the target is
// a.lng and the sources are b.lng and c.lng. Options must stand before --from, as whatever follows
// it is taken as a source name.
int cmdImport(const QStringList& AArgs) {
  const int from = int(AArgs.indexOf(QStringLiteral("--from")));
  if (from < 0) return UsageError(QStringLiteral("import needs --from SOURCE..."));
  TCliOptions o;
  QString error;
  if (!parseOptions(AArgs.mid(0, from), {QStringLiteral("--language")}, o, error)) return UsageError(error);
  const QStringList sources = AArgs.mid(from + 1);
  if (sources.isEmpty()) return UsageError(QStringLiteral("import needs at least one SOURCE after --from"));
  if (o.Language.isEmpty()) return UsageError(QStringLiteral("import needs --language CODE"));
  o.Load.AsLoaded = true;
  TGridSet set;
  bool ok = set.Load(o);
  const TImportResult result = ImportLanguageFiles(set.GridPointers(), sources, o.Language);
  // The call stands left of && so that it runs even when a target failed to load. With the
  // operands swapped, the imports into the other targets would not be saved.
  return reportAndSaveImport(set, result) && ok ? 0 : 2;
}

// Shared end of cmdImport and importCommand: prints the warnings and skips, then saves the changed
// grids. result.Imported is matched to the grids by index. Returns false if a file was incomplete
// or could not be saved; warnings and skips do not affect it.
bool reportAndSaveImport(TGridSet& set, const TImportResult& result) {
  bool ok = true;
  for (const QString& w : result.Warnings) printErr(QStringLiteral("warning: ") + w);
  // Sources that merely had nothing to import are passed over silently.
  for (const TImportSkipInfo& s : result.Skipped)
    if (s.Reason != isNothingToImport) printErr(s.Message);
  for (std::size_t i = 0; i < set.Grids.size(); ++i) {
    TStringGridLng& g = *set.Grids[i];
    if (!g.Language()->LoadError().isEmpty()) {
      // Saving it would drop the items after the fault; the import took nothing into it.
      printErr(QStringLiteral("%1: not saved: the file was not read completely").arg(set.Paths[i]));
      ok = false;
    } else if (g.Modified() && !saveReported(set.Paths[i], *g.Language(), [&] { return g.SaveToFile(); })) {
      ok = false;
      // Leaves out the count line, which would otherwise announce captions that never reached the
      // file.
      continue;
    }
    // Imported may be shorter than the list of grids; a grid beyond its end counts as 0.
    const int imported = i < result.Imported.size() ? result.Imported[i] : 0;
    printOut(QStringLiteral("%1: %2 captions imported").arg(set.Paths[i], QString::number(imported)));
  }
  return ok;
}

int cmdExportXlsx(const QStringList& AArgs) {
  TCliOptions o;
  QString error;
  if (!parseOptions(AArgs,
                    {QStringLiteral("-o"), QStringLiteral("--languages"), QStringLiteral("--raw-refs"),
                     QStringLiteral("--no-markers")},
                    o, error))
    return UsageError(error);
  if (o.Output.isEmpty()) return UsageError(QStringLiteral("export-xlsx needs -o OUT"));
  TGridSet set;
  const bool ok = set.Load(o);
  for (auto& g : set.Grids) {
    // Both options switch something off, so they are inverted here. They are set on each grid
    // before the export reads them.
    g->EvaluateRef = !o.RawRefs;
    g->ShowCRMarker = !o.NoMarkers;
  }
  // With no grid there is nothing to write. If just some files failed, the others are still
  // exported and the status is 2.
  if (set.Grids.empty()) return 2;
  if (!ExportToXlsx(set.GridPointers(), o.Output, &error)) {
    printErr(error);
    return 2;
  }
  return ok ? 0 : 2;
}

namespace {

// Only language files go into the archive: a project may list any file, and
// the archive goes to the maker by mail. The others are reported by name.
QStringList languageFilesOf(const QStringList& AFiles, QStringList& AErrors) {
  // Each file is loaded only to test it, and the language is discarded at once. Accepted files are
  // returned as absolute paths; each rejected one adds a line to AErrors, which also makes cmdZip
  // return 2.
  QStringList result;
  for (const QString& f : AFiles) {
    TLanguage language;
    QString reason;
    if (!LoadLanguageQuietly(language, f, reason))
      AErrors.append(QStringLiteral("%1: %2").arg(f, reason));
    else if (language.LangCount() == 0)
      AErrors.append(QStringLiteral("%1: the file has no language").arg(f));
    else
      result.append(QFileInfo(f).absoluteFilePath());
  }
  return result;
}

}  // namespace

int cmdZip(const QStringList& AArgs) {
  TCliOptions o;
  QString error;
  if (!parseOptions(AArgs, {QStringLiteral("-o")}, o, error)) return UsageError(error);
  QStringList errors;
  const QStringList files = TLanguageFileSet::ExpandPaths(o.Paths, o.Load.FullPath, errors);
  const QStringList present = languageFilesOf(files, errors);
  for (const QString& e : errors) printErr(e);
  // Leaves before the library is loaded when no file is left to pack.
  if (present.isEmpty()) return 2;
  // Has to come before ZipDllAvailable, which reports whether the library can be used.
  LoadZipDll();
  if (!ZipDllAvailable(false)) {
    printErr(ZipUnavailableText().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    return 2;
  }
  // Without -o the archive goes beside the first path given: "/p/app.lng" leads to
  // "/p/LanguageFiles.zip".
  const QString out = QFileInfo(o.Output.isEmpty() ? QFileInfo(o.Paths.first()).absolutePath() +
                                                         QStringLiteral("/LanguageFiles.zip")
                                                   : o.Output)
                          .absoluteFilePath();
  const int result = ZipFilesReplacing(out, present);
  if (result != xerSuccess) {
    printErr(QStringLiteral("%1: %2").arg(out, GetErrorDescription(result)));
    return 2;
  }
  printOut(QStringLiteral("Files added to ") + out);
  // The archive has been written at this point; 2 tells the caller that some of the files were
  // left out of it.
  return errors.isEmpty() ? 0 : 2;
}
