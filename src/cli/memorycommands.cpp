// korvex-lng memory (add, import, export, lookup) and pretranslate.

#include "cli/cliutil.h"

#include "memory/memoryfill.h"
#include "memory/memorystore.h"
#include "memory/tmx.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Removes "AName VALUE" from AArgs; false with AError when the value is missing.
bool takeOption(QStringList& AArgs, const QString& AName, QString& AValue, QString& AError) {
  // An absent option counts as success and leaves AValue as it was, so a caller can preset a
  // default, as memoryLookup does with "text" for --format.
  const qsizetype at = AArgs.indexOf(AName);
  if (at < 0) return true;
  // With the option in last place there is nothing to take: for {"add", "--memory"} at is 1, and 2
  // >= 2 gives the error.
  if (at + 1 >= AArgs.size()) {
    AError = QStringLiteral("option %1 needs a value").arg(AName);
    return false;
  }
  // The next argument is the value whatever it looks like, even with a leading dash. Only the
  // first occurrence is removed; a repeated option stays in AArgs for the code that reads the
  // rest.
  AValue = AArgs[at + 1];
  AArgs.remove(at, 2);
  return true;
}

// Without the option AScore keeps the caller's default, 70 for a lookup and 100 for pretranslate.
// After a false result AScore may already be overwritten, so the caller must stop.
bool takeScore(QStringList& AArgs, int& AScore, QString& AError) {
  QString value;
  if (!takeOption(AArgs, QStringLiteral("--min-score"), value, AError)) return false;
  if (value.isEmpty()) return true;
  bool ok = false;
  AScore = value.toInt(&ok);
  // Both ends are allowed: 1 and 100 pass, 0 and 101 do not. Text such as "high" fails through ok.
  if (!ok || AScore < 1 || AScore > 100) {
    AError = QStringLiteral("--min-score must be a number from 1 to 100");
    return false;
  }
  return true;
}

// A null result has already been reported, so the callers just return 2.
std::unique_ptr<TMemoryStore> openStore(const QString& ALocation) {
  QString error;
  auto store = OpenMemoryStore(ALocation.isEmpty() ? DefaultMemoryLocation() : ALocation, error);
  if (!store) printErr(error);
  return store;
}

// A caption on one line: line breaks as "\n", as the grid's one-line form.
QString oneLine(QString AText) {
  // The pair has to go first: replacing the single line feed before it would leave a stray
  // carriage return in the output. What this step inserts is a backslash and an "n", which the
  // second replacement does not touch.
  AText.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
  AText.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  return AText;
}

// Stores the confirmed pairs of each loaded file. A file that fails to load or to be stored does
// not stop the others; it only turns the final status into 2.
int memoryAdd(TMemoryStore& AStore, const QStringList& AArgs) {
  TCliOptions o;
  QString error;
  if (!parseOptions(AArgs, {}, o, error)) return UsageError(error);
  // Set after parsing, so it holds whether or not --as-loaded was given: caption states stay as
  // loading leaves them, and the choice of confirmed pairs depends on those states.
  o.Load.AsLoaded = true;
  TLanguageFileSet& set = keepUntilExit(std::make_unique<TLanguageFileSet>());
  bool ok = loadAll(set, o);
  // Read once, so that the pairs of one run share the same time.
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  for (TLoadedFile& f : set.Files()) {
    const std::vector<TMemoryPair> pairs = ConfirmedPairs(*f.Language, MemoryUnitName(*f.Language, f.Path), now);
    if (!AStore.Add(pairs)) {
      printErr(AStore.Error());
      ok = false;
      continue;
    }
    printOut(QStringLiteral("%1: %2 pairs added").arg(f.Path).arg(pairs.size()));
  }
  return ok ? 0 : 2;
}

// Handles each file on its own: a damaged one is reported and the next still imported, with 2 as
// the status at the end.
int memoryImport(TMemoryStore& AStore, const QStringList& AArgs) {
  if (AArgs.isEmpty()) return UsageError(QStringLiteral("memory import needs FILE.tmx"));
  bool ok = true;
  for (const QString& file : AArgs) {
    std::vector<TMemoryPair> pairs;
    int skipped = 0;
    QString error;
    if (!ReadTmx(file, pairs, skipped, error)) {
      printErr(error);
      ok = false;
      continue;
    }
    // Skipped units are only mentioned. The remaining pairs are still added and the status stays
    // 0.
    if (skipped)
      printErr(QStringLiteral("%1: %2 translation units without English or with an unknown language skipped")
                   .arg(file)
                   .arg(skipped));
    if (!AStore.Add(pairs)) {
      printErr(AStore.Error());
      ok = false;
      continue;
    }
    printOut(QStringLiteral("%1: %2 pairs imported").arg(file).arg(pairs.size()));
  }
  return ok ? 0 : 2;
}

// Takes its arguments by value because takeOption removes entries from the list.
int memoryExport(TMemoryStore& AStore, QStringList AArgs) {
  QString languages, error;
  if (!takeOption(AArgs, QStringLiteral("--languages"), languages, error)) return UsageError(error);
  // The dash test keeps a mistyped option from becoming the name of the output file: "export
  // --langs" is refused, not written to.
  if (AArgs.size() != 1 || AArgs.first().startsWith(QLatin1Char('-')))
    return UsageError(QStringLiteral("memory export needs exactly one FILE.tmx"));
  QStringList codes;
  // Spaces and surplus commas are tolerated: "de, fr," gives "de" and "fr". Without --languages
  // the list stays empty.
  for (const QString& c : languages.split(QLatin1Char(','), Qt::SkipEmptyParts)) codes.append(c.trimmed());
  int count = 0;
  if (!ExportTmx(AStore, AArgs.first(), codes, count, error)) {
    printErr(error);
    return 2;
  }
  printOut(QStringLiteral("%1: %2 pairs exported").arg(AArgs.first()).arg(count));
  return 0;
}

// Exit status 0 means suggestions were found, 1 that there were none, and 2 that the store failed
// or the command line was wrong.
int memoryLookup(TMemoryStore& AStore, QStringList AArgs) {
  QString language, format = QStringLiteral("text"), error;
  int minScore = 70;
  // The chain stops at the first failure, so error holds the message of that option.
  if (!takeOption(AArgs, QStringLiteral("--language"), language, error) ||
      !takeOption(AArgs, QStringLiteral("--format"), format, error) || !takeScore(AArgs, minScore, error))
    return UsageError(error);
  if (language.isEmpty()) return UsageError(QStringLiteral("memory lookup needs --language CODE"));
  if (format != QLatin1String("text") && format != QLatin1String("json"))
    return UsageError(QStringLiteral("--format must be text or json"));
  if (AArgs.size() != 1) return UsageError(QStringLiteral("memory lookup needs exactly one TEXT"));
  // The text as typed on one line: "\n" stands for a line break, as in the grid.
  QString text = AArgs.first();
  // The counterpart of oneLine: the typed characters "a\nb" become two lines joined by CR LF
  // before the search.
  text.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
  const std::vector<TMemorySuggestion> found = AStore.Lookup(text, language, minScore, 20);
  // An empty list alone could also mean a failed query, so the error is looked at before the
  // result is used; otherwise a failure would end as 1, "no suggestions".
  if (!AStore.Error().isEmpty()) {
    printErr(AStore.Error());
    return 2;
  }
  // Without suggestions the JSON form still prints an object with an empty list, so a reader gets
  // valid JSON along with status 1.
  if (format == QLatin1String("json")) {
    QJsonArray list;
    for (const TMemorySuggestion& s : found)
      list.append(QJsonObject{{QStringLiteral("score"), s.Score},
                              {QStringLiteral("source"), s.Source},
                              {QStringLiteral("translation"), s.Translation},
                              {QStringLiteral("language"), s.Language},
                              {QStringLiteral("unit"), s.Unit},
                              {QStringLiteral("item"), s.Item},
                              {QStringLiteral("uses"), s.Uses},
                              {QStringLiteral("lastSeen"),
                               QDateTime::fromSecsSinceEpoch(s.LastSeen, Qt::UTC).toString(Qt::ISODate)}});
    std::fputs(QJsonDocument(QJsonObject{{QStringLiteral("suggestions"), list}})
                   .toJson(QJsonDocument::Indented)
                   .constData(),
               stdout);
  } else {
    // Tabs separate score, source, translation and place; unit and item share the last field with
    // a space between. The four texts are filled in by one arg call, so a caption that itself
    // contains "%4" is not taken for a placeholder.
    for (const TMemorySuggestion& s : found)
      printOut(QStringLiteral("%1\t%2\t%3\t%4 %5")
                   .arg(s.Score)
                   .arg(oneLine(s.Source), oneLine(s.Translation), s.Unit, s.Item));
  }
  return found.empty() ? 1 : 0;
}

}  // namespace

int cmdMemory(const QStringList& AArgs) {
  QStringList args = AArgs;
  QString location, error;
  // Taken out before the subcommand is read, so --memory may stand before or after it.
  if (!takeOption(args, QStringLiteral("--memory"), location, error)) return UsageError(error);
  if (args.isEmpty()) return UsageError(QStringLiteral("memory needs add, import, export or lookup"));
  const QString sub = args.takeFirst();
  // Checked before the store is opened, so a mistyped subcommand touches no memory. It also leaves
  // lookup as the only case for the last return.
  if (sub != QLatin1String("add") && sub != QLatin1String("import") && sub != QLatin1String("export") &&
      sub != QLatin1String("lookup"))
    return UsageError(QStringLiteral("unknown memory command %1").arg(sub));
  std::unique_ptr<TMemoryStore> store = openStore(location);
  if (!store) return 2;
  if (sub == QLatin1String("add")) return memoryAdd(*store, args);
  if (sub == QLatin1String("import")) return memoryImport(*store, args);
  if (sub == QLatin1String("export")) return memoryExport(*store, args);
  return memoryLookup(*store, args);
}

// Plans and applies the captions file by file and saves only files that gained something. Failures
// are collected in ok, so one bad file does not keep the others from being filled.
int cmdPretranslate(const QStringList& AArgs) {
  QStringList args = AArgs;
  QString location, error;
  int minScore = 100;
  // These two are removed first; parseOptions then gets a list without them and is told to accept
  // --language as well.
  if (!takeOption(args, QStringLiteral("--memory"), location, error) || !takeScore(args, minScore, error))
    return UsageError(error);
  TCliOptions o;
  if (!parseOptions(args, {QStringLiteral("--language")}, o, error)) return UsageError(error);
  if (o.Language.isEmpty()) return UsageError(QStringLiteral("pretranslate needs --language CODE"));
  std::unique_ptr<TMemoryStore> store = openStore(location);
  if (!store) return 2;
  o.Load.AsLoaded = true;
  TLanguageFileSet& set = keepUntilExit(std::make_unique<TLanguageFileSet>());
  bool ok = loadAll(set, o);
  for (TLoadedFile& f : set.Files()) {
    TLanguage& language = *f.Language;
    if (!language.LoadError().isEmpty()) {
      // Saving it would drop the items after the fault.
      printErr(QStringLiteral("%1: not saved: the file was not read completely").arg(f.Path));
      ok = false;
      continue;
    }
    // Not a failure: in a run over many files some may lack the language, so ok is left alone and
    // the file is reported with 0 captions.
    if (language.LanguageToIndex(o.Language) < 0) {
      printErr(QStringLiteral("%1: the file has no language %2").arg(f.Path, o.Language));
      printOut(QStringLiteral("%1: 0 captions pre-translated").arg(f.Path));
      continue;
    }
    const std::vector<TPretranslation> plan = PlanPretranslation(language, *store, o.Language, minScore);
    // The store is asked for errors before anything is applied, so a plan cut short by a failed
    // query never reaches the file.
    if (!store->Error().isEmpty()) {
      printErr(store->Error());
      ok = false;
      continue;
    }
    // An empty plan leaves the file on disk untouched but still prints its line with 0.
    if (!plan.empty()) {
      ApplyPretranslation(language, plan);
      if (!saveReported(f.Path, language, [&] { return language.SaveToFile(f.Path); })) {
        ok = false;
        continue;
      }
    }
    printOut(QStringLiteral("%1: %2 captions pre-translated").arg(f.Path).arg(plan.size()));
  }
  return ok ? 0 : 2;
}
