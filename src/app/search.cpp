// "Find ..." and "Find Next": the search dialog and the search step over the
// grids of the open files.
#include <QAction>

#include "app/mainform.h"
#include "dialogs/searchdialog.h"
#include "grid/view/lnggridview.h"
#include "support/userprompt.h"

void TMainForm::connectSearchCommands() {
  TMainActions& A = FActions;
  connect(A.ActEditFind, &QAction::triggered, this, &TMainForm::ActEditFindExecute);
  connect(A.ActEditFindNext, &QAction::triggered, this, &TMainForm::ActEditFindNextExecute);
  A.Built += {A.ActEditFind, A.ActEditFindNext};
}

void TMainForm::ActEditFindExecute() {
  TLngGridView* view = GetGrid();
  if (!view) return;
  view->CommitEditor();
  const TStringGridLng& grid = view->Grid();
  const bool languageColumn = grid.Col() > 0;
  {
    // The dialog lives in a block of its own, so it is gone before the search shows a hit or a
    // message. Cancel returns before FSearch is touched and keeps the last choices.
    TFmSearch dialog(this);
    dialog.SetSearchText(FSearch.SearchTxt);
    dialog.RgScope()->SetItemIndex(FSearch.AllFiles ? 1 : 0);
    dialog.RGLngScope()->setEnabled(languageColumn);
    // In column 0 there is no language to limit the search to: the choice is disabled and shows
    // all languages. It is still read back below, so FSearch.AllLngs becomes true.
    dialog.RGLngScope()->SetItemIndex(FSearch.AllLngs || !languageColumn ? 1 : 0);
    dialog.RgOrigin()->SetItemIndex(FSearch.FromStart ? 1 : 0);
    if (!dialog.Execute()) return;
    FSearch.SearchTxt = dialog.SearchText();
    FSearch.AllFiles = dialog.RgScope()->ItemIndex() == 1;
    FSearch.AllLngs = dialog.RGLngScope()->ItemIndex() == 1;
    FSearch.FromStart = dialog.RgOrigin()->ItemIndex() == 1;
  }
  if (FSearch.SearchTxt.isEmpty()) return;
  if (!FSearch.AllLngs) {
    FSearch.SearchLng = grid.ColumnToLanguage(grid.Col());
    // A column without a language code cannot limit the search, so it covers all languages
    // instead.
    if (FSearch.SearchLng.isEmpty()) FSearch.AllLngs = true;
  }
  // Row 1 is the first item row. With page 2 active, a search from the start begins at {1, 0, 0}
  // over all files and at {1, 0, 2} over one; a search from the cursor lifts row 0 to 1.
  if (FSearch.FromStart)
    FSearch.StartPos = {1, 0, FSearch.AllFiles ? 0 : ActivePage()};
  else
    FSearch.StartPos = {qMax(grid.Row(), 1), qMax(grid.Col(), 0), ActivePage()};
  SearchGrids(true);
}

void TMainForm::ActEditFindNextExecute() {
  if (FSearch.SearchTxt.isEmpty())
    ActEditFindExecute();
  else
    SearchGrids(false);
}

void TMainForm::SearchGrids(bool AFirst) {
  if (TLngGridView* active = GetGrid()) active->CommitEditor();
  std::vector<const TStringGridLng*> grids;
  // Pushed in page order, so that an index into grids is also the page index that Hit.Tab is used
  // as below.
  for (int i = 0; i < PageCount(); ++i) grids.push_back(&GetGrid(i)->Grid());
  const TSearchResult result = SearchGridStep(FSearch, grids, ActivePage(), AFirst);
  if (result.Outcome == TSearchOutcome::NoStart) return;
  if (result.Outcome == TSearchOutcome::NotFound) {
    MessageDialog(AFirst ? QStringLiteral("Search string not found") : QStringLiteral("No more items found"),
                  mtInformation, btn(mbOK));
    return;
  }
  if (AFirst) FSearch.StartPos = result.Hit;
  // The page shows first, so that the hit is scrolled into a view of its real size.
  ActivatePage(result.Hit.Tab);
  TLngGridView* view = GetGrid(result.Hit.Tab);
  view->LocateCell(result.Hit.Col, result.Hit.Row);
  view->setFocus();
  SyncFileSelection();
}
