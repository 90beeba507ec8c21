#pragma once
// The Hunspell backend of TSpellChecker and where its dictionaries are found:
// a language code goes through the locale table to a dictionary name
// ("DEU" -> de-DE -> "de_DE"), looked up as NAME.aff and NAME.dic in the
// user's data folder ("hunspell" below it) first, then in the system's folder.

#include <QString>
#include <QStringList>

#include "spelling/spellchecker.h"

// The dictionary names to try for a language code, best first: "de_DE", then
// "de"; empty for a code the locale table does not know.
QStringList DictionaryNamesFor(const QString& ALngCode);
// The folders searched for dictionaries: <user's data folder>/hunspell, then /usr/share/hunspell.
QStringList DefaultDictionaryFolders();
// The .aff file of the dictionary of ALngCode: the first name of
// DictionaryNamesFor found in a folder (in folder order), else the first
// "<language>_*" dictionary of a folder; empty when there is none.
QString FindDictionary(const QString& ALngCode, const QStringList& AFolders);

// A checker over the dictionary AAffPath (its .dic beside it). The
// dictionary's own encoding (its SET line, UTF-8 or an 8-bit set such as
// ISO8859-1) is honoured; a word the encoding cannot hold is unknown.
// nullptr with a reason when a file is missing or the encoding is unknown.
std::unique_ptr<TSpellChecker> OpenHunspellChecker(const QString& AAffPath, QString* AError = nullptr);

// The factory the editor and korvex-lng use: Hunspell dictionaries from AFolders.
TSpellCheckerFactory HunspellCheckerFactory(const QStringList& AFolders = DefaultDictionaryFolders());
