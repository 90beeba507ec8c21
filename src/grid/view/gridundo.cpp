/*
 * Records grid operations as steps on a QUndoStack and replays them by swapping kept item states
 * with the file's. A recorder takes the state of a range before the operation, compares it in
 * Finish and pushes a step if something changed; undo and redo of that step both run through
 * applyUndoStep. FUndoBusy marks a recorded or replayed change, so that the modified notification
 * does not clear the history. FUndoSync keeps the stack's clean state and the grid's modified flag
 * from answering each other in a loop.
 */
#include "grid/view/gridundo.h"

#include <QUndoStack>
#include <algorithm>

#include "grid/view/lnggridmodel.h"
#include "grid/view/lnggridview.h"

// ---------------------------------------------------------------- place

TGridPlace TGridPlace::Of(const TStringGridLng& AGrid) {
  const TGridRect& s = AGrid.Selection();
  return {AGrid.ColumnToLanguage(AGrid.Col()),
          AGrid.ColumnToLanguage(s.Left),
          AGrid.ColumnToLanguage(s.Right),
          AGrid.Row(),
          s.Top,
          s.Bottom};
}

TGridPlace TGridPlace::Cell(const TStringGridLng& AGrid, int ACol, int ARow) {
  const QString code = AGrid.ColumnToLanguage(ACol);
  return {code, code, code, ARow, ARow, ARow};
}

void TGridPlace::ApplyTo(TStringGridLng& AGrid) const {
  const int current = AGrid.Col();
  auto column = [&](const QString& ACode) {
    if (ACode.isEmpty()) return 0;
    const int col = AGrid.LanguageToColumn(ACode);
    return col > 0 ? col : current;
  };
  const int last = AGrid.RowCount() - 1;
  // With only the header row there is no cell to make current.
  if (last < 1) return;
  const int col = column(Col), left = column(Left), right = column(Right);
  // The file may be shorter than when the place was taken: with 8 items left, row 10 becomes row
  // 8.
  AGrid.SelectCell(col, std::clamp(Row, 1, last));
  // Columns may have changed their order or fallen back to the current one, so the corners are
  // sorted again.
  AGrid.SetSelection({std::min(left, right), std::clamp(std::min(Top, Bottom), 1, last), std::max(left, right),
                      std::clamp(std::max(Top, Bottom), 1, last)});
}

// ---------------------------------------------------------------- step

TGridUndoStep::TGridUndoStep(TLngGridView& AView, TGridStepKind AKind, const QString& AText, TItemSnapshot&& AState,
                             const TGridPlace& ABefore, const TGridPlace& AAfter)
    : QUndoCommand(AText), FView(AView), FKind(AKind), FState(std::move(AState)), FBefore(ABefore), FAfter(AAfter) {}

void TGridUndoStep::undo() {
  FView.applyUndoStep(FState, FKind, FBefore);
  // Lets the next redo do its work; the swap has left the undone state in FState for it.
  FDone = false;
}

void TGridUndoStep::redo() {
  if (FDone) return;  // taken by the stack right after the operation did it
  FView.applyUndoStep(FState, FKind, FAfter);
  FDone = true;
}

// ---------------------------------------------------------------- recorder

TGridUndoRecorder::TGridUndoRecorder(TLngGridView& AView, TGridStepKind AKind, const QString& AText)
    : FView(AView), FKind(AKind), FText(AText) {}

// Matters when Finish was not reached: the grid must not keep a pointer to FRemoved, which dies
// with this recorder, and the busy count has to come down again. After Finish both flags are false
// and nothing happens here.
TGridUndoRecorder::~TGridUndoRecorder() {
  if (FRemoval) FView.Grid().RemovedItems = nullptr;
  if (FOpen) --FView.FUndoBusy;
}

void TGridUndoRecorder::BeginItems(int AFirst, int ACount) {
  const TStringGridLng& grid = FView.Grid();
  // Without a language the recorder stays closed, and Finish then does nothing.
  if (!grid.Language()) return;
  FState.BeginItems(*grid.Language(), AFirst, ACount);
  FBefore = TGridPlace::Of(grid);
  FItemsBefore = grid.Language()->ItemCount();
  FOpen = true;
  ++FView.FUndoBusy;
}

void TGridUndoRecorder::BeginRemoval(int AFirst, int ACount) {
  TStringGridLng& grid = FView.Grid();
  if (!grid.Language()) return;
  FState.BeginRemoval(*grid.Language(), AFirst, ACount);
  FBefore = TGridPlace::Of(grid);
  FItemsBefore = grid.Language()->ItemCount();
  FOpen = FRemoval = true;
  // From here on the grid moves deleted items into FRemoved instead of destroying them, until
  // Finish or the destructor takes the pointer back.
  grid.RemovedItems = &FRemoved;
  ++FView.FUndoBusy;
}

void TGridUndoRecorder::BeginRecords(int AFirst, int ACount, int ALeft, int ARight) {
  const TStringGridLng& grid = FView.Grid();
  if (!grid.Language()) return;
  // Asking whether a caption is confirmed creates a missing main-language
  // record too: it is kept along with the languages of the columns.
  QStringList codes{ReferenceLanguage()};
  for (int col = std::max(ALeft, 1); col <= ARight; ++col) {
    const QString code = grid.ColumnToLanguage(col);
    // The main language may be among the columns too; each code is kept once.
    if (!code.isEmpty() && !codes.contains(code)) codes.append(code);
  }
  FState.BeginRecords(*grid.Language(), AFirst, ACount, codes);
  FBefore = TGridPlace::Of(grid);
  FItemsBefore = grid.Language()->ItemCount();
  FOpen = true;
  ++FView.FUndoBusy;
}

void TGridUndoRecorder::Finish() { Finish(TGridPlace::Of(FView.Grid())); }

void TGridUndoRecorder::Finish(const TGridPlace& APlace) {
  if (!FOpen) return;
  FOpen = false;
  --FView.FUndoBusy;
  TStringGridLng& grid = FView.Grid();
  // The range grows or shrinks with the file: if 3 items were kept and the file went from 10 to
  // 12, End looks at 5.
  const int gained = grid.Language()->ItemCount() - FItemsBefore;
  const bool removal = FRemoval;
  if (removal) {
    FRemoval = false;
    grid.RemovedItems = nullptr;
  }
  const bool changed =
      removal ? FState.EndRemoval(std::move(FRemoved)) : FState.End(*grid.Language(), FState.KeptCount() + gained);
  if (changed) {
    // The stack owns the step from here on. FState has been moved out, so a recorder serves for
    // one operation only.
    FView.FUndo->push(new TGridUndoStep(FView, FKind, FText, std::move(FState), FBefore, APlace));
  } else if (FView.FUndo->isClean() && grid.Modified()) {
    // The operation marked the file modified but changed nothing: the mark
    // follows the steps (a change no step recorded has left no clean state).
    FView.syncModified(false);
  }
}

// ---------------------------------------------------------------- the view's side

void TLngGridView::setupUndo() {
  FUndo = new QUndoStack(this);
  connect(FUndo, &QUndoStack::cleanChanged, this, [this](bool AClean) {
    // Undoing to the saved state clears the modified mark and leaving it sets the mark; changes
    // that this class makes to the stack itself are skipped.
    if (!FUndoSync) syncModified(!AClean);
  });
  // Every route a cell text takes (the editor, setData, SetCellText, paste,
  // cut, Escape) ends in the grid's SetEditText, which reports around it.
  FGrid->OnBeforeEdit = [this](int, int ARow) {
    // Held in a member because the edit begins and ends in two separate callbacks.
    FCellEdit = std::make_unique<TGridUndoRecorder>(*this, skCell, QStringLiteral("Edit text"));
    FCellEdit->BeginItems(ARow - 1, 1);
  };
  FGrid->OnAfterEdit = [this](int ACol, int ARow) {
    if (!FCellEdit) return;
    const std::unique_ptr<TGridUndoRecorder> recorder = std::move(FCellEdit);
    // Names the edited cell, not the current one, so that redo returns to where the text changed.
    recorder->Finish(TGridPlace::Cell(*FGrid, ACol, ARow));
  };
}

// While an editor is open, undo stays within its text and does not reach the steps of the file,
// even when the editor has nothing to undo.
void TLngGridView::Undo() {
  if (IsEditing()) {
    FEditor->undo();
    return;
  }
  if (!ReadOnly()) FUndo->undo();
}

void TLngGridView::Redo() {
  if (IsEditing()) {
    FEditor->redo();
    return;
  }
  if (!ReadOnly()) FUndo->redo();
}

void TLngGridView::ClearUndo() {
  // Clearing can turn the stack clean, and without the flag that would reset the grid's modified
  // mark.
  FUndoSync = true;
  FUndo->clear();
  // An emptied stack counts as clean; in a modified file no state may pass for the saved one.
  if (FGrid->Modified()) FUndo->resetClean();
  FUndoSync = false;
}

void TLngGridView::syncModified(bool AModified) {
  if (FGrid->Modified() == AModified) return;
  FUndoSync = true;
  FGrid->SetModified(AModified);
  FUndoSync = false;
}

// Follows changes of the modified flag that did not come from the stack. While FUndoBusy is above
// 0 the change belongs to a step, and the history stays.
void TLngGridView::gridModifiedChanged() {
  if (FUndoSync) return;
  if (!FGrid->Modified()) {
    // Saved: this is the state to come back to.
    FUndoSync = true;
    FUndo->setClean();
    FUndoSync = false;
  } else if (FUndoBusy == 0) {
    // Changed outside any step: the steps no longer fit the file.
    ClearUndo();
  }
}

void TLngGridView::applyUndoStep(TItemSnapshot& AState, TGridStepKind AKind, const TGridPlace& APlace) {
  TLanguage* language = FGrid->Language();
  if (!language) return;
  // An editor open while the stack is driven directly closes without writing.
  if (IsEditing()) closeEditor(FEditor, QAbstractItemDelegate::RevertModelCache);
  // The swap may change the modified flag, which must not clear the stack that is replaying this
  // step.
  ++FUndoBusy;
  // Taken before ApplyTo moves the current cell, since followGrid needs the old position.
  const int oldCol = FGrid->Col(), oldRow = FGrid->Row();
  if (AKind == skItems) {
    changeStructure([&] {
      // The order counts: the place is clamped to the row count, which is right only after the
      // swap.
      AState.Swap(*language);
      FGrid->RebuildGrid();
      APlace.ApplyTo(*FGrid);
    });
  } else {
    AState.Swap(*language);
    const int first = AState.First();
    // Item i is grid row i + 1, so 3 items from index 4 are rows 5 to 7. Reloading drops typed
    // texts, which would hide the captions swapped in.
    FGrid->ReloadRows(first + 1, first + AState.FileCount());
    APlace.ApplyTo(*FGrid);
    if (AKind == skCell) {
      const int row = FModel->ModelRow(first + 1);
      // A negative row means that the model has no row to refresh.
      if (row >= 0) {
        FModel->rowChanged(row);
        refitRow(row);
      }
      // Evaluated reference tags of other rows may show the caption.
      if (FGrid->EvaluateRef) viewport()->update();
    } else {
      // A records step can span many rows and columns, so the whole model is refreshed.
      FModel->allChanged();
    }
    followGrid(oldCol, oldRow);
  }
  --FUndoBusy;
  scrollTo(currentIndex());
}
