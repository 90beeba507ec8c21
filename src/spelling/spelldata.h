#pragma once
// Where spelling keeps its files: the user's data folder (AppDataLocation),
// shared by the editor and korvex-lng. Below it "hunspell/" may hold
// dictionaries of the user's own, and "spelling/<CODE>.txt" is the personal
// word list of a language: one word a line, UTF-8.

#include <QSet>
#include <QString>

QString SpellingDataFolder();
// Puts AFolder in place of the user's data folder (tests); empty returns to it.
void SetSpellingDataFolder(const QString& AFolder);
// The personal word list of ALngCode in AFolder (the data folder when empty).
QString PersonalWordListPath(const QString& ALngCode, const QString& AFolder = QString());
// The words of a personal word list; empty when the file does not exist.
// False with a reason naming the file when it exists but cannot be read.
bool ReadPersonalWords(const QString& APath, QSet<QString>& AWords, QString* AError = nullptr);
// Adds AWord to the list (created with its folder when missing); the file is
// replaced as a whole, so a failure leaves the old list intact. False with a
// reason naming the file.
bool AddPersonalWord(const QString& APath, const QString& AWord, QString* AError = nullptr);
