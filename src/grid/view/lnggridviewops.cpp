// The operations of the language grid widget: each calls the grid once and
// then brings the model, the current cell, the selection and the row heights
// up to date in one place.

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>

#include "grid/msglist.h"
#include "grid/view/lnggridmodel.h"
#include "grid/view/lnggridview.h"
#include "grid/view/rowfilter.h"

// Carried across a change of the shown rows or columns. Widths are keyed by language code, not
// column number, so a language whose column moves gets its own width back. NameWidth stays -1 when
// the model has no columns, and restoreState then leaves column 0 alone.
struct TLngGridView::TViewState {
  int OldCol = 0, OldRow = 0;
  int TopRow = 0, LeftPixel = 0;
  int NameWidth = -1;
  QHash<QString, int> Widths;  // language code -> column width
};

TLngGridView::TViewState TLngGridView::saveState() const {
  TViewState state;
  state.OldCol = FGrid->Col();
  state.OldRow = FGrid->Row();
  state.TopRow = verticalScrollBar()->value();  // rows scroll one item at a time
  state.LeftPixel = horizontalScrollBar()->value();
  const int columns = FModel->columnCount();
  if (columns > 0) state.NameWidth = columnWidth(0);
  for (int col = 1; col < columns; ++col) state.Widths.insert(FGrid->ColumnToLanguage(col), columnWidth(col));
  return state;
}

// Works in a fixed order: widths, then the current cell, then the scroll positions. A language
// that was not shown when the state was taken has no entry in Widths, so its column keeps the
// width it has.
void TLngGridView::restoreState(const TViewState& AState) {
  const int columns = FModel->columnCount();
  if (columns > 0 && AState.NameWidth > 0) setColumnWidth(0, AState.NameWidth);
  for (int col = 1; col < columns; ++col) {
    const auto width = AState.Widths.constFind(FGrid->ColumnToLanguage(col));
    if (width != AState.Widths.constEnd()) setColumnWidth(col, *width);
  }
  // The current row is a shown one here, unless no row is shown at all.
  followGrid(AState.OldCol, AState.OldRow, false);
  // A scroll bar clamps a value to its range, so the ranges must fit the new rows and widths
  // before the old positions are set.
  updateGeometries();
  verticalScrollBar()->setValue(AState.TopRow);
  horizontalScrollBar()->setValue(AState.LeftPixel);
}

// Runs AOp inside a model reset. The editor is committed first, while its cell is still where it
// was opened, and the state is taken before the reset can disturb it. Without AKeepPosition only
// the scroll positions are dropped; widths are still restored.
void TLngGridView::changeStructure(const std::function<void()>& AOp, bool AKeepPosition) {
  CommitEditor();
  TViewState state = saveState();
  if (!AKeepPosition) state.TopRow = state.LeftPixel = 0;
  FModel->beginReset();
  try {
    AOp();
  } catch (...) {
    // The reset must be closed on this path too. AOp may have changed the grid in part before it
    // threw, so the view is brought up to date before the exception goes on.
    FModel->endReset();
    currentToShownRow();
    restoreState(state);
    throw;
  }
  FModel->endReset();
  currentToShownRow();
  restoreState(state);
}

// ---------------------------------------------------------------- the file

bool TLngGridView::LoadFromFile(const QString& AFileName) {
  bool loaded = false;
  changeStructure([&] { loaded = FGrid->LoadFromFile(AFileName); }, false);
  // Undo steps name items by index, which means nothing in another file. The steps are dropped
  // even when the load returns false.
  ClearUndo();
  return loaded;
}

bool TLngGridView::SaveToFile(const QString& AFileName) {
  CommitEditor();
  return FGrid->SaveToFile(AFileName);
}

void TLngGridView::SetLanguage(std::unique_ptr<TLanguage> ALanguage) {
  changeStructure([&] { FGrid->SetLanguage(std::move(ALanguage)); }, false);
  ClearUndo();
}

void TLngGridView::RebuildGrid() {
  changeStructure([&] { FGrid->RebuildGrid(); });
}

// ---------------------------------------------------------------- languages

void TLngGridView::ShowLanguage(const QString& ALanguage, int AIndex) {
  changeStructure([&] { FGrid->ShowLanguage(ALanguage, AIndex); });
}

void TLngGridView::ShowLanguages(const QString& ALanguageList) {
  changeStructure([&] { FGrid->ShowLanguages(ALanguageList); });
}

void TLngGridView::ShowAllLanguages() {
  changeStructure([&] { FGrid->ShowAllLanguages(); });
  ColumnFit(0);
}

void TLngGridView::HideLanguage(const QString& ALanguage) {
  changeStructure([&] { FGrid->HideLanguage(ALanguage); });
}

void TLngGridView::AddLanguage(const QString& AName) {
  // The new language is not shown: the caller shows it.
  CommitEditor();
  FGrid->AddLanguage(AName);
  ClearUndo();
}

void TLngGridView::DeleteLanguage(const QString& AName) {
  changeStructure([&] { FGrid->DeleteLanguage(AName); });
  ClearUndo();
  // Comes after changeStructure, because restoreState would put the saved widths back over the
  // ones set here.
  MakeEqualColumns();
}

// ---------------------------------------------------------------- items

TLangItem* TLngGridView::AddItem(const QString& AText, bool IsComment, int APos, bool Rebuild) {
  // Committed before the recorder notes the earlier state, so that text still in the editor does
  // not become part of the insertion's undo step.
  CommitEditor();
  TGridUndoRecorder undo(*this, skItems, IsComment ? QStringLiteral("Insert comment") : QStringLiteral("Insert item"));
  // The item goes before item APos, or to the end (as the grid decides).
  const int items = FGrid->RowCount() - 1;
  // The record starts at the index the new item will get and covers no existing item. With five
  // items, APos 2 gives 2, while 0 or 9 gives 5, the end.
  undo.BeginItems(APos <= 0 || APos > items ? items : APos, 0);
  TLangItem* item = nullptr;
  changeStructure([&] { item = FGrid->AddItem(AText, IsComment, APos, Rebuild); });
  undo.Finish();
  return item;
}

TLangItem* TLngGridView::InsertItemAtPos(const QString& AText, bool IsComment, bool Rebuild) {
  // Grid rows count the header, items do not: row 3 holds item 2, so passing 3 puts the new item
  // before item 3, directly after the current one.
  return AddItem(AText, IsComment, FGrid->Row(), Rebuild);
}

void TLngGridView::ChangeCurrentItem(const QString& NewValue) {
  CommitEditor();
  TGridUndoRecorder undo(*this, skCell, QStringLiteral("Rename item"));
  undo.BeginItems(FGrid->Row() - 1, 1);
  FGrid->ChangeCurrentItem(NewValue);
  undo.Finish();
  // A new name may change the item's options and the references to it.
  FModel->allChanged();
  refitRow(FModel->ModelRow(FGrid->Row()));
}

void TLngGridView::DeleteSelectedItems() {
  CommitEditor();
  TGridUndoRecorder undo(*this, skItems, QStringLiteral("Delete lines"));
  beginSelectedItems(undo, 0, true);
  changeStructure([&] { FGrid->DeleteSelectedItems(); });
  undo.Finish();
}

// Turns the selected grid rows into item indexes by taking off the header row. For rows 3 to 5 a
// removal records three items from index 2, a move up four from index 1, and a move down four from
// index 2. A selection that takes in the header starts at row 1, and one that runs past the last
// row ends there.
void TLngGridView::beginSelectedItems(TGridUndoRecorder& AUndo, int AAlso, bool ARemoval) const {
  const TGridRect& s = FGrid->Selection();
  const int top = std::max(s.Top, 1), bottom = std::min(std::max(s.Bottom, top), FGrid->RowCount() - 1);
  // AAlso: the neighbour a move passes, above (-1) or below (1) the block.
  if (ARemoval) AUndo.BeginRemoval(top - 1, bottom - top + 1);
  else AUndo.BeginItems(std::min(top, top + AAlso) - 1, bottom - top + 1 + std::abs(AAlso));
}

void TLngGridView::MoveCurrentItems(int Offset) {
  CommitEditor();
  const TGridRect before = FGrid->Selection();
  const int oldCol = FGrid->Col(), oldRow = FGrid->Row();
  TGridUndoRecorder undo(*this, skItems, QStringLiteral("Move lines"));
  beginSelectedItems(undo, Offset < 0 ? -1 : (Offset > 0 ? 1 : 0));
  if (FModel->Filtered()) {
    // The neighbour passed may be hidden: the shown rows are evaluated again.
    changeStructure([&] { FGrid->MoveCurrentItems(Offset); });
    undo.Finish();
    scrollTo(currentIndex());
    return;
  }
  FGrid->MoveCurrentItems(Offset);
  undo.Finish();
  const int moved = FGrid->Row() - oldRow;
  if (moved == 0) return;
  // Model rows of the block; the neighbour the block passes changes sides.
  const int top = std::max(before.Top, 1) - 1, bottom = std::max(before.Bottom, before.Top) - 1;
  // With the block at model rows 2 and 3, a move up announces row 1 as going before row 4, and a
  // move down announces row 4 as going before row 2.
  if (moved < 0)
    FModel->announceRowsMoved(top - 1, top - 1, bottom + 1);
  else
    FModel->announceRowsMoved(bottom + 1, bottom + 1, top);
  newEpoch();
  followGrid(oldCol, oldRow);
  // The end of the block that leads in the direction of the move is brought into view, since the
  // block may be taller than the view.
  const int leading = moved < 0 ? FGrid->Selection().Top : FGrid->Selection().Bottom;
  scrollTo(ModelIndexOf(FGrid->Col(), leading));
}

void TLngGridView::FillSelection(TGrdLngSelection& ASel, bool Cut) {
  if (!Cut) {
    FGrid->FillSelection(ASel, false);
    return;
  }
  CommitEditor();
  TGridUndoRecorder undo(*this, skItems, QStringLiteral("Cut lines"));
  beginSelectedItems(undo, 0, true);
  changeStructure([&] { FGrid->FillSelection(ASel, true); });
  undo.Finish();
}

void TLngGridView::InsertSelection(TGrdLngSelection& ASel) {
  CommitEditor();
  TGridUndoRecorder undo(*this, skItems, QStringLiteral("Insert copied items"));
  // No existing item is replaced, and the new ones are recorded from the current line's index. A
  // current row of 0 would give -1 and is raised to 0.
  undo.BeginItems(std::max(FGrid->Row() - 1, 0), 0);
  changeStructure([&] { FGrid->InsertSelection(ASel); });
  undo.Finish();
}

void TLngGridView::beginSelectedRecords(TGridUndoRecorder& AUndo) const {
  const TGridRect& s = FGrid->Selection();
  const int top = std::max(s.Top, 1);
  // Records are noted for the selected columns only. Rows 0 to 4 give four items from index 0, as
  // the header row is left out.
  AUndo.BeginRecords(top - 1, s.Bottom - top + 1, s.Left, s.Right);
}

void TLngGridView::ConfirmSelection() {
  CommitEditor();
  const int oldCol = FGrid->Col(), oldRow = FGrid->Row();
  TGridUndoRecorder undo(*this, skRecords, QStringLiteral("Confirm translation"));
  beginSelectedRecords(undo);
  FGrid->ConfirmSelection();
  undo.Finish();
  // The move down after confirming goes to the next shown row, not into hidden ones.
  if (FModel->Filtered() && FGrid->Row() != oldRow) {
    // The search starts right after the old row, whatever row the grid chose. If rows 6 to 8 are
    // hidden, confirming row 5 leads to row 9; with nothing shown below, the current cell returns
    // to row 5.
    const int next = FModel->ModelRowFrom(oldRow + 1);
    FGrid->SelectCell(FGrid->Col(), next < FModel->rowCount() ? FModel->GridRow(next) : oldRow);
  }
  FModel->allChanged();
  followGrid(oldCol, oldRow);
  scrollTo(currentIndex());
}

void TLngGridView::RevokeSelection() {
  CommitEditor();
  TGridUndoRecorder undo(*this, skRecords, QStringLiteral("Revoke translation"));
  beginSelectedRecords(undo);
  FGrid->RevokeSelection();
  undo.Finish();
  FModel->allChanged();
}

bool TLngGridView::FindNextToConfirm() {
  CommitEditor();
  const int oldCol = FGrid->Col(), oldRow = FGrid->Row();
  if (!FGrid->FindNextToConfirm()) return false;
  followGrid(oldCol, oldRow);
  centreCurrent();
  setFocus();
  return true;
}

bool TLngGridView::Locate(const TMsgInfo& Msg) {
  const int oldCol = FGrid->Col(), oldRow = FGrid->Row();
  if (!FGrid->Locate(Msg)) return false;
  CommitEditor();
  followGrid(oldCol, oldRow);
  centreCurrent();
  setFocus();
  return true;
}

// ---------------------------------------------------------------- cells

void TLngGridView::SetCellText(const QString& AText) {
  FGrid->SetCellText(AText);
  const int row = FModel->ModelRow(FGrid->Row());
  FModel->rowChanged(row);
  FEditedRow = row;
  refitRow(row);
  // An editor left open reloads its text from the grid, since the form the grid holds may differ
  // from AText.
  if (IsEditing()) FEditor->SetText(FGrid->HeldText(FGrid->Col(), FGrid->Row()));
}

bool TLngGridView::CanCopyToClipboard() const { return IsEditing() || FGrid->CanCopyToClipboard(); }

bool TLngGridView::CanCutToClipboard() const { return IsEditing() || (!ReadOnly() && FGrid->CanCutToClipboard()); }

bool TLngGridView::CanPasteFromClipboard() const {
  return IsEditing() || (!ReadOnly() && FGrid->CanPasteFromClipboard());
}

void TLngGridView::SetReadOnly(bool AValue) {
  // The editor is closed before the flag is set, and by cancelling, so that its text is not
  // written to a view that becomes read-only.
  if (AValue && IsEditing()) editorLeave(TMLInplaceEdit::lvCancel);
  FModel->SetReadOnly(AValue);
}

bool TLngGridView::ReadOnly() const { return FModel->ReadOnly(); }

void TLngGridView::CopyToClipboard() {
  if (IsEditing()) {
    FEditor->copy();
    return;
  }
  if (FGrid->CanCopyToClipboard()) QGuiApplication::clipboard()->setText(FGrid->CopyText());
}

void TLngGridView::CutToClipboard() {
  if (IsEditing()) {
    FEditor->cut();
    return;
  }
  if (!CanCutToClipboard()) return;
  CopyToClipboard();
  SetCellText(QString());
}

void TLngGridView::PasteFromClipboard() {
  if (IsEditing()) {
    FEditor->paste();
    return;
  }
  if (CanPasteFromClipboard()) SetCellText(QGuiApplication::clipboard()->text());
}

void TLngGridView::SetEvaluateRef(bool AValue) {
  FGrid->EvaluateRef = AValue;
  newEpoch();
  FModel->allChanged();
}

void TLngGridView::SetShowCRMarker(bool AValue) {
  FGrid->ShowCRMarker = AValue;
  newEpoch();
  FModel->allChanged();
}

void TLngGridView::Refresh() {
  FModel->allChanged();
  viewport()->update();
}

// ---------------------------------------------------------------- the row filter

void TLngGridView::SetRowFilter(TRowFilter AFilter) {
  CommitEditor();
  TViewState state = saveState();
  // The old top row counted the rows of the former filter and says nothing about the new ones. The
  // horizontal position is kept.
  state.TopRow = 0;
  FModel->SetRowFilter(std::move(AFilter));
  currentToShownRow();
  restoreState(state);
  if (currentIndex().isValid()) scrollTo(currentIndex(), PositionAtCenter);
}

// Moves the current cell off a hidden row, to the next shown row or, failing that, to the last
// shown one. With rows 2, 4 and 7 shown, row 5 goes to 7; from row 9 ModelRowFrom gives 3, which
// is cut to model row 2, again row 7. With no row shown the minimum is -1 and the cell stays.
void TLngGridView::currentToShownRow() {
  if (!FModel->Filtered() || FModel->ModelRow(FGrid->Row()) >= 0) return;
  const int shown = std::min(FModel->ModelRowFrom(FGrid->Row()), FModel->rowCount() - 1);
  if (shown >= 0) FGrid->SelectCell(FGrid->Col(), FModel->GridRow(shown));
}

bool TLngGridView::RowFilterActive() const { return FModel->Filtered(); }

int TLngGridView::ShownRowCount() const { return FModel->rowCount(); }

// ---------------------------------------------------------------- unconfirmed captions

int TLngGridView::UnconfirmedCount(int ACol) const { return FModel->UnconfirmedCount(ACol); }

// ---------------------------------------------------------------- checks

void TLngGridView::RecomputeStates() {
  FGrid->RecomputeStates();
  Refresh();
}
