// The language commands of the main window that go through the locales list
// and the valid-languages editor: add a language to every open file, change a
// language code in every open file, show the installed locales, edit the
// valid languages of the projects.
#include <QAction>
#include <QHash>
#include <QTabWidget>
#include <vector>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "dialogs/localesdialog.h"
#include "dialogs/validlangdialog.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/delimitedtext.h"
#include "support/userprompt.h"

namespace {

QString readOnlyReason() { return QStringLiteral("the file was not read completely and is read-only"); }

void showError(const QString& AText) { MessageDialog(AText, mtError, btn(mbOK)); }

// Writes the valid-language lists into the current configuration file; a file
// that cannot be written is named with the reason and stays as it was.
void writeValidLanguages(const QString& AEditList, const QString& ARunList) {
  try {
    LanguagesManager().WriteValidLanguages(AEditList, ARunList);
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
  }
}

// Adds ACode to the file of ATab and shows it at the end; false (with a
// message) when the file cannot take it.
bool addLanguageToTab(TTabLanguage* ATab, const QString& ACode) {
  if (ATab->ReadOnly()) {
    showError(QStringLiteral("Language %1 was not added to %2: %3.").arg(ACode, ATab->FileName(), readOnlyReason()));
    return false;
  }
  TLngGridView* view = ATab->GridView();
  view->AddLanguage(ACode);
  view->ShowLanguage(ACode);
  view->MakeEqualColumns();
  return true;
}

// Deletes ACode from the file of ATab; false (with a message) when the file
// cannot lose it.
bool deleteLanguageFromTab(TTabLanguage* ATab, const QString& ACode) {
  if (ATab->ReadOnly()) {
    showError(
        QStringLiteral("Language %1 was not deleted from %2: %3.").arg(ACode, ATab->FileName(), readOnlyReason()));
    return false;
  }
  const TLanguage* language = ATab->Grid().Language();
  if (language && SameText(language->GetLanguage(0), ACode)) {
    showError(QStringLiteral("You can't delete the main language!"));
    return false;
  }
  ATab->GridView()->DeleteLanguage(ACode);
  return true;
}

// The manager renamed the code in the configuration file (the first
// project's); every other open project lists it too, each written in turn as
// the configuration file, which is then the first project's again.
void changeLanguageIDInProjects(const QList<TProjectRec>& AProjects, const QString& AOldCode, const QString& ANewCode) {
  TLanguagesManager& manager = LanguagesManager();
  const QString config = manager.LanguageConfigFile();
  for (int i = int(AProjects.size()) - 1; i >= 0; --i) {
    const QString& project = AProjects.at(i).Tradux;
    if (project == config) continue;
    if (!manager.UseLanguageConfigFile(project, false)) {
      showError(QStringLiteral("Language %1 was not changed to %2 in %3: it is missing or of a newer version.")
                    .arg(AOldCode, ANewCode, project));
      continue;
    }
    try {
      manager.ChangeLanguageIDInConfigFile(AOldCode, ANewCode);
    } catch (const std::exception& e) {
      showError(QString::fromUtf8(e.what()));
    }
  }
  if (!config.isEmpty()) manager.UseLanguageConfigFile(config, false);
}

}  // namespace

void TMainForm::ActEditNewLanguageExecute() {
  QString code;
  if (!SelectLocale(QStringLiteral("Please select a new language to add from the list below:"), true, &code) ||
      code.isEmpty())
    return;
  for (int i = 0; i < PageCount(); ++i) addLanguageToTab(GetTab(i), code);
  LanguagesManager().AddValidLanguage(code);
  writeValidLanguages(QString(), QString());
  ActEditLanguagesExecute();
}

void TMainForm::ActEditChangeLngIDExecute() {
  TTabLanguage* active = GetTab();
  if (!active) return;
  active->GridView()->CommitEditor();
  QString oldCode = active->Grid().ColumnToLanguage(active->Grid().Col());
  if (!SelectFileLanguage(QStringLiteral("Select language to change:"), active->FileName(), oldCode,
                          active->Grid().Language()))
    return;
  QString newCode;
  if (!SelectLocale(QStringLiteral("Please select the new language ID to add from the list below:"), true, &newCode) ||
      newCode.isEmpty() || SameText(newCode, oldCode))
    return;
  if (MessageDialog(QStringLiteral("Are you sure you want to change language %1 to %2 in all opened files?")
                        .arg(oldCode, newCode),
                    mtConfirmation, mbOKCancel) != mrOk)
    return;

  // A file without the old code has nothing to change and keeps every byte.
  // A read-only file is left alone, and so is a file that has the new code
  // already: the rename would overwrite its captions in that language.
  std::vector<TLanguage*> skip;
  QList<TTabLanguage*> renamed;
  for (int i = 0; i < PageCount(); ++i) {
    TTabLanguage* tab = GetTab(i);
    QString reason;
    if (!tab->Grid().HasLanguage(oldCode)) {
      skip.push_back(tab->Grid().Language());
      continue;
    }
    if (tab->ReadOnly())
      reason = readOnlyReason();
    else if (tab->Grid().HasLanguage(newCode))
      reason = QStringLiteral("the file has language %1 already, whose captions would be overwritten").arg(newCode);
    if (reason.isEmpty()) {
      renamed.append(tab);
      continue;
    }
    skip.push_back(tab->Grid().Language());
    showError(
        QStringLiteral("Language %1 was not changed to %2 in %3: %4.").arg(oldCode, newCode, tab->FileName(), reason));
  }
  // The renamed column comes back in the old column's place.
  QHash<TTabLanguage*, int> places;
  for (TTabLanguage* tab : renamed) {
    const int column = tab->Grid().LanguageToColumn(oldCode);
    places.insert(tab, column > 0 ? column : -1);
    tab->GridView()->HideLanguage(oldCode);
  }
  try {
    LanguagesManager().ChangeLanguageID(oldCode, newCode, skip);
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));  // the configuration file; the open files are renamed
  }
  for (TTabLanguage* tab : renamed) {
    tab->GridView()->ShowLanguage(newCode, places.value(tab, -1));
    tab->GridView()->MakeEqualColumns();
    tab->Grid().SetModified(true);
    tab->GridView()->ClearUndo();  // the steps kept the old code
  }
  changeLanguageIDInProjects(FProjects, oldCode, newCode);
}

void TMainForm::ActEditLocalesExecute() { SelectLocale(QStringLiteral("Installed locales"), false); }

void TMainForm::ActEditValidLangExecute() {
  QList<TValLangFile> files;
  QStringList codes;
  for (int i = 0; i < PageCount(); ++i) {
    TTabLanguage* tab = GetTab(i);
    TValLangFile file;
    file.ShortName = FFileList.value(i, tab->FileShort());
    file.Grid = &tab->Grid();
    file.AddLanguage = [tab](const QString& ACode) { return addLanguageToTab(tab, ACode); };
    file.DeleteLanguage = [tab](const QString& ACode) { return deleteLanguageFromTab(tab, ACode); };
    files.append(file);
    if (const TLanguage* language = tab->Grid().Language())
      for (const QString& code : language->Languages())
        if (IndexOfText(codes, code) < 0) codes.append(code);
  }
  if (!TFmEditValLang::cExecute(files, codes)) return;

  TLanguagesManager& manager = LanguagesManager();
  QString edit, run;
  manager.ReadValidLanguages(true, edit);
  manager.ReadValidLanguages(false, run);
  for (int i = int(FProjects.size()) - 1; i >= 0; --i) {
    const QString& project = FProjects.at(i).Tradux;
    // Only a file that is now the configuration file may be written.
    if (manager.UseLanguageConfigFile(project, false))
      writeValidLanguages(edit, run);
    else
      showError(QStringLiteral("The valid languages were not written to %1: it is missing or of a newer version.")
                    .arg(project));
  }
  if (!FProjects.isEmpty()) manager.UseLanguageConfigFile(FProjects.first().Tradux, false);
  if (PageCount() > 0) ShowLanguagesInAllTabs(GetGrid(0)->Grid().VisibleLanguages());
}

void TMainForm::connectLanguageCommands() {
  TMainActions& A = FActions;
  connect(A.ActEditNewLanguage, &QAction::triggered, this, &TMainForm::ActEditNewLanguageExecute);
  connect(A.ActEditChangeLngID, &QAction::triggered, this, &TMainForm::ActEditChangeLngIDExecute);
  connect(A.ActEditLocales, &QAction::triggered, this, &TMainForm::ActEditLocalesExecute);
  connect(A.ActEditValidLang, &QAction::triggered, this, &TMainForm::ActEditValidLangExecute);
  A.Built += {A.ActEditNewLanguage, A.ActEditChangeLngID, A.ActEditLocales, A.ActEditValidLang};
}
