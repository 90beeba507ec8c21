#pragma once
// The process-wide languages manager: the project's valid languages, the
// language configuration file, the general language unit and the registry of
// string variables per language unit. Every TLanguage registers with it.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TLanguage;

// The string variables that take their texts from one language unit.
class TTranslateList {
public:
  explicit TTranslateList(const QString& AFileID) : FFileID(AFileID) {}
  ~TTranslateList();
  // Registers (ID, &Variable) unless the same pair is registered already.
  void RegVar(const QString& ID, QString& Variable);
  int VarCount() const { return int(FVarList.size()); }
  // The unit's language, loaded on first use with AutoLoad. Throws
  // "Language unit %s not found!" when it cannot be loaded; the empty
  // language stays, so the next call gives it without raising.
  TLanguage* UnitLanguage();
  const QString& FileID() const { return FFileID; }

private:
  struct TTranslateItem {
    QString ID;
    QString* varStr;
  };
  QString FFileID;
  std::vector<TTranslateItem> FVarList;
  std::unique_ptr<TLanguage> FLang;
};

class TLanguagesManager {
public:
  TLanguagesManager();
  ~TLanguagesManager();

  // The valid languages; without any, the general unit's languages when one is held.
  QStringList ValidLanguages() const;
  // Copies AList and reorders every registered language.
  void SetValidLanguages(const QStringList& AList);
  QString ValidLanguageList() const;
  void SetValidLanguageList(const QString& Value);
  int ValidIndex(const QString& LngID) const;
  int ValidLanguagesDisplayCount() const { return int(FValidLanguagesDisplay.size()); }
  void AddValidLanguage(const QString& ALanguage);
  void GetLanguagesDisplay(QStringList& AList, bool IncludeExt) const;
  QStringList GetLanguagesDisplayArray(bool IncludeExt) const;
  // The first of the user locale's abbreviation, native, local and English
  // names that is a valid language; empty when none is.
  QString FindDefaultLangID() const;
  // Renames a language code in every registered file except those of ASkip,
  // in the valid languages and in the configuration file. A file that has
  // NewLng already is left as it is (the rename would overwrite its captions
  // in NewLng) and returned; a file without SrcLng is left as it is too.
  // Throws Exception when the configuration file cannot be written; the files
  // are renamed by then.
  std::vector<TLanguage*> ChangeLanguageID(const QString& SrcLng, const QString& NewLng,
                                           const std::vector<TLanguage*>& ASkip = {});
  // The configuration file's part of ChangeLanguageID: in both lists the
  // first SrcLng (any case) becomes NewLng, and both are written. Throws as
  // WriteValidLanguages.
  void ChangeLanguageIDInConfigFile(const QString& SrcLng, const QString& NewLng);
  TTranslateList& UnitTranslation(const QString& AFileResID);

  // The general unit; loads it when none is held and translation is enabled.
  // Throws "Language unit general not found!" the first time it is missing.
  TLanguage* GeneralLanguage();
  TLanguage* HeldGeneralLanguage() const { return FGeneralLanguage; }
  void SetGeneralLanguage(TLanguage* ALanguage) { FGeneralLanguage = ALanguage; }

  const QString& ActiveLanguage() const { return FActiveLng; }
  int ActiveLanguageIdx() const { return ValidIndex(FActiveLng); }

  void RegisterLanguage(TLanguage* ALanguage);
  void UnregisterLanguage(TLanguage* ALanguage);
  const std::vector<TLanguage*>& RegisteredLanguages() const { return FLangList; }

  // Language configuration (the [Options] section of the project file).
  bool UseLanguageConfigFile(const QString& AFileName, bool AShowError);
  // Reads ValidLanguagesEdit of the configuration file (ADefaultList without
  // one) into the valid languages and loads the general unit. A missing
  // general unit throws as GeneralLanguage does, after the valid languages
  // are set.
  void LoadLanguageOptions(const QStringList& ADefaultList);
  void ReadValidLanguages(bool AEdit, QString& AList) const;
  // Writes all keys at once: throws Exception (naming the file and the
  // reason) when the configuration file cannot be written, which then stays
  // as it was.
  void WriteValidLanguages(QString AEditList, const QString& ARunList);

  bool MultiLanguageEnabled() const { return FMultiLanguageEnabled; }
  bool LanguageFilesMode() const { return FLanguageFilesMode; }
  const QString& LanguageConfigFile() const { return FLanguageConfigFile; }

private:
  void reorderAll();

  QStringList FValidLanguagesDisplay;
  QString FActiveLng;
  std::vector<TLanguage*> FLangList;
  TLanguage* FGeneralLanguage = nullptr;
  std::map<QString, std::unique_ptr<TTranslateList>> FLangUnits;
  bool FMultiLanguageEnabled = false;
  bool FLanguageFilesMode = false;
  QString FLanguageConfigFile;
};

// The process-wide manager, created on first use.
TLanguagesManager& LanguagesManager();
// False once the manager was destroyed at program end.
bool LanguagesManagerAlive();
// Destroys the manager and starts a fresh one: for tests only.
void ResetLanguagesManager();
