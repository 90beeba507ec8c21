/*
 * Answers an information switch on the command line: the handler compares the first argument with
 * two fixed words, lets the matching printer write to stdout, and tells its caller by the result
 * whether the editor should still start.
 */
#include "app/editorusage.h"

#include <cstring>

#include "support/version.h"

namespace {

const char kUsage[] =
    "Usage: korvex-editor [-m:m|-m:i] [-p] [-f1:PROJECT.tradux ...] [PROJECT.tradux | FOLDER]\n"
    "\n"
    "Opens the language files (.lng) of one or more translation projects (.tradux), one tab per file.\n"
    "A FOLDER stands for the projects in it. Without any argument the editor looks for *.tradux files\n"
    "in the current folder, then in its own folder. With several projects it asks which one to open,\n"
    "or all.\n"
    "\n"
    "Options:\n"
    "  -m:i                internal mode: the main language can be edited, Import is offered\n"
    "  -m:m                master mode: internal mode plus Open, Save As, Close, the item commands\n"
    "                      and the commands on the list of languages\n"
    "  -p                  full-path mode: the [Autoload] values of a project are used as written\n"
    "  -f1:PROJECT.tradux  name a project file; -f2:, -f3: ... name more\n"
    "  --help              show this text\n"
    "  --version           show the program's version\n"
    "\n"
    "The switches may also be written with \"/\" instead of \"-\".\n"
    "The manual for translators is tradux.pdf (Help > Overview, F1).\n";

}  // namespace

void PrintEditorUsage(std::FILE* AOut) { std::fputs(kUsage, AOut); }

void PrintEditorVersion(std::FILE* AOut) {
  // The UTF-8 byte arrays are temporaries that live until the end of this statement, so their
  // pointers must be used within this one call and not be kept.
  std::fprintf(AOut, "korvex-editor (%s) %s\n", GetProductName().toUtf8().constData(),
               VersionText(true).toUtf8().constData());
}

// Only argv[1] is compared, so "-p --help" returns false. AExitCode is set only together with
// true; on false it keeps the caller's value.
bool HandleEditorInfoSwitch(int argc, char** argv, int& AExitCode) {
  if (argc < 2) return false;
  if (std::strcmp(argv[1], "--help") == 0) {
    PrintEditorUsage(stdout);
  } else if (std::strcmp(argv[1], "--version") == 0) {
    PrintEditorVersion(stdout);
  } else {
    return false;
  }
  AExitCode = 0;
  return true;
}
