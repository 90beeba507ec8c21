// The file commands of the main window (open, save, save as, save all, close,
// close all, reload), the question before quitting, and the checks that run
// into the messages panel.
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUndoStack>

#include "app/loadnotice.h"
#include "app/mainform.h"
#include "grid/consistency.h"
#include "app/recovery.h"
#include "app/tablanguage.h"
#include "dialogs/messagespanel.h"
#include "grid/msglist.h"
#include "grid/view/lnggridview.h"
#include "spelling/spellfindings.h"
#include "support/userprompt.h"

namespace {
const QString kLanguageFilter = QStringLiteral("Language files|*.lng");
}  // namespace

// A negative index stands for the active page. The range is checked after that replacement, so
// null also comes back when no page is active.
TTabLanguage* TMainForm::GetTab(int AIndex) const {
  const int index = AIndex < 0 ? ActivePage() : AIndex;
  return index < 0 || index >= PageCount() ? nullptr : qobject_cast<TTabLanguage*>(FPageControl->widget(index));
}

TLngGridView* TMainForm::GetGrid(int AIndex) const {
  TTabLanguage* tab = GetTab(AIndex);
  return tab ? tab->GridView() : nullptr;
}

// indexOf gives -1 for a tab that is not in the page control, and the caption is then dropped.
void TMainForm::SetTabCaption(TTabLanguage* ATab, const QString& ACaption) {
  const int index = FPageControl->indexOf(ATab);
  if (index >= 0) FPageControl->setTabText(index, ACaption);
}

void TMainForm::SetStatusText(int APanel, const QString& AText) {
  // Each panel asks for the width of its text followed by "000" (TStatusPanel).
  FStatus[APanel]->setText(AText);
}

void TMainForm::UpdateTextCount() {
  const QLocale locale;
  qint64 total = 0;
  // One row of each grid is not a text: grids of 121 and 41 rows give a total of 160.
  for (int i = 0; i < PageCount(); ++i) total += GetGrid(i)->Grid().RowCount() - 1;
  const TLngGridView* active = GetGrid();
  const int items = active ? active->Grid().RowCount() - 1 : 0;
  // With a row filter: how many of the file's texts are shown.
  const QString shown = active && active->RowFilterActive()
                            ? QStringLiteral("%1 of ").arg(locale.toString(active->ShownRowCount()))
                            : QString();
  FStatus[3]->setText(QStringLiteral("%1%2 texts (Total of %3 texts in %4 files)")
                          .arg(shown, locale.toString(items), locale.toString(total), locale.toString(PageCount())));
}

// Without a tab the fields keep the defaults they have in TActionState, so callers need not test
// for an open file first.
void TMainForm::fillGridState(TActionState& S) const {
  const TTabLanguage* tab = GetTab();
  if (!tab) return;
  const TLngGridView* view = tab->GridView();
  const TStringGridLng& grid = view->Grid();
  S.TabModified = tab->HasUnsavedWork();
  S.ReadOnly = tab->ReadOnly();
  S.GridFocused = view->hasFocus() || view->IsEditing();
  S.CanCopy = view->CanCopyToClipboard();
  S.CanPaste = view->CanPasteFromClipboard();
  S.CanCut = view->CanCutToClipboard();
  // The same test that guards the reference tag commands: in row 2 the row above is 1, which
  // counts as one line without asking the grid; from row 3 on IsOneLine decides.
  S.RowAboveIsOneLine = grid.Row() - 1 <= 1 || grid.IsOneLine(grid.Row() - 1);
  S.SelectionBeyondCol1 = grid.Selection().Right > 1;
  S.ClipboardHasItems = FLngClipbrd && FLngClipbrd->Lng().ItemCount() > 0;
  S.CanUndo = view->UndoStack()->canUndo();
  S.CanRedo = view->UndoStack()->canRedo();
}

// With AGrid that one grid is checked again and the list is not cleared here; without it the list
// is emptied and filled anew from the open files. The comparison of translations between files
// runs only in the second case.
void TMainForm::VerifyGrids(bool AShowResult, TStringGridLng* AGrid) {
  TMsgList& list = FMessages->MsgList();
  // Loading leaves wrong placeholders and "<link>" tags unnoticed: the checked
  // captions get their states first, as korvex-lng check gives them.
  for (int i = 0; i < PageCount(); ++i)
    if (!AGrid || &GetGrid(i)->Grid() == AGrid) GetGrid(i)->RecomputeStates();
  if (AGrid) {
    VerifyGrid(*AGrid, &list, ActiveSpelling());
  } else {
    list.Clear();
    std::vector<TStringGridLng*> grids;
    for (int i = 0; i < PageCount(); ++i) {
      VerifyGrid(GetGrid(i)->Grid(), &list, ActiveSpelling());
      grids.push_back(&GetGrid(i)->Grid());
    }
    // One English text translated differently in one language across the open files.
    CheckConsistency(grids, std::vector<TMsgList*>(grids.size(), &list));
  }
  for (int i = 0; i < PageCount(); ++i) AddLoadNotice(list, GetGrid(i)->Grid());
  FMessages->LvMessages()->SortMsg();
  // The tabs are told only now, when the list is complete and sorted.
  for (int i = 0; i < PageCount(); ++i) GetTab(i)->FindingsChanged();
  const bool show = list.Count() > 0;
  // The panel comes back at its own height, less in a short window.
  if (show)
    showMessagesArea();
  else
    FMessagesArea->hide();
  // The load notices added above count as entries too, so this message appears only when neither a
  // check nor a notice left a line.
  if (AShowResult && list.Count() == 0)
    MessageDialog(QStringLiteral("No errors detected in currently selected languages."), mtInformation, btn(mbOK));
}

// A finding knows its file by the address of the grid. When no open page has that grid, nothing
// happens.
void TMainForm::LocateMessage(TMsgInfo* AMsg) {
  if (!AMsg) return;
  for (int i = 0; i < PageCount(); ++i) {
    if (&GetGrid(i)->Grid() != AMsg->Obj) continue;
    ActivatePage(i);
    GetGrid(i)->Locate(*AMsg);
    GetGrid(i)->setFocus();
    SyncFileSelection();
    return;
  }
}

// Drops the findings of one cell that no longer hold, without checking the whole file again. It
// can remove findings or renew the text of a consistency finding, but it adds no new line to the
// panel.
void TMainForm::RecheckCell(TStringGridLng* AGrid, int ACol, int ARow) {
  TMsgList& list = FMessages->MsgList();
  // The cell's findings are gathered first, because list.Remove below would shift the indexes of a
  // loop over the list itself.
  std::vector<TMsgInfo*> here;
  for (int i = 0; i < list.Count(); ++i)
    if (TMsgInfo* msg = list.At(i); msg->Obj == AGrid && msg->Info1 == ARow && msg->Info2 == ACol) here.push_back(msg);
  if (here.empty()) return;
  TMsgList now;
  bool verified = false, cellFinding = false, changed = false;
  for (TMsgInfo* msg : here) {
    if (IsConsistencyFinding(*msg)) {
      // Computed again for this text: kept while the translations still differ.
      std::vector<TStringGridLng*> grids;
      for (int i = 0; i < PageCount(); ++i) grids.push_back(&GetGrid(i)->Grid());
      TMsgList again;
      if (CheckConsistencyAt(grids, *AGrid, ACol, ARow, again)) {
        // The finding still holds, but its text may differ now; it is then replaced in place, so
        // the entry itself stays.
        if (again.At(0)->Msg != msg->Msg) {
          msg->Msg = again.At(0)->Msg;
          changed = true;
        }
        continue;
      }
    } else if (msg->MType == msInfo) {
      continue;  // the count of unconfirmed texts is a line of the whole column: it stays
    } else {
      // Verify runs at most once, at the first ordinary finding, and its answer serves the others.
      // The findings are not matched one by one: if a cell had two and one error remains, both
      // lines stay.
      if (!verified) {
        AGrid->Verify(&now, ARow, ACol);
        for (int i = 0; i < now.Count(); ++i)
          if (const TMsgInfo* m = now.At(i); m->Info1 == ARow && m->Info2 == ACol && m->MType != msInfo) cellFinding = true;
        verified = true;
      }
      if (cellFinding) continue;
    }
    list.Remove(msg);
    changed = true;
  }
  // Without a change the model is not reloaded.
  if (!changed) return;
  FMessages->LvMessages()->Model()->Reload();
  if (list.Count() == 0) HideMessages();
}

void TMainForm::CloseTab(TTabLanguage* ATab) {
  FRecovery->Drop(ATab);  // closed without saving: its changes are given up
  const QString name = ATab->FileShort();
  // The name may stand at several places in the tree, so the search repeats until no node is left.
  // Each round must remove the node it found, or the loop would not end.
  while (QTreeWidgetItem* node = FindTreeNode(nullptr, name)) {
    // The data tree and the widget lose the node together.
    const auto* data = static_cast<const TTreeNode*>(node->data(0, Qt::UserRole).value<const void*>());
    // The data pointer was read from the widget node before that is deleted. The map entry and the
    // widget node go first, the data node last, so neither is left pointing at a removed data
    // node.
    FTreeItems.remove(data);
    delete node;
    FTree.RemoveNode(const_cast<TTreeNode*>(data));
  }
  ++FUpdateCnt;
  const int index = FPageControl->indexOf(ATab);
  // FFileList runs parallel to the pages, so the entry is removed by the page's index, which has
  // to be read before removeTab shifts the later pages.
  if (index >= 0) FFileList.removeAt(index);
  // Backwards, since taking an item moves the following ones up and a forward loop would skip one.
  for (int i = FLVFiles->count() - 1; i >= 0; --i)
    if (FLVFiles->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) delete FLVFiles->takeItem(i);
  // Findings hold the address of the tab's grid, so they must leave the list before the tab is
  // deleted.
  FMessages->MsgList().ClearObj(&ATab->Grid());
  FMessages->LvMessages()->Model()->Reload();
  FPageControl->removeTab(index);
  // removeTab only takes the page out of the control and does not delete the widget.
  delete ATab;
  // Read after the removal, because the index of the active page may have changed: with page 0
  // closed, the former page 2 is page 1.
  FLastPage = ActivePage();
  --FUpdateCnt;
  FPageControl->setVisible(PageCount() > 0);
  SyncFileSelection();
  // Nothing left to show: no empty findings panel, no texts of a closed file.
  if (FMessages->MsgList().Count() == 0) HideMessages();
  if (PageCount() > 0) {
    UpdateTextCount();
  } else {
    for (QLabel* panel : FStatus) panel->clear();
  }
}

bool TMainForm::commitEditors() {
  bool modified = false;
  // The call stands left of the "||", so each tab commits its open editor even after an earlier
  // one was found modified.
  for (int i = 0; i < PageCount(); ++i) modified = GetTab(i)->ModifiedAfterCommit() || modified;
  return modified;
}

// True means the caller may go on: nothing was modified, the user chose No, or each save
// succeeded. An answer other than Yes or No counts as Cancel.
bool TMainForm::QuerySaveAll() {
  if (!commitEditors()) return true;
  const TModalResult answer =
      MessageDialog(QStringLiteral("Do you want to save changes?"), mtConfirmation, mbYesNoCancel, mbYes);
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  ++FUpdateCnt;
  bool saved = true;
  // SaveToFile stands before "&& saved", so one failure does not keep the remaining files from
  // being saved.
  for (int i = 0; i < PageCount(); ++i)
    if (GetTab(i)->Modified()) saved = GetTab(i)->SaveToFile() && saved;
  --FUpdateCnt;
  return saved;  // a file that could not be saved keeps the window open
}

// The recovery data is dropped only after the question is settled; on Cancel or a failed save it
// stays, as does the window.
void TMainForm::closeEvent(QCloseEvent* AEvent) {
  FShowing = !QuerySaveAll();
  if (FShowing) {
    AEvent->ignore();
  } else {
    FRecovery->DropAll();  // every change was saved or given up
    StoreSettings();
    AEvent->accept();
  }
}

void TMainForm::ActFileOpenExecute() {
  const QString file = OpenFileDialog(QStringLiteral("Select language file"), FOpenDir, kLanguageFilter);
  if (file.isEmpty()) return;
  if (!QFileInfo(file).isFile()) {
    MessageDialog(QStringLiteral("File not found!"), mtError, btn(mbOK));
    return;
  }
  // Remembered as soon as the file is known to exist, even if it turns out to be open already or
  // does not load.
  FOpenDir = QFileInfo(file).absolutePath();
  const int open = IndexOfFile(file);
  if (open >= 0) {
    ActivatePage(open);
    MessageDialog(QStringLiteral("File already open"), mtInformation, btn(mbOK));
    return;
  }
  // Taken from the file that is active before the new tab opens, so that the new one shows the
  // same languages.
  const QString shown = GetGrid() ? GetGrid()->Grid().VisibleLanguages() : QString();
  TTabLanguage* tab = OpenLanguageTab(file);
  if (!tab) return;
  FPageControl->setVisible(PageCount() > 0);
  // The names column fits its names, as at start-up.
  tab->GridView()->ColumnFit(0);
  RestoreShownLanguages(tab->GridView(), shown);
  ActivatePage(PageCount() - 1);
}

// An empty list shows all languages. If the panel has findings for this grid, the grid is checked
// again, since they refer to its columns by number.
void TMainForm::RestoreShownLanguages(TLngGridView* AGrid, const QString& AList) {
  if (AList.isEmpty())
    AGrid->ShowAllLanguages();
  else
    AGrid->ShowLanguages(AList);
  AGrid->MakeEqualColumns();
  const TMsgList& list = FMessages->MsgList();
  for (int i = 0; i < list.Count(); ++i)
    if (list.At(i)->Obj == &AGrid->Grid()) {
      // The loop has to end here: VerifyGrids changes the list it runs over, and one check covers
      // the whole grid.
      VerifyGrids(false, &AGrid->Grid());
      return;
    }
}

void TMainForm::ActFileSaveExecute() {
  if (!GetTab()) return;
  commitEditors();  // the checks see the typed text too
  // The findings only inform; the file is saved whatever the check reports.
  VerifyGrids(false);
  GetTab()->SaveToFile();
}

void TMainForm::ActFileSaveAllExecute() {
  commitEditors();
  VerifyGrids(false);
  for (int i = 0; i < PageCount(); ++i)
    if (GetTab(i)->Modified() && !GetTab(i)->ReadOnly()) GetTab(i)->SaveToFile();
}

void TMainForm::ActFileSaveAsExecute() {
  TTabLanguage* tab = GetTab();
  if (!tab) return;
  const QString file =
      SaveFileDialog(QStringLiteral("Save language file"), tab->FileName(), kLanguageFilter, QStringLiteral("lng"));
  if (file.isEmpty()) return;
  // The folder for the next open dialog follows only a successful save.
  if (tab->SaveToFile(file)) FOpenDir = QFileInfo(file).absolutePath();
}

void TMainForm::ActFileCloseExecute() {
  TTabLanguage* tab = GetTab();
  if (!tab) return;
  if (tab->ModifiedAfterCommit()) {
    const TModalResult answer =
        MessageDialog(QStringLiteral("Do you want to save file \"%1\" before closing?").arg(tab->FileName()),
                      mtConfirmation, mbYesNoCancel, mbYes);
    // Closing the question without an answer counts as Cancel, and the tab stays open.
    if (answer != mrYes && answer != mrNo) return;
    if (answer == mrYes && !tab->SaveToFile()) return;  // unsaved work stays open
  }
  CloseTab(tab);
}

void TMainForm::ActFileCloseAllExecute() {
  // The question covers all files at once, before the first tab closes, so Cancel leaves them all
  // open. Closing then starts at the last page.
  if (!QuerySaveAll()) return;
  while (PageCount() > 0) CloseTab(GetTab(PageCount() - 1));
}

void TMainForm::ActEditReloadExecute() {
  TTabLanguage* tab = GetTab();
  if (!tab) return;
  // Only changes of the items ask (not the title or contents), typed text included.
  tab->ModifiedAfterCommit();
  if (tab->Grid().Modified() && MessageDialog(QStringLiteral("Do you really want to discard changes?"), mtConfirmation,
                                              mbOKCancel, mbCancel) != mrOk)
    return;
  // Has to be read before loading, so that the reloaded grid can get the same languages back.
  const QString shown = tab->Grid().VisibleLanguages();
  tab->LoadFromFile(QString());
  RestoreShownLanguages(tab->GridView(), shown);
}

void TMainForm::connectFileCommands() {
  TMainActions& A = FActions;
  connect(A.ActFileOpen, &QAction::triggered, this, &TMainForm::ActFileOpenExecute);
  connect(A.ActFileSave, &QAction::triggered, this, &TMainForm::ActFileSaveExecute);
  connect(A.ActFileSaveAs, &QAction::triggered, this, &TMainForm::ActFileSaveAsExecute);
  connect(A.ActFileSaveAll, &QAction::triggered, this, &TMainForm::ActFileSaveAllExecute);
  connect(A.ActFileClose, &QAction::triggered, this, &TMainForm::ActFileCloseExecute);
  connect(A.ActFileCloseAll, &QAction::triggered, this, &TMainForm::ActFileCloseAllExecute);
  connect(A.ActEditReload, &QAction::triggered, this, &TMainForm::ActEditReloadExecute);
  connect(A.ActEditLanguages, &QAction::triggered, this, &TMainForm::ActEditLanguagesExecute);
  connect(A.ActEditVerify, &QAction::triggered, this, [this]() { VerifyGrids(true); });
  // toggled, unlike triggered, also fires when code changes the check mark, so the open grids
  // follow the switch either way.
  connect(A.ActCtxRefTagEvaluate, &QAction::toggled, this, [this](bool AOn) {
    for (int i = 0; i < PageCount(); ++i) GetGrid(i)->SetEvaluateRef(AOn);
  });
  // Added to the set rather than assigned, since the other connect methods enter their own actions
  // there. An action left out stays disabled even with its handler connected.
  A.Built += {A.ActFileOpen,     A.ActFileSave,   A.ActFileSaveAs,    A.ActFileSaveAll, A.ActFileClose,
              A.ActFileCloseAll, A.ActEditReload, A.ActEditLanguages, A.ActEditVerify,  A.ActCtxRefTagEvaluate};
}
