/*
 * Runs the command-line tool's commands and holds the helpers they share. RunCommand picks a
 * function by name; the commands in this file then turn their arguments into a TCliOptions with
 * parseOptions, load the files through loadAll, do their work and return an exit status. Results
 * go to stdout and diagnostics to stderr, so output can be piped while errors stay visible. A load
 * error seldom ends a command at once: stats and resave go on with the files they got and return 2
 * at the end, while export-pas stops.
 */
#include "cli/cliutil.h"

#include "language/languagefiles.h"
#include "support/exceptions.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

// The list is allocated once and never deleted, so the pointers in it stay reachable until the
// process ends, static destruction included. Nothing is freed through it.
void keepPointerUntilExit(const void* APointer) {
  static std::vector<const void*>* const kept = new std::vector<const void*>;
  kept->push_back(APointer);
}

// Messages are encoded for the local console, whereas printOut writes UTF-8 whatever the locale,
// so that redirected output has one fixed encoding.
void printErr(const QString& AText) { std::fprintf(stderr, "%s\n", AText.toLocal8Bit().constData()); }
void printOut(const QString& AText) { std::fputs((AText + QLatin1Char('\n')).toUtf8().constData(), stdout); }

// Walks the arguments once, sorting them into paths, flags and options with a value. On false
// AError holds the reason and AOptions may be partly filled, so callers must drop it.
bool parseOptions(const QStringList& AArgs, const QStringList& AAllowed, TCliOptions& AOptions, QString& AError) {
  // Options that take no value. One missing from this list would swallow the next argument as its
  // value.
  static const QStringList flags = {QStringLiteral("--full-path"), QStringLiteral("--as-loaded"),
                                    QStringLiteral("--raw-refs"), QStringLiteral("--no-markers"),
                                    QStringLiteral("--spelling")};
  for (int i = 0; i < AArgs.size(); ++i) {
    const QString& a = AArgs[i];
    // A lone "-" counts as a path, not as an option.
    if (!a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
      AOptions.Paths.append(a);
      continue;
    }
    if (a == QLatin1String("--")) {
      // After "--" the rest are paths, even those that start with a dash.
      AOptions.Paths += AArgs.mid(i + 1);
      break;
    }
    // The load options are accepted for every caller, without being listed in AAllowed. Other
    // options must be listed: stats allows just --format, so "stats -o x a.lng" ends with "unknown
    // option -o".
    const bool loadOption = a == QLatin1String("--full-path") || a == QLatin1String("--general") ||
                            a == QLatin1String("--as-loaded");
    if (!loadOption && !AAllowed.contains(a)) {
      AError = QStringLiteral("unknown option %1").arg(a);
      return false;
    }
    if (flags.contains(a)) {
      // The final else stands for --no-markers, the one flag left. A flag added to the list needs
      // its own branch before it, or it would set NoMarkers.
      if (a == QLatin1String("--full-path")) AOptions.Load.FullPath = true;
      else if (a == QLatin1String("--as-loaded")) AOptions.Load.AsLoaded = true;
      else if (a == QLatin1String("--raw-refs")) AOptions.RawRefs = true;
      else if (a == QLatin1String("--spelling")) AOptions.Spelling = true;
      else AOptions.NoMarkers = true;
      continue;
    }
    if (i + 1 >= AArgs.size()) {
      AError = QStringLiteral("option %1 needs a value").arg(a);
      return false;
    }
    // The increment makes the loop skip the value. The value is taken as it stands, even with a
    // leading dash: "-o --format" sets Output to "--format".
    const QString value = AArgs[++i];
    if (a == QLatin1String("--general")) AOptions.Load.General = value;
    else if (a == QLatin1String("-o")) AOptions.Output = value;
    else if (a == QLatin1String("--languages")) AOptions.Languages = value;
    else if (a == QLatin1String("--language")) AOptions.Language = value;
    else if (a == QLatin1String("--format")) {
      if (value != QLatin1String("text") && value != QLatin1String("json")) {
        AError = QStringLiteral("--format must be text or json");
        return false;
      }
      AOptions.Format = value;
    }
  }
  // Callers rely on at least one path after success; cmdZip reads Paths.first() without a check.
  if (AOptions.Paths.isEmpty()) {
    AError = QStringLiteral("no file given");
    return false;
  }
  return true;
}

// Warnings are printed but do not count as failure. On false the set may still hold files that did
// load, and the caller decides whether to go on with them.
bool loadAll(TLanguageFileSet& ASet, const TCliOptions& AOptions) {
  ASet.Load(AOptions.Paths, AOptions.Load);
  for (const QString& w : ASet.Warnings()) printErr(QStringLiteral("warning: ") + w);
  for (const QString& e : ASet.Errors()) printErr(e);
  return ASet.Errors().isEmpty();
}

// A save can fail in two ways, by returning false with the reason in SaveError() or by throwing;
// both end as one printed message and false. The save is a callback so that a caller can save
// through a grid while the reason is read from its language.
bool saveReported(const QString& APath, const TLanguage& ALanguage, const std::function<bool()>& ASave) {
  try {
    if (ASave()) return true;
    printErr(QStringLiteral("%1: could not be saved: %2").arg(APath, ALanguage.SaveError()));
  } catch (const Exception& e) {
    printErr(e.Message());
  }
  return false;
}

// Moves each loaded language into a grid of its own, so afterwards the language must be reached
// through the grid and not through Files. Paths and Grids grow together: index i means the same
// file in both, in load order. Grids are built even when some files failed and the result is
// false.
bool TGridSet::Load(const TCliOptions& AOptions) {
  const bool ok = loadAll(Files, AOptions);
  for (TLoadedFile& f : Files.Files()) {
    auto grid = std::make_unique<TStringGridLng>();
    grid->SetFileName(f.Path);
    grid->SetLanguage(std::move(f.Language));
    if (AOptions.Languages.isEmpty()) grid->ShowAllLanguages();
    else grid->ShowLanguages(AOptions.Languages);
    Paths.append(f.Path);
    Grids.push_back(std::move(grid));
  }
  return ok;
}

// The pointers are borrowed: Grids keeps ownership, so they are valid only as long as the set.
// Their order is that of Grids, which lets callers match results to Paths by index.
std::vector<TStringGridLng*> TGridSet::GridPointers() const {
  std::vector<TStringGridLng*> list;
  for (const auto& g : Grids) list.push_back(g.get());
  return list;
}

namespace {

// Confirmed and Unconfirmed add up to Items. Empty and Invalid are a separate view of the same
// captions, so an empty caption is also counted in one of the first two.
struct TLanguageStats {
  int Items = 0, Confirmed = 0, Unconfirmed = 0, Empty = 0, Invalid = 0;
};

// Counts of every language of the list, in list order, taken in one pass over
// the items and their records, without creating records: a missing caption
// reads as empty, with counter 0 (so unconfirmed unless the source's counter
// is 0 too). An empty code stands for the reference language.
std::vector<TLanguageStats> languageStats(const TLanguage& ALanguage) {
  const QStringList& codes = ALanguage.Languages();
  const std::size_t n = std::size_t(codes.size());
  // A code can stand at several positions, for example when the list has both an empty code and
  // the reference language's own code; each position then gets the same counts.
  QHash<QString, std::vector<std::size_t>> columns;  // exact code -> list positions
  for (std::size_t j = 0; j < n; ++j) {
    const QString& code = codes[qsizetype(j)];
    columns[code.isEmpty() ? ReferenceLanguage() : code].push_back(j);
  }
  std::vector<TLanguageStats> stats(n);
  std::vector<const TCaptionRecord*> found(n);
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    const TLangItem* item = ALanguage.Item(i);
    if (item->IsComment()) continue;
    const TCaptionList& caps = item->Captions();
    // The vector is reused between items. Without the reset, an item lacking a caption would be
    // counted with the record of the item before it.
    std::fill(found.begin(), found.end(), nullptr);
    for (int k = 0; k < caps.Count(); ++k) {
      const TCaptionRecord* r = caps.At(k);
      // Records in a language outside the list are passed over.
      if (const auto it = columns.constFind(r->FID); it != columns.cend())
        for (const std::size_t j : *it) found[j] = r;
    }
    // Looked up directly and not through found, because the list need not contain the reference
    // language.
    const TCaptionRecord* ref = caps.Find(ReferenceLanguage());
    const std::uint32_t refCounter = ref ? ref->Counter : 0u;
    for (std::size_t j = 0; j < n; ++j) {
      TLanguageStats& s = stats[j];
      const TCaptionRecord* r = found[j];
      ++s.Items;
      // With source counter 3, a caption with counter 3 is confirmed and one with 2 is not. A
      // missing caption counts as 0, so here it is unconfirmed.
      if ((r ? r->Counter : 0u) == refCounter) ++s.Confirmed;
      else ++s.Unconfirmed;
      const TItemCaptionState state = r ? r->State : icEmpty;
      if (state == icEmpty) ++s.Empty;
      else if (state == icFormatError || state == icLinkTagError) ++s.Invalid;
    }
  }
  return stats;
}

}  // namespace

// Prints text while looping but JSON only after the loop, so that stdout holds a single document.
// Counts are shown for the loaded files even when others failed, and the status is then 2.
int cmdStats(const QStringList& AArgs) {
  TCliOptions o;
  QString error;
  if (!parseOptions(AArgs, {QStringLiteral("--format")}, o, error)) return UsageError(error);
  TLanguageFileSet& set = keepUntilExit(std::make_unique<TLanguageFileSet>());
  const bool ok = loadAll(set, o);
  QJsonArray files;
  for (TLoadedFile& f : set.Files()) {
    TLanguage& l = *f.Language;
    QJsonArray languages;
    if (o.Format == QLatin1String("text")) printOut(QStringLiteral("%1:").arg(f.Path));
    // Counted once per file for all languages; counts[j] belongs to Languages()[j].
    const std::vector<TLanguageStats> counts = languageStats(l);
    for (int j = 0; j < l.Languages().size(); ++j) {
      const QString& code = l.Languages()[j];
      const TLanguageStats& s = counts[std::size_t(j)];
      if (o.Format == QLatin1String("text")) {
        printOut(QStringLiteral("  %1  items %2  confirmed %3  unconfirmed %4  empty %5  invalid %6")
                     .arg(code)
                     .arg(s.Items)
                     .arg(s.Confirmed)
                     .arg(s.Unconfirmed)
                     .arg(s.Empty)
                     .arg(s.Invalid));
      }
      languages.append(QJsonObject{{QStringLiteral("code"), code},
                                   {QStringLiteral("items"), s.Items},
                                   {QStringLiteral("confirmed"), s.Confirmed},
                                   {QStringLiteral("unconfirmed"), s.Unconfirmed},
                                   {QStringLiteral("empty"), s.Empty},
                                   {QStringLiteral("invalid"), s.Invalid}});
    }
    files.append(QJsonObject{{QStringLiteral("path"), f.Path}, {QStringLiteral("languages"), languages}});
  }
  if (o.Format == QLatin1String("json"))
    std::fputs(QJsonDocument(QJsonObject{{QStringLiteral("files"), files}}).toJson(QJsonDocument::Indented).constData(),
               stdout);
  return ok ? 0 : 2;
}

// Writes each file back to its own path. A file that fails is reported and the loop goes on, so
// one bad file does not keep the others from being saved; the status is 2 if any failed.
int cmdResave(const QStringList& AArgs) {
  TCliOptions o;
  QString error;
  if (!parseOptions(AArgs, {}, o, error)) return UsageError(error);
  o.Load.AsLoaded = true;  // states are not stored; nothing to recompute
  TLanguageFileSet set;
  bool ok = loadAll(set, o);
  for (TLoadedFile& f : set.Files()) {
    if (!f.Language->LoadError().isEmpty()) {
      // Saving a file whose reading stopped early would drop the items not read.
      printErr(QStringLiteral("%1: not saved: the file was not read completely").arg(f.Path));
      ok = false;
      continue;
    }
    try {
      if (!f.Language->SaveToFile(f.Path)) {
        printErr(QStringLiteral("%1: could not be saved: %2").arg(f.Path, f.Language->SaveError()));
        ok = false;
      }
    } catch (const Exception& e) {
      printErr(e.Message());
      ok = false;
    }
  }
  return ok ? 0 : 2;
}

int cmdExportPas(const QStringList& AArgs) {
  TCliOptions o;
  QString error;
  if (!parseOptions(AArgs, {QStringLiteral("-o")}, o, error)) return UsageError(error);
  // The suffix is compared without regard to case, so "APP.TRADUX" is refused too.
  if (o.Paths.size() != 1 || o.Paths.first().endsWith(QLatin1String(".tradux"), Qt::CaseInsensitive))
    return UsageError(QStringLiteral("export-pas takes exactly one language file"));
  o.Load.AsLoaded = true;
  TLanguageFileSet set;
  // The emptiness test must come before front(), which is undefined on an empty container.
  if (!loadAll(set, o) || set.Files().empty()) return 2;
  TLoadedFile& f = set.Files().front();
  QString out = o.Output;
  // Only the last suffix is dropped and the folder is kept: "/p/main.de.lng" gives
  // "/p/main.de.lng.pas".
  if (out.isEmpty()) {
    const QFileInfo info(f.Path);
    out = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".lng.pas");
  }
  try {
    f.Language->ExportAsPascal(out);
  } catch (const Exception& e) {
    printErr(e.Message());
    return 2;
  }
  return 0;
}

// The name is looked up before --help is considered, so an unknown command is an error even with
// --help. For a known one, --help at any position prints the usage and returns 0 without running
// the command.
int RunCommand(const QString& ACommand, const QStringList& AArgs) {
  // Built on the first call and kept. Names match exactly, including case.
  static const std::map<QString, std::function<int(const QStringList&)>> commands = {
      {QStringLiteral("stats"), cmdStats},
      {QStringLiteral("resave"), cmdResave},
      {QStringLiteral("export-pas"), cmdExportPas},
      {QStringLiteral("check"), cmdCheck},
      {QStringLiteral("import"), cmdImport},
      {QStringLiteral("export-xlsx"), cmdExportXlsx},
      {QStringLiteral("zip"), cmdZip},
      {QStringLiteral("textconv"), cmdTextconv},
      {QStringLiteral("merge"), cmdMerge},
      {QStringLiteral("export-xliff"), cmdExportXliff},
      {QStringLiteral("import-xliff"), cmdImportXliff},
      {QStringLiteral("export-po"), cmdExportPo},
      {QStringLiteral("import-po"), cmdImportPo},
      {QStringLiteral("memory"), cmdMemory},
      {QStringLiteral("pretranslate"), cmdPretranslate},
  };
  const auto it = commands.find(ACommand);
  if (it == commands.end()) return UsageError(QStringLiteral("unknown command %1").arg(ACommand));
  if (AArgs.contains(QLatin1String("--help"))) {
    PrintUsage(stdout);
    return 0;
  }
  return it->second(AArgs);
}
