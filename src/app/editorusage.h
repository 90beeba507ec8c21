#pragma once
// The editor's own --help and --version, answered before any window or
// display is needed (the manual page is made from them at build time).

#include <cstdio>

// The usage text of korvex-editor: its switches and arguments.
void PrintEditorUsage(std::FILE* AOut);
// "korvex-editor (<product>) <long version>".
void PrintEditorVersion(std::FILE* AOut);
// When the first argument is --help or --version: prints the text to stdout,
// sets AExitCode to 0 and returns true. Otherwise false and the editor starts.
bool HandleEditorInfoSwitch(int argc, char** argv, int& AExitCode);
