#pragma once
// The language grid widget: a table view over one TStringGridLng, which it
// owns. The grid decides every text, colour and edit rule and carries out every
// operation; the view shows it, edits in place and keeps the grid's current
// cell and selection in step with its own.
//
// Coordinates in this interface are the grid's: row 0 is the title row (the
// horizontal header), row r >= 1 is item r - 1, column 0 the item names and
// column c >= 1 the shown language c - 1. A row filter may hide grid rows:
// model rows and grid rows translate through GridRowOf and ModelIndexOf only.
//
// Keyboard: arrows, Page Up/Down, Home/End, Ctrl+Home/End and Tab/Shift+Tab
// move the current cell, Shift with a move extends the selection; Ctrl+Tab and
// Ctrl+Shift+Tab go to the parent (a tab widget switches pages). Typing a
// character opens the editor with that character in place of the cell's text;
// F2 or Enter opens it on the cell's text (Enter on a cell that cannot be edited
// moves down). In the editor (TMLInplaceEdit) Enter commits and moves down,
// Shift+Enter starts a new line, Escape restores the text held when it opened.
// Typing into a cell that cannot be edited does nothing.
//
// Every public operation below that changes the file or the shown languages
// calls the grid, then brings the model, current cell, selection and row heights
// up to date. Exceptions of the grid ("Invalid ID!", "ID not unique!",
// "Data error.", file format errors) pass to the caller with the view intact.

#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "grid/stringgridlng.h"
#include "grid/view/gridundo.h"
#include "grid/view/lnggridmodel.h"
#include "grid/view/mlinplaceedit.h"
#include "spelling/wordsplit.h"

class QTimer;
class QUndoStack;
class TLngGridDelegate;
class TSpelling;
struct TMsgInfo;

class TLngGridView : public QTableView {
  Q_OBJECT
public:
  explicit TLngGridView(QWidget* AParent = nullptr);
  // A view of AGrid, which stays the caller's and must outlive the view.
  explicit TLngGridView(TStringGridLng& AGrid, QWidget* AParent = nullptr);
  ~TLngGridView() override;

  // The grid shown; its settings (AllowFirstLanguageEdit, colours, …) may be
  // set directly. After changing colours or flags call Refresh.
  TStringGridLng& Grid() const { return *FGrid; }
  TLngGridModel* Model() const { return FModel; }
  TLngGridDelegate* Delegate() const { return FDelegate; }

  // ---- the file
  bool LoadFromFile(const QString& AFileName);
  // Commits an open editor first.
  bool SaveToFile(const QString& AFileName = QString());
  void SetLanguage(std::unique_ptr<TLanguage> ALanguage);
  void RebuildGrid();

  // ---- languages
  void ShowLanguage(const QString& ALanguage, int AIndex = -1);
  void ShowLanguages(const QString& ALanguageList);
  void ShowAllLanguages();
  void HideLanguage(const QString& ALanguage);
  void AddLanguage(const QString& AName);
  // Also gives the language columns equal widths again.
  void DeleteLanguage(const QString& AName);

  // ---- items
  TLangItem* AddItem(const QString& AText, bool IsComment, int APos, bool Rebuild = true);
  TLangItem* InsertItemAtPos(const QString& AText, bool IsComment, bool Rebuild = true);
  void ChangeCurrentItem(const QString& NewValue);
  void DeleteSelectedItems();
  void MoveCurrentItems(int Offset);
  void FillSelection(TGrdLngSelection& ASel, bool Cut);
  void InsertSelection(TGrdLngSelection& ASel);
  void ConfirmSelection();
  void RevokeSelection();
  bool FindNextToConfirm();
  // Commits an open editor, then confirms the current cell's caption alone
  // (ConfirmCell) as one undo step; false when there was nothing to confirm.
  bool ConfirmCurrentCell();
  bool Locate(const TMsgInfo& Msg);

  // ---- cells
  void SetCellText(const QString& AText);
  // The system clipboard; while the editor is open, the editor's own.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanCopyToClipboard() const;
  bool CanCutToClipboard() const;
  bool CanPasteFromClipboard() const;
  void SetEvaluateRef(bool AValue);
  void SetShowCRMarker(bool AValue);
  // A read-only view opens no editor and neither cuts nor pastes; moving,
  // selecting and copying work as always. Closes an open editor unchanged.
  void SetReadOnly(bool AValue);
  bool ReadOnly() const;
  // Repaints every cell and title (after colours or edit flags changed).
  void Refresh();
  // Makes grid cell (ACol, ARow) current, as a click would; a row the filter
  // hides is shown.
  void SetCurrentCell(int ACol, int ARow);
  // SetCurrentCell for a cell the translator looks for (a search hit, the
  // item locator): the cell sits in the middle of the view, and stays there
  // while the rows above it grow to their texts.
  void LocateCell(int ACol, int ARow);
  // The grid row of a model index (-1 when it is invalid), and the model index
  // of grid cell (ACol, AGridRow) (invalid when the row is hidden).
  int GridRowOf(const QModelIndex& AIndex) const;
  QModelIndex ModelIndexOf(int ACol, int AGridRow) const;

  // ---- the row filter
  // Shows only the rows AFilter keeps (every row when it is empty); the file
  // and the item order stay as they are. The current cell moves to the first
  // shown row at or below it (the last shown row when none). The rows are
  // evaluated again after each change of items or shown languages, keeping the
  // current row; a row that stops matching after an edit stays until then. An
  // operation that makes a hidden row current (Locate, FindNextToConfirm,
  // SetCurrentCell) shows that row. A selection never spans hidden rows.
  void SetRowFilter(TRowFilter AFilter);
  bool RowFilterActive() const;
  // Items shown (all items without a filter).
  int ShownRowCount() const;
  // Painted in the middle of the grid while a filter shows no row ("" for nothing).
  void SetEmptyFilterHint(const QString& AText);
  const QString& EmptyFilterHint() const { return FEmptyHint; }
  // The hint is painted now: a filter is set, it shows no row and a hint is given.
  bool ShowsEmptyFilterHint() const;

  // ---- checks
  // The grid's RecomputeStates, then the cells repaint in their true colours.
  // The file stays unmodified and no undo step is recorded.
  void RecomputeStates();

  // ---- unconfirmed captions
  // The unconfirmed captions of column ACol (-1 for the names and the main
  // language), counted when asked after a change: one pass over the items.
  int UnconfirmedCount(int ACol) const;

  // ---- the in-place editor
  bool IsEditing() const;
  TMLInplaceEdit* Editor() const { return FEditor; }
  // Opens the editor on the current cell when it may be edited: with AText in
  // place of the cell's text when AReplace is set. False when it may not.
  bool StartEditing(bool AReplace = false, const QString& AText = QString());
  // Closes the editor writing its text into the grid (before saving, before a command).
  void CommitEditor();

  // ---- undo
  // One step for each operation above that changes captions or items and for
  // each cell text written (editor, setData, SetCellText, paste, cut). The
  // stack's clean state is the grid's modified flag: saving marks it clean,
  // undoing back to it makes the file unmodified again.
  QUndoStack* UndoStack() const { return FUndo; }
  // One step back or forward; while the editor is open, its own typing.
  void Undo();
  void Redo();
  // The file was changed in a way no step records (languages added, deleted
  // or renamed, an import, references replaced by a check): the steps are
  // dropped and the file stays modified until saved. LoadFromFile,
  // SetLanguage, AddLanguage and DeleteLanguage do it themselves, and a
  // change that marks the grid modified outside any step does it too.
  void ClearUndo();

  // ---- sizes
  // 20 pixels, or more when the font needs it (one line plus the cell margins).
  int DefaultRowHeight() const;
  // The width of the widest text of column ACol. Measures the title and the
  // rows in view only (the first 100 rows while the view has no height yet),
  // so that it stays instant on a file of 100,000 items. Column 0, the item
  // names, takes at most NameColumnLimit(): long names are cut off rather than
  // leave the languages no room; the view gives them their fitted width again
  // when it grows. A width the translator drags is kept as it is.
  void ColumnFit(int ACol);
  // Two fifths of the view's width: the most the item names are fitted to.
  int NameColumnLimit() const;
  // The least width of a language column: about ten characters. Where the
  // shown languages do not fit at that width, the view scrolls sideways.
  int LeastLanguageWidth() const;
  // The language columns share the width beside column 0. While the view is
  // hidden this waits until it is shown; a resize while hidden (after the view
  // was shown once, e.g. behind another tab) asks for it too.
  // The main window calls it 250 ms after the last resize of its window.
  void MakeEqualColumns();
  // The largest height a row is fitted to: taller than any screen, as no more
  // of a row than the view's height is ever in view (the rows scroll one by
  // one). A caption that needs more is cut off there when painted; the file
  // and the cell editor keep it whole.
  int MaxRowHeight() const;
  // Rows fitted to their texts since the model was last reset (for tests and
  // measurements).
  int FitCount() const { return FFitCount; }

  // ---- spelling (grid/view/lnggridspell.cpp)
  // Underlines with a red wave the words ASpelling does not know in the
  // language cells painted; nullptr paints none. ASpelling stays the caller's
  // and must outlive the view or be taken back first.
  void SetSpelling(TSpelling* ASpelling);
  TSpelling* Spelling() const { return FSpelling; }
  // The misspelt word of cell AIndex under viewport point APos, or with APos
  // null the cell's first one, as a span of the cell's held text. False when
  // there is none (or no spelling).
  bool MisspeltWordAt(const QModelIndex& AIndex, const QPoint* APos, TWordSpan& AWord) const;
  // Makes (ACol, ARow) current and puts AReplacement in place of AWord (a
  // span of the cell's held text) as if typed: one undo step.
  void ReplaceWord(int ACol, int ARow, const TWordSpan& AWord, const QString& AReplacement);

signals:
  // The current cell moves from (AOldCol, AOldRow) to (ANewCol, ANewRow): sent
  // before the grid's current cell changes (for moves made by an operation
  // such as ConfirmSelection, after it).
  void currentCellChanging(int AOldCol, int AOldRow, int ANewCol, int ANewRow);
  // The grid's modified flag was set (every SetModified, changed or not).
  void modifiedChanged(bool AModified);
  // The rows shown changed (a filter set or evaluated again, a hidden row shown).
  void shownRowsChanged();
  // The counts of unconfirmed captions may differ: sent once, 300 ms after
  // the last change of the file or the shown languages.
  void unconfirmedCountsChanged();

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
  void selectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected) override;
  void scrollContentsBy(int ADx, int ADy) override;
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  // An item name that its column cuts off shows whole as the cell's tooltip.
  bool viewportEvent(QEvent* AEvent) override;

private:
  friend class TLngGridDelegate;
  friend class TGridUndoStep;
  friend class TGridUndoRecorder;

  // How a cell was last measured: the height its painted cells asked for in
  // the current measuring epoch. A new epoch (column widths or font changed,
  // rows reset) makes every row measure itself again when next painted.
  struct TRowFit {
    unsigned Epoch = 0;
    int Needed = 0;
  };
  struct TViewState;

  // Called by the delegate for every painted cell of model row ARow.
  void noteCellHeight(int ARow, int ANeeded);
  // Model row ARow was fitted in this measuring epoch and has the largest
  // height: its cells need not be measured.
  bool rowAtMaxHeight(int ARow) const;
  void editorCreated(TMLInplaceEdit* AEditor, const QModelIndex& AIndex);
  void editorLeave(TMLInplaceEdit::TLeave AHow);
  void fitPendingRows();
  void refitRow(int AModelRow);
  void newEpoch();
  void moveCurrent(CursorAction AAction);
  // Shift with a move key or a click: the range from the anchor to AIndex.
  void extendSelection(const QModelIndex& AIndex);
  // Scrolls the current cell into the middle of the view (see LocateCell).
  void centreCurrent();

  // Runs AOp (a grid operation that may change rows or columns) inside a model
  // reset, keeping column widths per language, the current cell and the
  // selection, and with AKeepPosition the scroll position. Exceptions pass
  // after the view is restored.
  void changeStructure(const std::function<void()>& AOp, bool AKeepPosition = true);
  TViewState saveState() const;
  void restoreState(const TViewState& AState);
  // The view follows the grid's current cell and selection; AOldCol/AOldRow
  // is the grid's current cell before the operation (for currentCellChanging).
  // A current row the filter hides is shown with AShowHidden, else no cell is current.
  void followGrid(int AOldCol, int AOldRow, bool AShowHidden = true);
  void selectionToGrid();
  // With a filter: the model rows [ATop, ABottom] cut to the rows around
  // ACurrent that follow each other in the grid too.
  void cutToGridRun(int& ATop, int& ABottom, int ACurrent) const;
  // The model row of the grid's current row, shown when the filter hides it.
  int showCurrentRow();
  // The grid's current row goes to the first shown row at or below it (the
  // last shown row when none) when the filter hides it.
  void currentToShownRow();
  void setupUndo();
  // The words of APainted (cell (ACol, ARow) as painted) that the spelling
  // does not know; none for names, comments and reference tags.
  QVector<TWordSpan> misspeltWords(int ACol, int ARow, const QString& APainted, bool AHotKey) const;
  // Begins AUndo over the items of the selected rows (and with AAlso the row
  // above (-1) or below (1) them; with ARemoval for an operation that removes
  // them), or over their records of the selected languages.
  void beginSelectedItems(TGridUndoRecorder& AUndo, int AAlso = 0, bool ARemoval = false) const;
  void beginSelectedRecords(TGridUndoRecorder& AUndo) const;
  // Swaps AState into the file and brings the view up to date, APlace current.
  void applyUndoStep(TItemSnapshot& AState, TGridStepKind AKind, const TGridPlace& APlace);
  // The grid's modified flag changed (saved, or changed outside any step).
  void gridModifiedChanged();
  // Sets the grid's modified flag as the steps say.
  void syncModified(bool AModified);

  TLngGridView(std::unique_ptr<TStringGridLng> AOwnGrid, TStringGridLng* AGrid, QWidget* AParent);

  std::unique_ptr<TStringGridLng> FOwnGrid;  // null when the grid is the caller's
  TStringGridLng* FGrid;
  TLngGridModel* FModel;
  TLngGridDelegate* FDelegate;
  QPointer<TMLInplaceEdit> FEditor;
  // Where a Shift selection starts: the cell last made current without Shift,
  // whoever made it current (a key, a click or an operation such as Locate).
  QPersistentModelIndex FAnchor;
  // The cell last located, kept in the middle of the view while it is current.
  QPersistentModelIndex FCentred;
  bool FExtending = false;
  bool FFollowing = false;  // the view is being set from the grid: do not write back
  bool FPendingEqual = false;
  int FNameFitWidth = 0;    // the width the item names were fitted to; 0: the translator's own
  bool FSizing = false;     // the view sets column widths itself
  int FHiddenWidth = -1;  // width when last hidden; -1 while shown or never shown
  bool FFitQueued = false;
  unsigned FEpoch = 1;
  std::vector<TRowFit> FRowFit;
  std::vector<int> FPendingRows;
  int FFitCount = 0;
  TSpelling* FSpelling = nullptr;
  int FEditedRow = -1;  // model row of the last edit, reloaded when left
  QTimer* FCountTimer = nullptr;
  QUndoStack* FUndo = nullptr;
  int FUndoBusy = 0;       // an operation is being recorded, or a step applied
  bool FUndoSync = false;  // the modified flag is being set from the stack
  std::unique_ptr<TGridUndoRecorder> FCellEdit;  // the cell text being written
  QString FEmptyHint;
};
