/*
 * Keeps the language state shared by the whole program and passes changes of the valid languages
 * on to the registered TLanguage objects. At start, LoadLanguageOptions takes the list from the
 * configuration file, loads the general unit and then applies the list. A renamed code goes
 * through the registered files first, then the list in memory, then the configuration file. The
 * manager owns the languages of its unit registries, but only points to the registered ones, which
 * must unregister before they are destroyed.
 */
#include "language/languagesmanager.h"

#include "support/generaltexts.h"
#include "language/language.h"
#include "language/locales.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"
#include "support/inifile.h"
#include "support/userprompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace {
// "%x" / "%.2x": upper-case hexadecimal with at least ADigits digits.
QString hexText(unsigned AValue, int ADigits) {
  // ADigits is a minimum and longer numbers are not cut: (0, 2) gives "00", (2, 0) gives "2" and
  // (513, 2) gives "201".
  return QString::number(AValue, 16).toUpper().rightJustified(ADigits, QLatin1Char('0'));
}
}  // namespace

// ---------------------------------------------------------------- registry

TTranslateList::~TTranslateList() = default;

// The same ID may be registered with several variables, and only an equal pair is dropped. The
// address is stored, so Variable must outlive this list.
void TTranslateList::RegVar(const QString& ID, QString& Variable) {
  for (const TTranslateItem& item : FVarList)
    if (item.varStr == &Variable && SameText(item.ID, ID)) return;
  FVarList.push_back({ID, &Variable});
}

TLanguage* TTranslateList::UnitLanguage() {
  if (!FLang) {
    FLang = std::make_unique<TLanguage>();
    if (!FLang->AutoLoad(FFileID))
      throw Exception(QStringLiteral("Language unit %1 not found!").arg(FFileID));
  }
  return FLang.get();
}

// ---------------------------------------------------------------- manager

namespace {
TLanguagesManager* gManager = nullptr;
bool gManagerDestroyed = false;

// Destroys the manager at program end, after everything created while running.
struct TManagerOwner {
  // The pointer is cleared only after the delete, so code run by the manager's destructor still
  // reaches it through LanguagesManager().
  ~TManagerOwner() {
    delete gManager;
    gManager = nullptr;
    gManagerDestroyed = true;
  }
} gManagerOwner;
}  // namespace

TLanguagesManager& LanguagesManager() {
  if (!gManager) gManager = new TLanguagesManager();
  return *gManager;
}

// Also false before the first use, and asking does not create the manager. Code that runs at
// program end must ask here first, because LanguagesManager() would create a new one.
bool LanguagesManagerAlive() { return !gManagerDestroyed && gManager; }

// References to the old manager become invalid, and neither its registered languages nor its valid
// list are carried over.
void ResetLanguagesManager() {
  delete gManager;
  gManager = new TLanguagesManager();
}

TLanguagesManager::TLanguagesManager() = default;

TLanguagesManager::~TLanguagesManager() {
  // The unit registries own their languages; they go first. Files still
  // registered belong to their owners and are only forgotten here.
  FGeneralLanguage = nullptr;
  // Moved to a local first, so that a language being destroyed does not meet a half-cleared
  // member. FLangList is still whole at this point and UnregisterLanguage can work on it.
  std::map<QString, std::unique_ptr<TTranslateList>> units = std::move(FLangUnits);
  units.clear();
  FLangList.clear();
}

QStringList TLanguagesManager::ValidLanguages() const {
  if (!FValidLanguagesDisplay.isEmpty()) return FValidLanguagesDisplay;
  if (FGeneralLanguage) return FGeneralLanguage->Languages();
  return {};
}

void TLanguagesManager::reorderAll() {
  for (TLanguage* l : FLangList) l->SetLangOrder(FValidLanguagesDisplay);
}

// Changes memory only; WriteValidLanguages is what saves the list.
void TLanguagesManager::SetValidLanguages(const QStringList& AList) {
  FValidLanguagesDisplay = AList;
  reorderAll();
}

QString TLanguagesManager::ValidLanguageList() const { return JoinCommaText(FValidLanguagesDisplay); }

void TLanguagesManager::SetValidLanguageList(const QString& Value) {
  FValidLanguagesDisplay = SplitCommaText(Value);
  reorderAll();
}

// Searches only the explicit list, not the general unit's languages that ValidLanguages falls back
// to, so the result is negative while that list is empty.
int TLanguagesManager::ValidIndex(const QString& LngID) const { return IndexOfText(FValidLanguagesDisplay, LngID); }

// Adds at the end and, unlike SetValidLanguages, does not reorder the registered languages.
void TLanguagesManager::AddValidLanguage(const QString& ALanguage) {
  if (ValidIndex(ALanguage) < 0) FValidLanguagesDisplay.append(ALanguage);
}

void TLanguagesManager::GetLanguagesDisplay(QStringList& AList, bool IncludeExt) const {
  AList = GetLanguagesDisplayArray(IncludeExt);
}

// Keeps the order of ValidLanguages(), so entry i here names the code at index i there.
QStringList TLanguagesManager::GetLanguagesDisplayArray(bool IncludeExt) const {
  QStringList list;
  for (const QString& code : ValidLanguages()) list.append(LanguageDisplayName(code, IncludeExt));
  return list;
}

// The order of the locale texts decides, not that of the valid list. With the texts "DEU",
// "Deutsch" and the valid languages "Deutsch", "deu", the result is "deu", in the list's own
// spelling.
QString TLanguagesManager::FindDefaultLangID() const {
  const QStringList valid = ValidLanguages();
  for (const QString& text : UserDefaultLocaleTexts()) {
    const int i = IndexOfText(valid, text);
    if (!text.isEmpty() && i >= 0) return valid[i];
  }
  return QString();
}

std::vector<TLanguage*> TLanguagesManager::ChangeLanguageID(const QString& SrcLng, const QString& NewLng,
                                                           const std::vector<TLanguage*>& ASkip) {
  std::vector<TLanguage*> refused;
  // Works on a copy, so a change to the registry during the loop cannot invalidate the iteration.
  const std::vector<TLanguage*> languages = FLangList;
  // Renaming ENU to ENG changes a file with ENU alone, refuses one that has ENG and passes over
  // one with neither. A change of case only, such as enu to ENU, skips the refusal, since the
  // file's own code would match the new one.
  for (TLanguage* l : languages) {
    if (std::find(ASkip.begin(), ASkip.end(), l) != ASkip.end()) continue;
    // A file that has the new code (with or without the old one) would get
    // the old captions, or empty ones, in place of its own.
    if (!SameText(SrcLng, NewLng) && l->LanguageToIndex(NewLng) >= 0) {
      refused.push_back(l);
      continue;
    }
    // A file without the old code has nothing to rename: it would only gain
    // the new code with empty captions.
    if (l->LanguageToIndex(SrcLng) < 0) continue;
    l->RenameLanguage(SrcLng, NewLng);
  }
  // The entry keeps its position, and it is renamed even when some files were refused.
  const int i = ValidIndex(SrcLng);
  if (i >= 0) FValidLanguagesDisplay[i] = NewLng;
  // Must follow the change of the valid list: if the file has no edit list, WriteValidLanguages
  // saves the one in memory, which has to hold the new code by then.
  ChangeLanguageIDInConfigFile(SrcLng, NewLng);
  return refused;
}

void TLanguagesManager::ChangeLanguageIDInConfigFile(const QString& SrcLng, const QString& NewLng) {
  QString lists[2];
  ReadValidLanguages(true, lists[0]);
  ReadValidLanguages(false, lists[1]);
  for (QString& text : lists) {
    QStringList codes = SplitCommaText(text);
    const int k = IndexOfText(codes, SrcLng);
    if (k >= 0) codes[k] = NewLng;
    text = JoinCommaText(codes);
  }
  WriteValidLanguages(lists[0], lists[1]);
}

// An empty ID and "general" share one registry. The returned reference stays valid when units are
// added, as the map holds pointers to the objects.
TTranslateList& TLanguagesManager::UnitTranslation(const QString& AFileResID) {
  const QString id = AFileResID.isEmpty() ? QStringLiteral("general") : AFileResID;
  std::unique_ptr<TTranslateList>& unit = FLangUnits[id];
  if (!unit) unit = std::make_unique<TTranslateList>(id);
  return *unit;
}

TLanguage* TLanguagesManager::GeneralLanguage() {
  // While translation is disabled this gives null and loads nothing, unless a general unit was set
  // from outside.
  if (FGeneralLanguage || !FMultiLanguageEnabled) return FGeneralLanguage;
  TTranslateList& unit = UnitTranslation(QStringLiteral("general"));
  // Runs again if an earlier load failed; RegVar drops the repeated pairs.
  const GeneralTexts::TGeneralTextEntry* entries = GeneralTexts::Entries();
  for (int i = 0; i < GeneralTexts::EntryCount; ++i)
    unit.RegVar(QString::fromLatin1(entries[i].ID), *entries[i].Variable);
  // If this throws, FGeneralLanguage stays null, and the next call gets the unit's empty language
  // and holds that.
  FGeneralLanguage = unit.UnitLanguage();
  return FGeneralLanguage;
}

// Takes no ownership. A language starts with the current valid languages as its own, in their
// order.
void TLanguagesManager::RegisterLanguage(TLanguage* ALanguage) {
  FLangList.push_back(ALanguage);
  ALanguage->Languages() = FValidLanguagesDisplay;
}

void TLanguagesManager::UnregisterLanguage(TLanguage* ALanguage) {
  FLangList.erase(std::remove(FLangList.begin(), FLangList.end(), ALanguage), FLangList.end());
  // Without this the general pointer would dangle; once it is null, GeneralLanguage() may load the
  // unit again.
  if (FGeneralLanguage == ALanguage) FGeneralLanguage = nullptr;
}

bool TLanguagesManager::UseLanguageConfigFile(const QString& AFileName, bool AShowError) {
  // Set even if the file is missing; the path then stays as it was and the result is false.
  FLanguageFilesMode = true;
  if (!QFileInfo(AFileName).isFile()) return false;
  FLanguageConfigFile = AFileName;
  bool ok = false;
  // The version is read as hexadecimal: "200" becomes 0x200 and passes, "201" is refused. A
  // missing key or text that is not a hex number counts as 0x100.
  unsigned number = ReadIniString(AFileName, QStringLiteral("Options"), QStringLiteral("Version"),
                                  QStringLiteral("100"))
                        .trimmed()
                        .toUInt(&ok, 16);
  if (!ok) number = 0x100;
  if (number <= 0x200) return true;
  // The high part and the low byte are shown apart: 0x201 is 513, which gives 2 and 01, so "2.01".
  if (AShowError)
    MessageDialog(QStringLiteral("Version mismatch error in language configuration file %1:\r"
                                 "Expected version %2.%3, found version %4.%5")
                      .arg(AFileName, hexText(2, 0), hexText(0, 2), hexText(number / 256, 0),
                           hexText(number % 256, 2)),
                  mtError, btn(mbOK));
  return false;
}

void TLanguagesManager::LoadLanguageOptions(const QStringList& ADefaultList) {
  FMultiLanguageEnabled = true;
  // Without a usable file, a project beside the program with the same base name is tried:
  // /opt/app/tool looks for /opt/app/tool.tradux. If that is missing too, the path is emptied and
  // ADefaultList applies.
  if (!QFileInfo(FLanguageConfigFile).isFile()) {
    const QFileInfo exe(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString());
    const QString candidate = exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".tradux");
    FLanguageConfigFile = QFileInfo(candidate).isFile() ? candidate : QString();
  }
  QStringList list = ADefaultList;
  if (!FLanguageConfigFile.isEmpty()) {
    TIniFile ini;
    // A file that can be read replaces ADefaultList altogether, even with an empty list; one that
    // cannot be read leaves it in force.
    if (ini.LoadFromFile(FLanguageConfigFile))
      list = SplitCommaText(ini.ReadString(QStringLiteral("Options"), QStringLiteral("ValidLanguagesEdit")));
  }
  // The project's languages hold also without the general unit: its
  // "not found" reaches the caller once they are set.
  std::exception_ptr missingGeneral;
  try {
    GeneralLanguage();
  } catch (...) {
    missingGeneral = std::current_exception();
  }
  // Comes after the general unit is loaded so that its languages are reordered too. An empty list
  // changes nothing, and earlier valid languages stay.
  if (!list.isEmpty()) SetValidLanguages(list);
  if (missingGeneral) std::rethrow_exception(missingGeneral);
}

void TLanguagesManager::ReadValidLanguages(bool AEdit, QString& AList) const {
  // Outside language files mode AList is left untouched, so the caller's value stands.
  if (!FLanguageFilesMode) return;
  AList = ReadIniString(FLanguageConfigFile, QStringLiteral("Options"),
                        AEdit ? QStringLiteral("ValidLanguagesEdit") : QStringLiteral("ValidLanguagesRun"), QString());
}

void TLanguagesManager::WriteValidLanguages(QString AEditList, const QString& ARunList) {
  if (!FLanguageFilesMode) return;
  // An empty edit list means the current valid languages, whereas an empty run list leaves that
  // key of the file as it is.
  if (AEditList.isEmpty()) AEditList = ValidLanguageList();
  // One read and one replacement of the file: either every key is written or none.
  TIniFile ini;
  QString error;
  // A file that does not exist yet is fine and starts empty. One that exists but cannot be read
  // must stop here, or the update would replace its other contents.
  if (!ini.LoadFromFile(FLanguageConfigFile, &error) && QFileInfo::exists(FLanguageConfigFile))
    throw Exception(error);
  const QString section = QStringLiteral("Options");
  auto write = [&](const QString& key, const QString& value) {
    QString reason;
    if (!ini.WriteString(section, key, value, &reason))
      throw Exception(
          QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(FLanguageConfigFile), reason));
  };
  write(QStringLiteral("ValidLanguagesEdit"), AEditList);
  if (!ARunList.isEmpty()) write(QStringLiteral("ValidLanguagesRun"), ARunList);
  write(QStringLiteral("Version"), hexText(2, 0) + QLatin1Char('.') + hexText(0, 2));
  // The keys written above reach the disk only here, so an exception from one of them leaves the
  // file alone.
  if (!ini.UpdateFile(&error)) throw Exception(error);
}
