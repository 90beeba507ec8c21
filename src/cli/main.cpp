// korvex-lng: the command-line companion of the editor. Argument parsing and
// output only; every operation is the core library's.

#include "cli/commands.h"

#include "support/version.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// The text goes out through fputs, so a percent sign in it needs no doubling. The defaults and
// exit codes named here are set elsewhere: the 100 of pretranslate, for one, is the starting value
// of minScore in cmdPretranslate, and the 1 of a lookup without suggestions is returned by
// memoryLookup. Change both places together.
const char kUsage[] =
    "Usage: korvex-lng COMMAND [OPTIONS] PATH...\n"
    "\n"
    "PATH is a language file (.lng) or a project file (.tradux, expanded to its [Autoload] files).\n"
    "\n"
    "Commands:\n"
    "  check [--languages CODES] [--format text|json] [--spelling] [--consistency] PATH...\n"
    "                                            check the translations, one line per finding;\n"
    "                                            --spelling adds \"[Info #310: ...] Spelling: ...\" for\n"
    "                                            each word the language's Hunspell dictionary and\n"
    "                                            personal word list do not know; --consistency adds\n"
    "                                            \"[Info #320: ...]\" where one English text has different\n"
    "                                            confirmed translations in one language\n"
    "  stats [--format text|json] PATH...        counts per file and language\n"
    "  resave FILE...                            load and save in the editor's own format\n"
    "  import --language CODE TARGET... --from SOURCE...\n"
    "                                            import one language from returned files\n"
    "  export-pas FILE [-o OUT]                  write the constants as a Pascal unit (FILE.lng.pas)\n"
    "  export-xlsx -o OUT [--languages CODES] [--raw-refs] [--no-markers] PATH...\n"
    "                                            one worksheet per file\n"
    "  zip [-o OUT] PATH...                      pack the files into one archive (LanguageFiles.zip)\n"
    "  export-xliff --language CODE [--xliff 1.2|2.0] -o OUT PATH...\n"
    "                                            one XLIFF file, a <file> per language file\n"
    "  import-xliff [--language CODE] TARGET... --from FILE.xlf...\n"
    "                                            import XLIFF as import does (CODE when the file names none)\n"
    "  export-po --language CODE -o OUT PATH...  PO: OUT a file, or a folder of UNIT.po for several files\n"
    "  import-po [--language CODE] TARGET... --from FILE.po...\n"
    "                                            import PO as import does\n"
    "  merge BASE OURS THEIRS [-o OUT]           three-way merge by item and language (git merge driver);\n"
    "                                            exit 1 on conflicts (ours kept, listed as ITEM [LNG])\n"
    "  textconv FILE                             one line per caption, for git diff\n"
    "  memory [--memory PATH|postgresql://...] add PATH... | import FILE.tmx | export FILE.tmx [--languages CODES]\n"
    "         | lookup --language CODE [--min-score N] [--format text|json] TEXT\n"
    "                                            the translation memory (default: memory.sqlite in the\n"
    "                                            user's data folder); lookup exits 1 without suggestions\n"
    "  pretranslate --language CODE [--min-score N] [--memory ...] PATH...\n"
    "                                            fill empty or untranslated captions from the memory\n"
    "                                            (best suggestion of at least N, default 100), unconfirmed\n"
    "\n"
    "Loading options (every command):\n"
    "  --full-path        use [Autoload] values as written\n"
    "  --general FILE     the general unit for reference tags (default: general.lng beside the first PATH)\n"
    "  --as-loaded        keep caption states as loading leaves them\n"
    "\n"
    "  --help             show this text\n"
    "  --version          show the program's version\n"
    "\n"
    "Exit status: 0 done; 1 check found an error, or merge left conflicts (ours kept);\n"
    "2 a file could not be read or written, an XLIFF or PO file was damaged or refused,\n"
    "or the command line was wrong.\n";

}  // namespace

// The caller picks the stream: stdout when the user asked for the help, stderr when it follows an
// error, so that redirected output never receives the help in place of results.
void PrintUsage(FILE* AOut) { std::fputs(kUsage, AOut); }

// Returns the exit status instead of ending the process, so a command can write "return
// UsageError(...)" and its value travels through RunCommand and main to the shell. The status is
// 2, the same as for a file that could not be read.
int UsageError(const QString& AMessage) {
  // The message is an argument of the format, not the format itself, because it may quote what the
  // user typed, percent signs included. The converted bytes are a temporary that lives until
  // fprintf returns.
  std::fprintf(stderr, "korvex-lng: %s\n\n", AMessage.toLocal8Bit().constData());
  PrintUsage(stderr);
  return 2;
}

// Settles the application names, then splits the command line into the command and its arguments:
// "korvex-lng stats a.lng" calls RunCommand with "stats" and the list {"a.lng"}. The result of
// RunCommand becomes the exit status.
int main(int argc, char** argv) {
  // Must exist before arguments() is asked for, and stays alive until the command has finished
  // because it is a local of main.
  QCoreApplication app(argc, argv);
  // The editor's names: the user's data folder (personal word lists) is the editor's.
  QCoreApplication::setOrganizationName(QStringLiteral("Korvex-Labs"));
  // Both names have to be set before a command runs, since Qt builds the standard data paths from
  // them; a different name would lead to another folder.
  QCoreApplication::setApplicationName(GetProductName());
  QStringList args = QCoreApplication::arguments();
  // The first entry is the program itself, not something the user passed.
  args.removeFirst();
  if (args.isEmpty()) return UsageError(QStringLiteral("no command given"));
  const QString command = args.takeFirst();
  // Recognised only in first place. In "check --help" the command is "check", and "--help" is left
  // in the arguments for RunCommand to deal with.
  if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
    PrintUsage(stdout);
    return 0;
  }
  if (command == QLatin1String("--version")) {
    std::printf("korvex-lng (%s) %s\n", GetProductName().toUtf8().constData(),
                VersionText(true).toUtf8().constData());
    return 0;
  }
  return RunCommand(command, args);
}
