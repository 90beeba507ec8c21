#pragma once
// The undo steps of the language grid widget. A step holds the state of the
// items one grid operation changed (TItemSnapshot: whole items, or the
// records of the languages confirmed or revoked) and where the current cell
// was before and after it. Undo and redo are the same swap of that state with
// the file's, after which the view is brought up to date and the cell the
// step touched becomes current again.

#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include "grid/itemsnapshot.h"

class TLngGridView;
class TStringGridLng;

// The current cell and the selection, language columns by their codes (""
// for the item names) so that a step finds its cell again after the shown
// languages changed.
struct TGridPlace {
  QString Col, Left, Right;
  int Row = 0, Top = 0, Bottom = 0;

  static TGridPlace Of(const TStringGridLng& AGrid);
  // Only the cell (ACol, ARow), selected alone.
  static TGridPlace Cell(const TStringGridLng& AGrid, int ACol, int ARow);
  // Makes the place current in AGrid; a language no longer shown keeps the current column.
  void ApplyTo(TStringGridLng& AGrid) const;
};

// What a step touched, which decides how the view follows a swap.
enum TGridStepKind {
  skCell,     // the captions of one item (a cell's text and what changed along with it)
  skRecords,  // the records of some languages over rows that stay in place (confirm, revoke)
  skItems     // items inserted, deleted, moved, pasted or renamed
};

class TGridUndoStep : public QUndoCommand {
public:
  // AState has been ended (it holds the state before the operation); the
  // operation is done: the first redo, when the stack takes the step, does nothing.
  TGridUndoStep(TLngGridView& AView, TGridStepKind AKind, const QString& AText, TItemSnapshot&& AState,
                const TGridPlace& ABefore, const TGridPlace& AAfter);
  void undo() override;
  void redo() override;

private:
  TLngGridView& FView;
  TGridStepKind FKind;
  TItemSnapshot FState;
  TGridPlace FBefore, FAfter;
  bool FDone = true;
};

// Records one operation of the view as a step: Begin… takes the state of the
// range the operation may change, Finish compares and pushes a step when
// anything changed. Without Finish (the operation threw) nothing is pushed.
// Commit an open editor before Begin: its text is a step of its own.
class TGridUndoRecorder {
public:
  TGridUndoRecorder(TLngGridView& AView, TGridStepKind AKind, const QString& AText);
  ~TGridUndoRecorder();
  TGridUndoRecorder(const TGridUndoRecorder&) = delete;
  TGridUndoRecorder& operator=(const TGridUndoRecorder&) = delete;

  // Items [AFirst, AFirst + ACount) in item indices (grid row - 1).
  void BeginItems(int AFirst, int ACount);
  // The same for an operation that only removes those items (delete, cut):
  // the step keeps the removed items themselves instead of copies.
  void BeginRemoval(int AFirst, int ACount);
  // The records of the languages of grid columns ALeft..ARight (from column 1
  // on) and of the main language, items AFirst to AFirst + ACount - 1.
  void BeginRecords(int AFirst, int ACount, int ALeft, int ARight);
  // The range now holds as many more or fewer items as the file gained or lost.
  // APlace: where the step leaves the current cell (default: where it is now).
  void Finish();
  void Finish(const TGridPlace& APlace);

private:
  TLngGridView& FView;
  TGridStepKind FKind;
  QString FText;
  TItemSnapshot FState;
  TGridPlace FBefore;
  int FItemsBefore = 0;
  bool FOpen = false;
  bool FRemoval = false;
  std::vector<std::unique_ptr<TLangItem>> FRemoved;
};
