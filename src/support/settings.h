#pragma once
// The per-user settings of the program: string values of the application key
// and the key names of saved window positions, kept in QSettings' native
// format below the company "Korvex-Labs" and the application's name. A missing
// or broken settings file never stops the program: reading gives the default,
// writing reports false.

#include <QString>

// The company part of every settings key.
QString SettingsCompany();

// True and the value when the application key of AApplication (the running
// application's title when empty) holds Name; otherwise false and Value empty.
bool ReadAppString(const QString& AApplication, const QString& Name, QString& Value);
// The value, or Default when it cannot be read.
QString ReadAppStringDef(const QString& AApplication, const QString& Name, const QString& Default);
// Writes the value and flushes it; false when the settings cannot be written.
bool WriteAppString(const QString& AApplication, const QString& Name, const QString& Value);

// The group of a window position below the application key, with "/" between
// its parts: "Position", or "Position-" + ID; an ID holding "\" keeps the part
// up to its last "\" as a prefix ("Dialogs\Search" gives "Dialogs/Position-Search"),
// without a leading application title.
QString PositionKeyName(const QString& AID);

// Warns, the first time in a run only, that settings cannot be saved.
void ShowRegistryWriteWarning();
// Makes the next ShowRegistryWriteWarning warn again (a new run, for tests).
void ResetRegistryWriteWarning();
