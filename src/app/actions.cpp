/*
 * Creates the application's commands from one table, places them in the menus, the toolbar and two
 * popup menus, and switches them on and off as the program's state changes. CreateActions has to
 * run first, because the other two functions dereference the pointers it stores in TMainActions.
 * BuildMenus then puts the same QAction objects into several places, so one change of state shows
 * in each of them. UpdateActionStates enables a command only if it is listed in Built and any
 * condition set for it holds. CreateActions leaves the table's commands disabled, so they depend
 * on that later call.
 */
#include "app/actions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "icons/iconset.h"

namespace {

// One row of the command table. Rows are filled by position, so a new field or a changed order
// here means editing each row. A new command needs a row as well as its member in TMainActions:
// without the row CreateActions neither sets the member nor adds the command to All.
struct TActionDef {
  // Pointer to the member that receives the action, which lets one loop fill the named fields. Two
  // rows with the same member would leave the first action in All but no longer reachable through
  // its field.
  QAction* TMainActions::*Member;
  // Becomes the QObject name, by which findChild can look the action up. Nothing checks that it
  // matches the member beside it.
  const char* Name;
  // Read as UTF-8. An ampersand marks the next letter as the menu mnemonic, so "E&xit" underlines
  // the x.
  const char* Caption;
  // Key text as QKeySequence parses it; an empty text assigns no shortcut. For Save, Redo, Confirm
  // and Previous cell the value is replaced after the loop by a list of two, so a change in those
  // rows alone has no effect.
  const char* Shortcut;
  const char* Icon;  // the icon of the program's set that shows what the command does
  // Tooltip text. If it is empty, Qt derives the tooltip from the caption.
  const char* Hint;
};

// Caption, shortcut and icon of every command, in menu order.
const TActionDef kActions[] = {
    {&TMainActions::ActFileOpen, "ActFileOpen", "Open", "Ctrl+O", "file-open", ""},
    {&TMainActions::ActFileSave, "ActFileSave", "Save", "Ctrl+S", "file-save", ""},
    {&TMainActions::ActFileSaveAs, "ActFileSaveAs", "Save As...", "", "file-save-as", ""},
    {&TMainActions::ActFileClose, "ActFileClose", "Close", "Ctrl+F4", "file-close", ""},
    {&TMainActions::ActFileSaveAll, "ActFileSaveAll", "Save All", "Ctrl+Shift+S", "file-save-all", ""},
    {&TMainActions::ActFileCloseAll, "ActFileCloseAll", "Close All", "", "file-close-all", ""},
    {&TMainActions::ActFileImport, "ActFileImport", "Import", "Ctrl+I", "file-import", ""},
    {&TMainActions::ActFileExportExcel, "ActFileExportExcel", "Export file to MS-Excel", "", "file-export-spreadsheet",
     ""},
    {&TMainActions::ActFileExportPas, "ActFileExportPas", "Export as Pascal unit", "", "file-export-pascal", ""},
    {&TMainActions::ActFileExportXliff, "ActFileExportXliff", "Export as XLIFF...", "", "file-export-xliff", ""},
    {&TMainActions::ActFileZip, "ActFileZip", "Zip language files", "Ctrl+Alt+Z", "file-zip", ""},
    {&TMainActions::ActFileZipEmail, "ActFileZipEmail", "Zip and email...", "", "file-zip-mail", ""},
    {&TMainActions::ActFileExit, "ActFileExit", "E&xit", "Ctrl+Q", "file-exit", ""},
    {&TMainActions::ActEditUndo, "ActEditUndo", "Undo", "Ctrl+Z", "edit-undo", ""},
    {&TMainActions::ActEditRedo, "ActEditRedo", "Redo", "Ctrl+Y", "edit-redo", ""},
    {&TMainActions::ActEditReload, "ActEditReload", "Reload language file", "Ctrl+R", "file-reload", ""},
    {&TMainActions::ActEditLanguages, "ActEditLanguages", "Select Languages shown...", "Ctrl+L", "languages-shown", ""},
    {&TMainActions::ActEditFind, "ActEditFind", "Find ...", "Ctrl+F", "edit-find", ""},
    {&TMainActions::ActEditFindNext, "ActEditFindNext", "Find Next", "F3", "edit-find-next", ""},
    {&TMainActions::ActEditFindNextConfirm, "ActEditFindNextConfirm", "Find next item to confirm", "Ctrl+F3",
     "edit-find-confirm", ""},
    {&TMainActions::ActEditConfirmNext, "ActEditConfirmNext", "Confirm and go on", "Ctrl+Return", "confirm-next",
     "Confirm this cell and go to the next cell that needs attention"},
    {&TMainActions::ActEditPrevToDo, "ActEditPrevToDo", "Previous cell that needs attention", "Ctrl+Shift+Return",
     "previous-todo", "Go to the previous cell that needs attention"},
    {&TMainActions::ActToolsToggleTree, "ActToolsToggleTree", "Show Tree", "", "view-tree", ""},
    {&TMainActions::ActToolsCharMap, "ActToolsCharMap", "Open Character Map", "", "tools-charmap", ""},
    {&TMainActions::ActEditFavAdd, "ActEditFavAdd", "Add to Favorites List", "", "favorite-add", ""},
    {&TMainActions::ActEditFavDel, "ActEditFavDel", "Delete from Favorites List", "", "favorite-delete", ""},
    {&TMainActions::ActEditVerify, "ActEditVerify", "Check for errors", "", "check-errors", ""},
    {&TMainActions::ActEditVerifyRef, "ActEditVerifyRef", "Check translated references", "", "check-references", ""},
    {&TMainActions::ActEditNewLanguage, "ActEditNewLanguage", "Add new language to all open files...", "",
     "language-add", ""},
    {&TMainActions::ActEditDelLanguage, "ActEditDelLanguage", "Delete language from all open files...", "",
     "language-delete", ""},
    {&TMainActions::ActEditAddMissingLang, "ActEditAddMissingLang", "Add missing languages to the other files", "",
     "language-add-missing", ""},
    {&TMainActions::ActEditChangeLngID, "ActEditChangeLngID", "Change Language ID...", "", "language-change-id", ""},
    {&TMainActions::ActEditLocales, "ActEditLocales", "Show installed locales", "", "locales", ""},
    {&TMainActions::ActEditValidLang, "ActEditValidLang", "Edit valid languages...", "", "valid-languages", ""},
    {&TMainActions::ActEditSelCopy, "ActEditSelCopy", "Copy selected item(s)", "Ctrl+Shift+C", "selection-copy", ""},
    {&TMainActions::ActEditSelIns, "ActEditSelIns", "Insert copied selection", "Ctrl+Shift+V", "selection-insert", ""},
    {&TMainActions::ActCtxConfirmItem, "ActCtxConfirmItem", "Confirm item translation", "F5", "item-confirm", ""},
    {&TMainActions::ActCtxRevokeItem, "ActCtxRevokeItem", "Revoke item translation", "F6", "item-revoke", ""},
    {&TMainActions::ActCtxMoveUp, "ActCtxMoveUp", "Move Up", "Ctrl+Up", "move-up", ""},
    {&TMainActions::ActCtxMoveDown, "ActCtxMoveDown", "Move Down", "Ctrl+Down", "move-down", ""},
    {&TMainActions::ActCtxTitle, "ActCtxTitle", "Edit title...", "", "edit-title", ""},
    {&TMainActions::ActCtxGrdEditItem, "ActCtxGrdEditItem", "Edit field name", "Ctrl+F2", "item-rename", ""},
    {&TMainActions::ActCtxGrdInsItem, "ActCtxGrdInsItem", "Insert new field", "Ctrl+N", "item-insert", ""},
    {&TMainActions::ActCtxGrdInsComment, "ActCtxGrdInsComment", "Insert new comment", "Ctrl+M", "comment-insert", ""},
    {&TMainActions::ActCtxGrdDelItem, "ActCtxGrdDelItem", "Delete line", "Ctrl+Del", "row-delete", ""},
    {&TMainActions::ActCtxGrdCopy, "ActCtxGrdCopy", "Copy", "Ctrl+C", "edit-copy", ""},
    {&TMainActions::ActCtxGrdPaste, "ActCtxGrdPaste", "Paste", "Ctrl+V", "edit-paste", ""},
    {&TMainActions::ActCtxGrdCut, "ActCtxGrdCut", "Cut", "Ctrl+X", "edit-cut", ""},
    {&TMainActions::ActCtxRefTagPrevRef, "ActCtxRefTagPrevRef", "Insert Ref Tag: Refer to item above", "", "ref-insert",
     ""},
    {&TMainActions::ActCtxRefTagPrevShRef, "ActCtxRefTagPrevShRef", "Insert ShRef Tag: Refer to item above", "",
     "shref-insert", ""},
    {&TMainActions::ActCtxRefTagEvaluate, "ActCtxRefTagEvaluate", "Evaluate Reference Tags", "", "ref-evaluate", ""},
    {&TMainActions::ActCtxGrdSizeAll, "ActCtxGrdSizeAll", "Resize columns", "", "columns-equal", ""},
    {&TMainActions::ActCtxGrdFitCol, "ActCtxGrdFitCol", "Fit this column", "", "column-fit", ""},
    {&TMainActions::ActPagePrev, "ActPagePrev", "Previous Page", "", "page-previous", "Previous file"},
    {&TMainActions::ActPageNext, "ActPageNext", "Next Page", "", "page-next", "Next file"},
    {&TMainActions::ActToolsExe, "ActToolsExe", "Test", "", "test-run", ""},
    {&TMainActions::ActToolsExeSetup, "ActToolsExeSetup", "Test with Setup", "", "test-setup", ""},
    {&TMainActions::ActToolsSpelling, "ActToolsSpelling", "Check spelling", "", "tools-check-spelling", ""},
    {&TMainActions::ActHelpContents, "ActHelpContents", "Overview", "F1", "help-overview",
     "Overview about Korvex Language Editor"},
    {&TMainActions::ActHelpContact, "ActHelpContact", "Contact Author", "", "help-contact", ""},
    {&TMainActions::ActHelpUpdate, "ActHelpUpdate", "Check for &update...", "", "help-web", ""},
    {&TMainActions::ActHelpInfo, "ActHelpInfo", "Info...", "", "help-info", ""},
};

// Appends the actions in list order, with a null pointer standing for a separator. A command whose
// pointer is still null would therefore turn into a separator without any error. The parameter is
// a plain QWidget because menus and toolbars share addAction from there.
void addAll(QWidget* AMenu, std::initializer_list<QAction*> AActions) {
  for (QAction* action : AActions) {
    if (action) {
      // The widget only refers to the action and does not take ownership, so the same action may
      // be passed to several menus.
      AMenu->addAction(action);
    } else if (auto* menu = qobject_cast<QMenu*>(AMenu)) {
      // addSeparator is not part of QWidget; QMenu and QToolBar each have their own, hence the
      // casts. In a widget of another type a null entry is skipped.
      menu->addSeparator();
    } else if (auto* bar = qobject_cast<QToolBar*>(AMenu)) {
      bar->addSeparator();
    }
  }
}

}  // namespace

// Meant to run once per TMainActions: a second call would append another set to All and redirect
// the members to it, while the first set would live on under AOwner with the same shortcuts.
void CreateActions(TMainActions& A, QWidget* AOwner) {
  for (const TActionDef& d : kActions) {
    auto* action = new QAction(QString::fromUtf8(d.Caption), AOwner);
    action->setObjectName(QString::fromLatin1(d.Name));
    if (*d.Shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(d.Shortcut)));
    action->setIcon(KorvexIcon(QString::fromLatin1(d.Icon)));
    if (*d.Hint) action->setToolTip(QString::fromUtf8(d.Hint));
    // Disabled until UpdateActionStates finds the command in Built, so a command that nobody has
    // implemented yet cannot be triggered.
    action->setEnabled(false);
    // Attaching the action to the owner keeps its shortcut working when no visible menu holds it.
    // Ctrl+Up for Move Up, for example, is otherwise only in the grid's popup menu, which is
    // closed most of the time.
    AOwner->addAction(action);
    A.*d.Member = action;
    // UpdateActionStates walks this list to reach the commands that have no rule of their own.
    A.All.append(action);
  }
  // Save answers to both shortcuts: Ctrl+S shown in the menu, Ctrl+Alt+S as the command's own.
  A.ActFileSave->setShortcuts({QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("Ctrl+Alt+S"))});
  // setShortcuts replaces the key from the table, so that key has to be repeated here. The first
  // entry is the one menus display.
  A.ActEditRedo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
  // Qt tells the main Return key from the Enter key of the keypad, so both are listed to make
  // either one work.
  A.ActEditConfirmNext->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+Return")), QKeySequence(QStringLiteral("Ctrl+Enter"))});
  A.ActEditPrevToDo->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+Shift+Return")), QKeySequence(QStringLiteral("Ctrl+Shift+Enter"))});
  // The sign gives the direction of the page change: -1 for the previous page, 1 for the next.
  A.ActPagePrev->setData(-1);
  A.ActPageNext->setData(1);
  // Both options start switched on. Nothing can be connected to these new actions yet, so the
  // toggled signal of setChecked reaches no slot; code connected later has to read the initial
  // state itself. UpdateActionStates leaves the check mark alone.
  for (QAction* check : {A.ActCtxRefTagEvaluate, A.ActToolsToggleTree}) {
    check->setCheckable(true);
    check->setChecked(true);
  }
}

// Needs the actions from CreateActions, whose captions and icons are also read here. AOwner
// becomes the parent of the popup menus and deletes them with itself.
void BuildMenus(TMainActions& A, QMenuBar* AMenuBar, QToolBar* AToolBar, QWidget* AOwner) {
  A.MenuFile = AMenuBar->addMenu(QStringLiteral("&File"));
  addAll(A.MenuFile, {A.ActFileOpen, A.ActFileSave, A.ActFileSaveAs, A.ActFileClose, nullptr, A.ActFileSaveAll,
                      A.ActFileCloseAll, nullptr, A.ActFileImport, nullptr, A.ActFileExportExcel, A.ActFileExportPas,
                      A.ActFileExportXliff, nullptr, A.ActFileZip, A.ActFileZipEmail, nullptr, A.ActFileExit});
  A.MenuEdit = AMenuBar->addMenu(QStringLiteral("&Edit"));
  addAll(A.MenuEdit, {A.ActEditUndo,
                      A.ActEditRedo,
                      nullptr,
                      A.ActEditReload,
                      A.ActEditLanguages,
                      nullptr,
                      A.ActEditFind,
                      A.ActEditFindNext,
                      A.ActEditFindNextConfirm,
                      A.ActEditConfirmNext,
                      A.ActEditPrevToDo,
                      nullptr,
                      A.ActToolsToggleTree,
                      A.ActToolsCharMap,
                      A.ActEditFavAdd,
                      A.ActEditVerify,
                      A.ActEditVerifyRef,
                      nullptr,
                      A.ActEditNewLanguage,
                      A.ActEditDelLanguage,
                      A.ActEditAddMissingLang,
                      A.ActEditChangeLngID,
                      nullptr,
                      A.ActEditLocales,
                      A.ActEditValidLang});
  A.MenuTools = AMenuBar->addMenu(QStringLiteral("&Tools"));
  // A submenu takes the place of the command here: it copies the caption and icon of ActToolsExe
  // once, so later changes to that action do not carry over. It starts empty, as does the setup
  // submenu below.
  A.MenuTest = A.MenuTools->addMenu(A.ActToolsExe->text());
  A.MenuTest->setObjectName(QStringLiteral("MenuTest"));
  A.MenuTest->setIcon(A.ActToolsExe->icon());
  A.MenuTestSetup = A.MenuTools->addMenu(A.ActToolsExeSetup->text());
  A.MenuTestSetup->setObjectName(QStringLiteral("MenuTestSetup"));
  A.MenuTestSetup->setIcon(A.ActToolsExeSetup->icon());
  // This entry is created by the menu and is neither in the table nor in All, so
  // UpdateActionStates never touches it. It stays a grey notice unless other code hides or changes
  // it.
  A.NoTestProgram = A.MenuTools->addAction(QStringLiteral("No test program in the open projects"));
  A.NoTestProgram->setEnabled(false);
  A.MenuTools->addSeparator();
  A.MenuTools->addAction(A.ActToolsSpelling);
  A.MenuHelp = AMenuBar->addMenu(QStringLiteral("&Help"));
  addAll(A.MenuHelp, {A.ActHelpContents, nullptr, A.ActHelpUpdate, A.ActHelpContact, nullptr, A.ActHelpInfo});

  // Only built here, not shown. It reuses commands of the Edit menu, such as Find, so their state
  // is the same in both places.
  A.PopCtxGrid = new QMenu(AOwner);
  A.PopCtxGrid->setObjectName(QStringLiteral("PopCtxGrid"));
  addAll(A.PopCtxGrid, {A.ActCtxConfirmItem,
                        A.ActCtxRevokeItem,
                        A.ActEditFindNextConfirm,
                        nullptr,
                        A.ActCtxMoveUp,
                        A.ActCtxMoveDown,
                        nullptr,
                        A.ActCtxTitle,
                        nullptr,
                        A.ActCtxGrdEditItem,
                        A.ActCtxGrdInsItem,
                        A.ActCtxGrdInsComment,
                        A.ActCtxGrdDelItem,
                        nullptr,
                        A.ActCtxGrdCopy,
                        A.ActCtxGrdPaste,
                        A.ActCtxGrdCut,
                        nullptr,
                        A.ActCtxRefTagPrevRef,
                        A.ActCtxRefTagPrevShRef,
                        A.ActCtxRefTagEvaluate,
                        nullptr,
                        A.ActEditSelCopy,
                        A.ActEditSelIns,
                        nullptr,
                        A.ActEditFind,
                        A.ActEditFindNext,
                        nullptr,
                        A.ActCtxGrdSizeAll,
                        A.ActCtxGrdFitCol});
  A.PopTreeList = new QMenu(AOwner);
  A.PopTreeList->setObjectName(QStringLiteral("PopTreeList"));
  addAll(A.PopTreeList, {A.ActEditFavAdd, A.ActEditFavDel});

  addAll(AToolBar, {A.ActFileOpen,
                    A.ActFileSave,
                    nullptr,
                    A.ActToolsToggleTree,
                    A.ActToolsCharMap,
                    A.ActEditFavAdd,
                    A.ActEditVerify,
                    nullptr,
                    A.ActEditLanguages,
                    A.ActEditFind,
                    nullptr,
                    A.ActCtxRefTagEvaluate,
                    nullptr,
                    A.ActCtxConfirmItem,
                    A.ActCtxRevokeItem,
                    nullptr,
                    A.ActPagePrev,
                    A.ActPageNext,
                    nullptr,
                    A.ActHelpContents,
                    A.ActHelpInfo});
}

// Works out each state afresh from S and keeps nothing between calls, so the order of earlier
// calls does not matter. A field of S that is out of date leaves the commands wrong until the next
// call.
void UpdateActionStates(TMainActions& A, const TActionState& S) {
  const bool G = S.Grid, M = G && S.MasterMode, I = G && S.InternalMode, F = G && S.GridFocused;
  const bool W = !S.ReadOnly;  // the active file may be changed and saved
  // Enabled and Visible are separate so that a command can be shown in grey. Qt also treats a
  // hidden action as disabled, so its shortcut does not fire.
  struct TRule {
    QAction* Action;
    bool Enabled;
    bool Visible;
  };
  // Commands that change the file mostly include W, while Reload and the XLIFF export need just
  // the grid. The two favourites commands swap places: with the favourites list focused Add is
  // hidden and Delete shown, otherwise the reverse. Inserting a reference tag needs CanPaste, as
  // pasting does, and also a row above that is not a one-line row. If an action were listed twice,
  // the later rule would win.
  const TRule rules[] = {
      {A.ActFileSave, G && S.TabModified && W, true},
      {A.ActEditReload, G, true},
      {A.ActFileExportExcel, G, S.SpreadsheetRegistered},
      {A.ActEditVerifyRef, G && W, true},
      {A.ActFileOpen, S.MasterMode, S.MasterMode},
      {A.ActFileSaveAs, M && W, M},
      {A.ActFileClose, M, M},
      {A.ActFileCloseAll, M, M},
      {A.ActFileImport, S.InternalMode, I},
      {A.ActFileExportPas, M, S.MasterMode},
      {A.ActFileExportXliff, G, true},
      {A.ActEditAddMissingLang, M, S.MasterMode},
      {A.ActEditValidLang, M, S.MasterMode},
      {A.ActEditSelCopy, M, S.MasterMode},
      {A.ActEditSelIns, M && W && S.ClipboardHasItems, S.MasterMode},
      {A.ActEditFavAdd, !S.FavoritesFocused && G && !S.IsFavorite, !S.FavoritesFocused},
      {A.ActEditFavDel, S.FavoritesFocused && G && S.IsFavorite, S.FavoritesFocused},
      {A.ActCtxGrdCopy, F && S.CanCopy, true},
      {A.ActCtxGrdPaste, F && S.CanPaste, true},
      {A.ActCtxGrdCut, F && S.CanCut, true},
      {A.ActCtxRefTagPrevRef, F && S.CanPaste && !S.RowAboveIsOneLine, true},
      {A.ActCtxRefTagPrevShRef, F && S.CanPaste && !S.RowAboveIsOneLine, true},
      {A.ActCtxGrdEditItem, M && W, M},
      {A.ActCtxGrdDelItem, M && W, M},
      {A.ActCtxGrdInsItem, M && W, M},
      {A.ActCtxGrdInsComment, M && W, M},
      {A.ActCtxTitle, M && W, M},
      {A.ActCtxMoveUp, M && W, M},
      {A.ActCtxMoveDown, M && W, M},
      {A.ActCtxConfirmItem, F && W && S.SelectionBeyondCol1, true},
      {A.ActCtxRevokeItem, F && W && S.SelectionBeyondCol1, true},
      {A.ActEditConfirmNext, G, true},
      {A.ActEditPrevToDo, G, true},
      {A.ActEditUndo, G && W && S.CanUndo, true},
      {A.ActEditRedo, G && W && S.CanRedo, true},
      {A.ActPagePrev, S.PrevExists, true},
      {A.ActPageNext, S.NextExists, true},
  };
  // Remembers which commands had a rule, so that the last loop does not overwrite their result.
  QSet<QAction*> ruled;
  for (const TRule& r : rules) {
    r.Action->setVisible(r.Visible);
    // Built can only hold a command back, never force it on. It has no say in visibility, so a
    // command missing from it still appears, in grey, where its rule shows it.
    r.Action->setEnabled(r.Enabled && A.Built.contains(r.Action));
    ruled.insert(r.Action);
  }
  // Commands without a rule, such as Exit or Find, depend on Built alone and keep the visibility
  // they had. A new command that needs a grid or a writable file must get a rule above, or it will
  // be enabled in every state.
  for (QAction* action : A.All)
    if (!ruled.contains(action)) action->setEnabled(A.Built.contains(action));
}
