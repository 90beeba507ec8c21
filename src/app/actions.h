#pragma once
// Every command of the main window as a QAction named as the program names it
// ("ActFileOpen"), with caption, shortcut and icon, created in one place; the
// menus and the toolbar that show them; and UpdateActionStates, the one place
// that enables and shows them.

#include <QSet>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

struct TMainActions {
  // File
  QAction *ActFileOpen, *ActFileSave, *ActFileSaveAs, *ActFileSaveAll, *ActFileClose, *ActFileCloseAll;
  QAction *ActFileImport, *ActFileExportExcel, *ActFileExportPas, *ActFileZip, *ActFileZipEmail, *ActFileExit;
  QAction* ActFileExportXliff;
  // Edit
  QAction *ActEditReload, *ActEditLanguages, *ActEditFind, *ActEditFindNext, *ActEditFindNextConfirm;
  QAction *ActToolsToggleTree, *ActToolsCharMap, *ActEditFavAdd, *ActEditFavDel, *ActEditVerify, *ActEditVerifyRef;
  QAction *ActEditNewLanguage, *ActEditDelLanguage, *ActEditAddMissingLang, *ActEditChangeLngID;
  QAction *ActEditLocales, *ActEditValidLang, *ActEditSelCopy, *ActEditSelIns;
  QAction *ActEditUndo, *ActEditRedo;
  QAction *ActEditConfirmNext, *ActEditPrevToDo;
  // Grid context menu
  QAction *ActCtxConfirmItem, *ActCtxRevokeItem, *ActCtxMoveUp, *ActCtxMoveDown, *ActCtxTitle;
  QAction *ActCtxGrdEditItem, *ActCtxGrdInsItem, *ActCtxGrdInsComment, *ActCtxGrdDelItem;
  QAction *ActCtxGrdCopy, *ActCtxGrdPaste, *ActCtxGrdCut, *ActCtxRefTagPrevRef, *ActCtxRefTagPrevShRef;
  QAction *ActCtxRefTagEvaluate, *ActCtxGrdSizeAll, *ActCtxGrdFitCol;
  // Pages, tools, help
  QAction *ActPagePrev, *ActPageNext, *ActToolsExe, *ActToolsExeSetup;
  QAction *ActHelpContents, *ActHelpContact, *ActHelpUpdate, *ActHelpInfo;
  QAction* ActToolsSpelling;  // "Check spelling", a switch remembered in the settings

  // Menus that other code fills or removes.
  QMenu *MenuFile = nullptr, *MenuEdit = nullptr, *MenuTools = nullptr, *MenuHelp = nullptr;
  QMenu *MenuTest = nullptr, *MenuTestSetup = nullptr, *PopCtxGrid = nullptr, *PopTreeList = nullptr;
  // The Tools menu's disabled line when no open project has a test program.
  QAction* NoTestProgram = nullptr;

  // Commands whose handlers exist; every other one stays disabled.
  QSet<QAction*> Built;
  // Every action in creation order.
  QList<QAction*> All;
};

// Creates every action as a child of AOwner (which gets them all, so their
// shortcuts work anywhere in the window).
void CreateActions(TMainActions& A, QWidget* AOwner);
// Fills the menu bar (File, Edit, Tools, Help), the toolbar and the two
// context menus in the program's order.
void BuildMenus(TMainActions& A, QMenuBar* AMenuBar, QToolBar* AToolBar, QWidget* AOwner);

// What the enabling rules look at.
struct TActionState {
  bool Grid = false;         // a tab is active
  bool TabModified = false;  // the active tab is modified
  bool ReadOnly = false;     // the active tab's file was read only in part
  bool MasterMode = false, InternalMode = false;
  bool GridFocused = false;  // the grid has the focus or edits a cell
  bool CanCopy = false, CanPaste = false, CanCut = false;
  bool RowAboveIsOneLine = true;
  bool SelectionBeyondCol1 = false;
  bool ClipboardHasItems = false;
  bool IsFavorite = false;
  bool FavoritesFocused = false;
  bool PrevExists = false, NextExists = false;
  bool SpreadsheetRegistered = false;
  bool CanUndo = false, CanRedo = false;  // the active tab's grid has a step to undo / redo
};

// Enables and shows every action by the program's rules, an action without a
// handler yet always disabled.
void UpdateActionStates(TMainActions& A, const TActionState& S);
