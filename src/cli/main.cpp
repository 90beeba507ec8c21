// korvex-lng: the command-line companion of the editor. Argument parsing and
// output only; every operation is the core library's.

#include "cli/commands.h"

#include "support/version.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

const char kUsage[] =
    "Usage: korvex-lng COMMAND [OPTIONS] PATH...\n"
    "\n"
    "PATH is a language file (.lng) or a project file (.tradux, expanded to its [Autoload] files).\n"
    "\n"
    "Commands:\n"
    "  check [--languages CODES] [--format text|json] [--consistency] PATH...\n"
    "                                            check the translations, one line per finding\n"
    "  stats [--format text|json] PATH...        counts per file and language\n"
    "  resave FILE...                            load and save in the editor's own format\n"
    "  import --language CODE TARGET... --from SOURCE...\n"
    "                                            import one language from returned files\n"
    "  export-pas FILE [-o OUT]                  write the constants as a Pascal unit (FILE.lng.pas)\n"
    "  export-xlsx -o OUT [--languages CODES] [--raw-refs] [--no-markers] PATH...\n"
    "                                            one worksheet per file\n"
    "  zip [-o OUT] PATH...                      pack the files into one archive (LanguageFiles.zip)\n"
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
    "  --version          show the program's version\n";

}  // namespace

void PrintUsage(FILE* AOut) { std::fputs(kUsage, AOut); }

int UsageError(const QString& AMessage) {
  std::fprintf(stderr, "korvex-lng: %s\n\n", AMessage.toLocal8Bit().constData());
  PrintUsage(stderr);
  return 2;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  if (args.isEmpty()) return UsageError(QStringLiteral("no command given"));
  const QString command = args.takeFirst();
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
