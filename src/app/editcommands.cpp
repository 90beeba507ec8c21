// The editing commands of the main window: deleting and completing languages
// across the open files, the item commands of the grid, the cell clipboard,
// the items clipboard between files, reference tags, confirmation, column
// sizes and the check of translated references. Each gathers its answers
// through the prompt and then calls one operation of the grid widget, so that
// an edit is one step of the grid's history.
#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <functional>

#include "app/mainform.h"
#include "app/memoryassist.h"
#include "app/tablanguage.h"
#include "dialogs/messagespanel.h"
#include "grid/msglist.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "support/userprompt.h"

namespace {

// Errors of the grid ("Invalid ID!", "ID not unique!") end the command with
// the message; the files stay as the grid left them.
void guarded(const std::function<void()>& ACommand) {
  try {
    ACommand();
  } catch (const std::exception& e) {
    MessageDialog(QString::fromUtf8(e.what()), mtError, btn(mbOK));
  }
}

// Hands the events of the watched widget to AHook first; true from it eats the event.
class TEventHook : public QObject {
public:
  TEventHook(QObject* AParent, std::function<bool(QEvent*)> AHook) : QObject(AParent), FHook(std::move(AHook)) {}

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    return FHook(AEvent) || QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<bool(QEvent*)> FHook;
};

QString readOnlyText(const TTabLanguage* ATab) {
  return QStringLiteral("Language file \"%1\" was not changed: it is read-only, since it was not read completely.")
      .arg(ATab->FileName());
}

}  // namespace

void TMainForm::connectEditCommands() {
  FLngClipbrd = std::make_unique<TGrdLngSelection>();
  FTmrActions = new QTimer(this);
  FTmrActions->setSingleShot(true);
  FTmrActions->setInterval(0);
  connect(FTmrActions, &QTimer::timeout, this, [this]() { UpdateActionStates(); });
  for (QMenu* menu : {FActions.MenuFile, FActions.MenuEdit, FActions.PopCtxGrid})
    connect(menu, &QMenu::aboutToShow, this, [this]() { UpdateActionStates(); });

  TMainActions& A = FActions;
  const auto on = [this, &A](QAction* AAction, std::function<void()> ACommand) {
    connect(AAction, &QAction::triggered, this, [ACommand]() { guarded(ACommand); });
    A.Built.insert(AAction);
  };
  // The grid commands act on the active grid and do nothing without one.
  const auto onGrid = [this, on](QAction* AAction, std::function<void(TLngGridView*)> ACommand) {
    on(AAction, [this, ACommand]() {
      if (TLngGridView* view = GetGrid()) ACommand(view);
    });
  };
  on(A.ActEditDelLanguage, [this]() { ActEditDelLanguageExecute(); });
  on(A.ActEditAddMissingLang, [this]() { ActEditAddMissingLangExecute(); });
  on(A.ActCtxGrdEditItem, [this]() { ActCtxGrdEditItemExecute(); });
  on(A.ActCtxGrdInsItem, [this]() { ActCtxGrdInsItemExecute(); });
  on(A.ActCtxGrdInsComment, [this]() { ActCtxGrdInsCommentExecute(); });
  on(A.ActCtxGrdDelItem, [this]() { ActCtxGrdDelItemExecute(); });
  on(A.ActCtxTitle, [this]() { ActCtxTitleExecute(); });
  on(A.ActCtxRefTagPrevRef, [this]() { ActCtxRefTagPrevRefExecute(false); });
  on(A.ActCtxRefTagPrevShRef, [this]() { ActCtxRefTagPrevRefExecute(true); });
  on(A.ActEditSelCopy, [this]() { ActEditSelCopyExecute(); });
  on(A.ActEditSelIns, [this]() { ActEditSelInsExecute(); });
  on(A.ActEditVerifyRef, [this]() { ActEditVerifyRefExecute(); });
  on(A.ActFileExportExcel, [this]() { ActFileExportExcelExecute(); });
  on(A.ActFileExportPas, [this]() { ActFileExportPasExecute(); });
  onGrid(A.ActCtxMoveUp, [](TLngGridView* AView) { AView->MoveCurrentItems(-1); });
  onGrid(A.ActCtxMoveDown, [](TLngGridView* AView) { AView->MoveCurrentItems(1); });
  onGrid(A.ActCtxGrdCopy, [](TLngGridView* AView) { AView->CopyToClipboard(); });
  onGrid(A.ActCtxGrdPaste, [](TLngGridView* AView) { AView->PasteFromClipboard(); });
  onGrid(A.ActCtxGrdCut, [](TLngGridView* AView) { AView->CutToClipboard(); });
  onGrid(A.ActCtxConfirmItem, [](TLngGridView* AView) { AView->ConfirmSelection(); });
  onGrid(A.ActCtxRevokeItem, [](TLngGridView* AView) { AView->RevokeSelection(); });
  onGrid(A.ActEditFindNextConfirm, [](TLngGridView* AView) { AView->FindNextToConfirm(); });
  onGrid(A.ActCtxGrdSizeAll, [](TLngGridView* AView) { AView->MakeEqualColumns(); });
  onGrid(A.ActCtxGrdFitCol, [](TLngGridView* AView) { AView->ColumnFit(AView->Grid().Col()); });
}

void TMainForm::scheduleActionUpdate() {
  if (FTmrActions) FTmrActions->start();
}

void TMainForm::watchTab(TTabLanguage* ATab) {
  if (auto* memory = findChild<TMemoryAssist*>()) memory->WatchTab(ATab);
  ATab->TitleLabel()->installEventFilter(new TEventHook(ATab, [this](QEvent* AEvent) {
    if (AEvent->type() != QEvent::MouseButtonDblClick) return false;
    guarded([this]() { ActCtxTitleExecute(); });
    return true;
  }));
  TLngGridView* view = ATab->GridView();
  // The menu key opens the grid's menu over the current cell. Qt places such a
  // menu at the current cell in viewport coordinates but reports it in the
  // view's own, a header's height off, which would miss the selection.
  view->installEventFilter(new TEventHook(ATab, [this, view](QEvent* AEvent) {
    if (AEvent->type() != QEvent::ContextMenu ||
        static_cast<QContextMenuEvent*>(AEvent)->reason() != QContextMenuEvent::Keyboard)
      return false;
    PopCtxGridPopup(view, view->visualRect(view->currentIndex()).center(), true);
    return true;
  }));
  connect(view, &TLngGridView::currentCellChanging, this, &TMainForm::scheduleActionUpdate);
  connect(view, &TLngGridView::modifiedChanged, this, &TMainForm::scheduleActionUpdate);
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TMainForm::scheduleActionUpdate);
  watchAttention(ATab);
}

// ---------------------------------------------------------------- languages

namespace {

// Why ATab cannot lose language ACode, or "" when it can.
QString deleteRefusal(const TTabLanguage* ATab, const QString& ACode) {
  if (ATab->ReadOnly()) return readOnlyText(ATab);
  const TLanguage* lng = ATab->Grid().Language();
  if (lng && lng->LanguageToIndex(ACode) == 0)
    return QStringLiteral("Language %1 is the main language of file \"%2\": it stays there.")
        .arg(ACode, ATab->FileName());
  return QString();
}

}  // namespace

void TMainForm::ActEditDelLanguageExecute() {
  TTabLanguage* active = GetTab();
  TLanguage* lng = active ? active->Grid().Language() : nullptr;
  if (!lng || lng->LangCount() == 0) return;
  const QStringList names = lng->GetLanguagesDisplayArray(true);
  int index = lng->LangCount() - 1;
  if (!SelectRadioDialog(QStringLiteral("File: ") + active->FileName(), QStringLiteral("Select language to delete:"),
                         names, index))
    return;
  if (index == 0) {
    MessageDialog(QStringLiteral("You can't delete the main language!"), mtError, btn(mbOK));
    return;
  }
  if (index < 0 || index >= lng->LangCount()) return;
  const QString code = lng->GetLanguage(index);
  const QString display = names.value(index, code);
  QSet<const TTabLanguage*> refused;
  bool deleted = false;
  // Yes deletes, No keeps, Cancel ends the command; a file that cannot lose
  // the language says why once and counts as No.
  const auto askFor = [&](TTabLanguage* ATab) {
    if (refused.contains(ATab)) return mrNo;
    const QString refusal = deleteRefusal(ATab, code);
    if (!refusal.isEmpty()) {
      refused.insert(ATab);
      MessageDialog(refusal, mtError, btn(mbOK));
      return mrNo;
    }
    const TModalResult answer = MessageDialog(
        QStringLiteral("Are you sure you want to delete language %1 out of file %2?").arg(display, ATab->FileName()),
        mtConfirmation, mbYesNoCancel, mbNo);
    if (answer == mrYes) {
      ATab->GridView()->DeleteLanguage(code);
      deleted = true;
    }
    return answer == mrYes || answer == mrNo ? answer : mrCancel;
  };
  if (askFor(active) != mrCancel) {
    // Every file that still has the language, the active one too when it was kept.
    for (int i = 0; i < PageCount(); ++i) {
      TTabLanguage* tab = GetTab(i);
      if (!tab->Grid().HasLanguage(code) || refused.contains(tab)) continue;
      ActivatePage(i);
      if (askFor(tab) == mrCancel) break;
    }
  }
  // Findings of the deleted columns would point at other languages now.
  if (deleted && FMessages->MsgList().Count() > 0) VerifyGrids(false);
}

void TMainForm::ActEditAddMissingLangExecute() {
  const TTabLanguage* active = GetTab();
  const TLanguage* lng = active ? active->Grid().Language() : nullptr;
  if (!lng) return;
  const QStringList codes = lng->Languages();
  for (int i = 0; i < PageCount(); ++i) {
    TTabLanguage* tab = GetTab(i);
    if (tab == active) continue;
    const bool missing = std::any_of(codes.begin(), codes.end(),
                                     [tab](const QString& ACode) { return !tab->Grid().HasLanguage(ACode); });
    if (!missing) continue;
    if (tab->ReadOnly()) {
      MessageDialog(readOnlyText(tab), mtError, btn(mbOK));
      continue;
    }
    // In the active file's order; a language the file has stays as it is.
    for (const QString& code : codes) tab->GridView()->AddLanguage(code);
  }
}

// ---------------------------------------------------------------- items

void TMainForm::ActCtxGrdEditItemExecute() {
  TLngGridView* view = GetGrid();
  const TLangItem* item = view ? view->Grid().RowItem(view->Grid().Row()) : nullptr;
  if (!item) return;
  QString name = item->Name();
  if (InputTextDialog(QStringLiteral("Change"), QStringLiteral("Enter value:"), name, 0)) view->ChangeCurrentItem(name);
}

void TMainForm::ActCtxGrdInsItemExecute() {
  TLngGridView* view = GetGrid();
  if (!view) return;
  QString name;
  if (InputTextDialog(QStringLiteral("New field"), QStringLiteral("Enter field name:"), name, 60))
    view->InsertItemAtPos(name, false);
}

void TMainForm::ActCtxGrdInsCommentExecute() {
  TLngGridView* view = GetGrid();
  if (!view) return;
  QString text;
  if (InputTextDialog(QStringLiteral("Insert"), QStringLiteral("Enter comment:"), text, 60))
    view->InsertItemAtPos(text, true);
}

void TMainForm::ActCtxGrdDelItemExecute() {
  TLngGridView* view = GetGrid();
  if (!view) return;
  if (MessageDialog(QStringLiteral("Do you really want to delete the current line(s)?"), mtConfirmation, mbOKCancel,
                    mbCancel) == mrOk)
    view->DeleteSelectedItems();
}

void TMainForm::ActCtxTitleExecute() {
  // The title label's double click comes here too: only where the command is offered.
  UpdateActionStates();
  TTabLanguage* tab = GetTab();
  if (!tab || !FActions.ActCtxTitle->isEnabled()) return;
  QString title = tab->TitleLabel()->text();
  if (InputTextDialog(QStringLiteral("Title"), QStringLiteral("New title:"), title, 60)) tab->SetTitle(title);
}

void TMainForm::ActCtxRefTagPrevRefExecute(bool AShRef) {
  TLngGridView* view = GetGrid();
  if (!view || !view->CanPasteFromClipboard()) return;
  const TStringGridLng& grid = view->Grid();
  const int above = grid.Row() - 1;
  // The item above must be an item below the first one; a comment has no text to refer to.
  if (above <= 1 || grid.IsOneLine(above)) return;
  const TLangItem* item = grid.RowItem(above);
  if (!item) return;
  view->SetCellText((AShRef ? QStringLiteral("!$!ShRef!%1") : QStringLiteral("!$!Ref!%1")).arg(item->Name()));
}

void TMainForm::ActEditSelCopyExecute() {
  if (TLngGridView* view = GetGrid()) view->FillSelection(*FLngClipbrd, false);
  UpdateActionStates();
}

void TMainForm::ActEditSelInsExecute() {
  TLngGridView* view = GetGrid();
  if (view && FLngClipbrd->Lng().ItemCount() > 0) view->InsertSelection(*FLngClipbrd);
}

// ---------------------------------------------------------------- checks

void TMainForm::ActEditVerifyRefExecute() {
  if (!GetTab()) return;
  int index = 0;
  if (!SelectRadioDialog(QStringLiteral("Please select"), QStringLiteral("Select files to check:"),
                         {QStringLiteral("Current file"), QStringLiteral("All files")}, index))
    return;
  const bool all = index == 1;
  for (int i = all ? 0 : ActivePage(); i <= (all ? PageCount() - 1 : ActivePage()); ++i) {
    TTabLanguage* tab = GetTab(i);
    if (tab->ReadOnly()) {
      MessageDialog(readOnlyText(tab), mtError, btn(mbOK));
      continue;
    }
    tab->GridView()->CommitEditor();
    const bool goOn = tab->Grid().ReplaceTranslateRefItems(false);
    tab->GridView()->Refresh();
    if (!goOn) break;  // No to all
  }
}
