#pragma once
// "The program's folder": the pack folder that holds the project files, the
// language files and general.lng. Set at start-up from the command line.

#include <QString>

// The pack folder with a trailing "/"; the executable's folder until set.
QString AppPath();
// Sets the pack folder (a trailing "/" is added); empty restores the default.
void SetAppPath(const QString& AFolder);
