// Start-up of the main window: choosing the projects, loading their files into
// tabs under the wait dialog, and the languages shown in the grids.
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "app/mainform.h"
#include "app/filewatch.h"
#include "app/loadnotice.h"
#include "app/recovery.h"
#include "app/tablanguage.h"
#include "dialogs/messagespanel.h"
#include "dialogs/waitdialog.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/apppath.h"
#include "support/cmdline.h"
#include "support/settings.h"
#include "support/userprompt.h"
#include "support/version.h"

// Takes the program from its start to a filled main window and also serves the language choice and
// the grid's context menu. StartupMessage calls SelectProjects, which fills FProjects and lets
// LoadProjectFiles open the files through loadOneProjectFile and OpenLanguageTab;
// ActEditLanguagesExecute then asks for the languages and has the grids checked. The language
// configuration is chosen before the first file is read. FUpdateCnt is held above zero while pages
// are added, and FFileList, filled as tabs open, decides whether the start succeeded.
bool TMainForm::SelectProjects() {
  FPageControl->hide();
  QList<TProjectFile> chosen = ProjectCandidates(CmdLineArguments(), AppPath());
  if (chosen.size() > 1) {
    int index = 0;
    // Cancelling hands -1 to ApplyProjectChoice, so both outcomes take the same path; if that
    // leaves no project, the check below ends the start.
    if (!SelectRadioDialog(ProjectSelectionCaption(), ProjectSelectionPrompt(), ProjectChoiceEntries(chosen), index))
      index = -1;
    chosen = ApplyProjectChoice(chosen, index);
  }
  if (chosen.isEmpty()) {
    MessageDialog(NoProjectText(), mtError, btn(mbOK));
    return false;
  }
  // With several projects chosen, the first one alone decides the configuration. A failure returns
  // before FProjects is touched and before a tab exists.
  if (!LanguagesManager().UseLanguageConfigFile(chosen.first().FileName, true)) return false;
  // Kept from the last chosen to the first; loading walks them backwards.
  for (auto p = chosen.crbegin(); p != chosen.crend(); ++p) {
    TProjectRec rec;
    rec.Tradux = p->FileName;
    rec.ProjName = p->ProjectName;
    FProjects.append(rec);
    // An outdated release only warns: the project is already in the list and is loaded all the
    // same.
    if (IsReleaseOutdated(p->RequiredVersion, ReleaseText()))
      MessageDialog(OutdatedWarningText(p->RequiredVersion), mtWarning, btn(mbOK));
  }
  LoadProjectFiles();
  return !FFileList.isEmpty();
}

void TMainForm::LoadProjectFiles() {
  TfmWait wait(this);
  wait.Show(ApplicationTitle(), QStringLiteral("Please wait while loading language files..."));
  wait.DisableCancel();
  // A count rather than a flag, because OpenLanguageTab raises and lowers it again inside this
  // loop; its decrement must not end the hold taken here.
  ++FUpdateCnt;
  QStringList names;
  // Undoes the reversal made in SelectProjects: projects chosen as A, B are stored as B, A and
  // load as A, B, which is also their order in the window title.
  for (int i = int(FProjects.size()) - 1; i >= 0; --i) {
    names.append(FProjects.at(i).ProjName);
    TProjectFile project;
    ReadProjectFile(FProjects.at(i).Tradux, project);
    const QStringList files = ProjectLoadFiles(project, FFullPath);
    for (int k = 0; k < files.size(); ++k) {
      // The percentage counts within one project and starts again for the next: three files give
      // 33, 67 and 100.
      wait.ProgressStatus(int(std::lround((k + 1) * 100.0 / files.size())),
                          QStringLiteral("Loading ") + QFileInfo(files.at(k)).fileName(), QString());
      // The result is not needed here: a file that fails has been reported already, and the next
      // one is still tried.
      loadOneProjectFile(files.at(k));
    }
  }
  FOpenProjects = names.join(QStringLiteral(", "));
  setWindowTitle(BaseCaption() + QStringLiteral(" for ") + FOpenProjects);
  fillTestMenus();
  --FUpdateCnt;
  BuildStructureTree();
  wait.Close();
  for (int i = 0; i < PageCount(); ++i) FPageControl->setTabVisible(i, true);
  FPageControl->setVisible(PageCount() > 0);
  // Page 0 may have been current all along: the views follow it explicitly.
  FPageControl->setCurrentIndex(0);
  FLastPage = ActivePage();
  SyncFileSelection();
  if (TTabLanguage* tab = GetTab()) {
    tab->DoShow();
    tab->GridView()->setFocus();  // a translator starts typing at once
  }
  UpdateTextCount();
  emit filesLoaded();
}

bool TMainForm::loadOneProjectFile(const QString& APath) {
  // Gathered anew for each file, so that a file listed twice, even by two projects, is compared
  // with the tabs opened just before it.
  QStringList open;
  for (int i = 0; i < PageCount(); ++i) open.append(GetTab(i)->FileName());
  switch (AutoloadAction(open, APath)) {
    case alSkip:
      return false;
    case alDuplicate:
      MessageDialog(DuplicateFileWarning(APath), mtWarning, btn(mbOK));
      return false;
    case alLoad:
      break;
  }
  TTabLanguage* tab = OpenLanguageTab(APath);
  if (!tab) {
    MessageDialog(LoadErrorText(APath), mtError, btn(mbOK));
    return false;
  }
  tab->GridView()->ShowLanguage(QString());
  tab->GridView()->ColumnFit(0);
  tab->GridView()->MakeEqualColumns();
  return true;
}

TTabLanguage* TMainForm::OpenLanguageTab(const QString& AFileName) {
  auto* tab = new TTabLanguage(this);
  tab->hide();
  tab->GridView()->SetEvaluateRef(FActions.ActCtxRefTagEvaluate->isChecked());
  tab->GridView()->Grid().AllowFirstLanguageEdit = FInternalMode;
  tab->GridView()->Grid().AllowReferenceItemEdit = true;
  tab->GridView()->setContextMenuPolicy(Qt::CustomContextMenu);
  tab->GridView()->SetSpelling(ActiveSpelling());
  watchTab(tab);
  connect(tab->GridView(), &QWidget::customContextMenuRequested, this,
          [this, view = tab->GridView()](const QPoint& APos) { PopCtxGridPopup(view, APos); });
  // The tab has no page and no entry in the file list yet, so deleting it is enough; callers must
  // expect null.
  if (!tab->LoadFromFile(AFileName)) {
    delete tab;
    return nullptr;
  }
  ++FUpdateCnt;  // adding the first page must not run the page-change checks
  FFileList.append(tab->FileShort());
  addSortedListEntry(tab->FileShort());
  FPageControl->addTab(tab, tab->FileShort());
  // Loading updated the state before the tab was a page, and addTab gives only the short name;
  // this second call puts marks such as "(read-only)" into the caption.
  tab->UpdateState();
  --FUpdateCnt;
  FFileWatch->AddTab(tab);
  SyncFileSelection();
  FRecovery->Watch(tab);
  FRecovery->OfferRestore(tab);
  AddLoadNotice(FMessages->MsgList(), tab->Grid());
  return tab;
}

void TMainForm::StartupMessage() {
  const bool ok = SelectProjects();
  if (ok) {
    try {
      LanguagesManager().LoadLanguageOptions({});
    } catch (const std::exception& e) {
      // Without the general unit the project's languages are read all the
      // same; references into the unit show as unknown.
      MessageDialog(QString::fromUtf8(e.what()), mtError, btn(mbOK));
    }
    ActEditLanguagesExecute();
    // The questions of the start are answered: the window takes the keys
    // again, also where no window manager hands the focus back.
    activateWindow();
    if (TLngGridView* grid = GetGrid()) grid->setFocus();
  }
  // Emitted for success and failure alike, and before the window closes.
  emit startupFinished(ok);
  if (!ok) close();
}

bool TMainForm::SelectShownLanguages(QString& AList) {
  // The caller's list comes first, then the remembered one, then the default language. AList is
  // overwritten on the way, so after a false result it may hold this preset rather than a choice.
  if (AList.isEmpty()) AList = ReadAppStringDef(QString(), QStringLiteral("Language"), QString());
  if (AList.isEmpty()) AList = LanguagesManager().FindDefaultLangID();
  const QStringList valid = LanguagesManager().ValidLanguages();
  const QStringList display = LanguagesManager().GetLanguagesDisplayArray(true);
  if (valid.isEmpty() || display.isEmpty()) return false;
  // A code counts as shown when it is one of the list's codes: a code that is
  // only part of another ("EN" in "ENU") is not. Any number of languages.
  const QStringList shown = AList.split(QLatin1Char(','), Qt::SkipEmptyParts);
  QList<bool> checked;
  // Entry 0 is the main language, which stays shown and is not offered, so box i stands for valid
  // entry i + 1. With DEU, ENU, FRA and a stored "DEU,fra" the boxes are false, true, and
  // accepting them gives "DEU,FRA".
  for (int i = 1; i < valid.size(); ++i) {
    checked.append(std::any_of(shown.begin(), shown.end(), [&](const QString& ACode) {
      return ACode.trimmed().compare(valid.at(i), Qt::CaseInsensitive) == 0;
    }));
  }
  // Cut to match the boxes: the display names must run in the same order as the valid codes.
  const QStringList others = display.mid(1, checked.size());
  if (!SelectCheckDialog(
          QStringLiteral("Language selection"),
          QStringLiteral("Select languages to be shown in addition to main language %1:").arg(display.first()), others,
          QStringLiteral("Check/Clear all"), checked))
    return false;
  QStringList list{valid.first()};
  for (int i = 0; i < checked.size(); ++i)
    if (checked.at(i)) list.append(valid.at(i + 1));
  AList = list.join(QLatin1Char(','));
  WriteAppString(QString(), QStringLiteral("Language"), AList);
  return true;
}

void TMainForm::ShowLanguagesInAllTabs(const QString& AList) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // An empty list is not stored, so the remembered choice survives.
  if (!AList.isEmpty()) WriteAppString(QString(), QStringLiteral("Language"), AList);
  for (int i = 0; i < PageCount(); ++i) {
    GetGrid(i)->ShowLanguages(AList);
    GetGrid(i)->MakeEqualColumns();
  }
  VerifyGrids(false);
  QApplication::restoreOverrideCursor();
}

void TMainForm::ActEditLanguagesExecute() {
  QString list;
  // Cancelling leaves the columns as they are, but the grids are checked either way.
  if (SelectShownLanguages(list))
    ShowLanguagesInAllTabs(list);
  else
    VerifyGrids(false);
}

bool TMainForm::SelectFileLanguage(const QString& APrompt, const QString& AFileName, QString& ALang,
                                   TLanguage* ALanguage) {
  // Without a file object the file is read into a temporary one.
  std::unique_ptr<TLanguage> temporary;
  if (!ALanguage) {
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName)) return false;
    temporary = std::make_unique<TLanguage>();
    try {
      if (!temporary->LoadFromFile(AFileName)) {
        MessageDialog(QStringLiteral("%1: %2").arg(AFileName, temporary->LoadError()), mtError, btn(mbOK));
        return false;
      }
    } catch (const std::exception& e) {
      MessageDialog(QStringLiteral("%1: %2").arg(AFileName, QString::fromUtf8(e.what())), mtError, btn(mbOK));
      return false;
    }
    // Only borrowed: the temporary object lives until this method returns, and ALang receives just
    // the code.
    ALanguage = temporary.get();
  }
  int index = ALanguage->LanguageToIndex(ALang);
  if (!SelectRadioDialog(QStringLiteral("Select language"), APrompt, ALanguage->GetLanguagesDisplayArray(true), index))
    return false;
  // With three languages, 0 to 2 pass; -1 or 3 returns false and leaves ALang unchanged.
  if (index < 0 || index >= ALanguage->LangCount()) return false;
  ALang = ALanguage->GetLanguage(index);
  return true;
}

void TMainForm::PopCtxGridPopup(TLngGridView* AGrid, const QPoint& APos, bool AKeyboard) {
  // Only over a cell of the grid's current selection; elsewhere nothing opens.
  const QModelIndex index = AGrid->indexAt(APos);
  if (!index.isValid()) return;
  // The selection counts in grid rows, so the view's index is converted first; its bounds are
  // inclusive.
  const int row = AGrid->GridRowOf(index), col = index.column();
  const TGridRect& sel = AGrid->Grid().Selection();
  if (col < sel.Left || col > sel.Right || row < sel.Top || row > sel.Bottom) return;
  // Both menus below show the same actions, so their states are refreshed before either opens.
  UpdateActionStates();
  // Built on the heap because popup() returns while the menu is still open; closing it deletes it.
  auto* spelled = new QMenu(this);
  spelled->setAttribute(Qt::WA_DeleteOnClose);
  // From the keyboard no point picks the word, so null is passed; APos still places the menu.
  if (AddSpellingEntries(spelled, AGrid, index, AKeyboard ? nullptr : &APos)) {
    spelled->addActions(FActions.PopCtxGrid->actions());
    spelled->popup(AGrid->viewport()->mapToGlobal(APos));
    return;
  }
  // Never shown, so it would never close and delete itself.
  delete spelled;
  FActions.PopCtxGrid->popup(AGrid->viewport()->mapToGlobal(APos));
}
