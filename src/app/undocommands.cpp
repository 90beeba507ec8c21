// Undo and Redo of the main window: they act on the steps of the active
// tab's grid. Changes across files (languages, import) are not steps: they
// keep their questions and clear the steps of the files they change.

#include <QAction>

#include "app/mainform.h"
#include "grid/view/lnggridview.h"

void TMainForm::ActEditUndoExecute() {
  if (TLngGridView* view = GetGrid()) view->Undo();
  UpdateActionStates();
}

void TMainForm::ActEditRedoExecute() {
  if (TLngGridView* view = GetGrid()) view->Redo();
  UpdateActionStates();
}

void TMainForm::connectUndoCommands() {
  TMainActions& A = FActions;
  connect(A.ActEditUndo, &QAction::triggered, this, &TMainForm::ActEditUndoExecute);
  connect(A.ActEditRedo, &QAction::triggered, this, &TMainForm::ActEditRedoExecute);
  A.Built += {A.ActEditUndo, A.ActEditRedo};
}
