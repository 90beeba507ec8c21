#pragma once
// The main window: toolbar, menus, the side views of the open files (structure
// tree, sorted list, favourites), the page control with one tab per language
// file, the messages panel and the status bar. It assembles the parts; the
// files, checks and dialogs do the work.

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/actions.h"
#include "app/structuretree.h"
#include "grid/gridsearch.h"
#include "support/projectchoice.h"

class QLabel;
class QListWidget;
class QAction;
class QListWidgetItem;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TGrdLngSelection;
class TLanguage;
class TLngGridView;
struct TMsgInfo;
class TFileWatch;
class TPnMessages;
class TRecoveryKeeper;
class TSpelling;
class TStringGridLng;
class TTabLanguage;

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TMainForm(QWidget* AParent = nullptr);
  ~TMainForm() override;

  // Shows the window: maximised, or as its saved position says.
  void ShowInitially();
  // Stores the window position and the import folder in the settings. Runs
  // when the window closes, while it can still warn that the settings cannot
  // be written (a window destroyed without closing stores them then).
  void StoreSettings();

  // ---- start-up (runs queued after the window is first shown)
  // Chooses the projects and loads their files; true when a file is open.
  bool SelectProjects();
  // Loads the files of every project in FProjects.
  void LoadProjectFiles();

  // Opens AFileName in a new tab at the end; nullptr (and no tab) on failure.
  TTabLanguage* OpenLanguageTab(const QString& AFileName);
  // The tab or grid widget at a page index; a negative index means the active page.
  TTabLanguage* GetTab(int AIndex = -1) const;
  TLngGridView* GetGrid(int AIndex = -1) const;
  bool IsActiveTab(const TTabLanguage* ATab) const { return ATab && ATab == GetTab(); }
  void SetTabCaption(TTabLanguage* ATab, const QString& ACaption);
  void SetStatusText(int APanel, const QString& AText);
  // Closes ATab without asking and removes it from the side views.
  void CloseTab(TTabLanguage* ATab);
  // Asks about unsaved files (text typed into a cell editor included); false
  // when the user cancels or a save fails.
  bool QuerySaveAll();

  // ---- checks and the messages panel
  // Checks AGrid (all grids when nullptr) into the messages panel; with
  // AShowResult says so when nothing was found.
  void VerifyGrids(bool AShowResult, TStringGridLng* AGrid = nullptr);
  // AGrid shows the languages of AList again (all when empty) in equal
  // columns, as after it was read anew; when the last check found something
  // in it, it is checked again, since the findings named rows of the file as
  // it was.
  void RestoreShownLanguages(TLngGridView* AGrid, const QString& AList);
  void HideMessages();
  // ---- the Diagnosis Window in a short window (app/windowfit.cpp)
  // Its height when it comes up in a work area ATotal pixels high: its own
  // 100 pixels, or a sixth of the area when that is less, but never less
  // than one whole message.
  int MessagesHeightFor(int ATotal) const;
  void LocateMessage(TMsgInfo* AMsg);
  // The cell (ACol, ARow) of AGrid was left: its message goes when it now passes.
  void RecheckCell(TStringGridLng* AGrid, int ACol, int ARow);
  TPnMessages* Messages() const { return FMessages; }

  // ---- languages shown
  bool SelectShownLanguages(QString& AList);
  void ShowLanguagesInAllTabs(const QString& AList);
  // Lets the user pick one language of ALanguage (or, when nullptr, of the
  // file AFileName read for the purpose), ALang preselected; on OK ALang is
  // the chosen code. False on Cancel or when the file cannot be read (with a
  // message naming it).
  bool SelectFileLanguage(const QString& APrompt, const QString& AFileName, QString& ALang,
                          TLanguage* ALanguage = nullptr);

  // ---- file commands
  void ActFileOpenExecute();
  void ActFileSaveExecute();
  void ActFileSaveAsExecute();
  void ActFileSaveAllExecute();
  void ActFileCloseExecute();
  void ActFileCloseAllExecute();
  void ActEditReloadExecute();
  void ActEditLanguagesExecute();
  void ActFileImportExecute();
  // One step of the active tab's grid back or forward (while its editor is open, the editor's typing).
  void ActEditUndoExecute();
  void ActEditRedoExecute();
  // The grid's context menu, over the cells of its selection only; over a
  // misspelt word (AKeyboard: the cell's first one) it begins with the
  // spelling entries.
  void PopCtxGridPopup(TLngGridView* AGrid, const QPoint& APos, bool AKeyboard = false);

  // ---- spelling (app/spellcommands.cpp)
  // The spelling of the grids and checks while "Check spelling" is on, else nullptr.
  TSpelling* ActiveSpelling() const;
  void ActToolsSpellingExecute(bool AChecked);
  // The spelling entries for cell AIndex of AGrid put at the top of AMenu:
  // up to six suggestions, "Ignore", "Add to dictionary". False (AMenu
  // untouched) when the cell has no misspelt word there.
  bool AddSpellingEntries(QMenu* AMenu, TLngGridView* AGrid, const QModelIndex& AIndex, const QPoint* APos);

  // ---- language commands
  void ActEditNewLanguageExecute();
  void ActEditChangeLngIDExecute();
  void ActEditLocalesExecute();
  void ActEditValidLangExecute();

  // ---- editing commands (editcommands.cpp, exportcommands.cpp)
  void ActEditDelLanguageExecute();
  void ActEditAddMissingLangExecute();
  void ActCtxGrdEditItemExecute();
  void ActCtxGrdInsItemExecute();
  void ActCtxGrdInsCommentExecute();
  void ActCtxGrdDelItemExecute();
  void ActCtxTitleExecute();
  // Both reference-tag commands: a ShRef tag with AShRef, else a Ref tag.
  void ActCtxRefTagPrevRefExecute(bool AShRef);
  void ActEditSelCopyExecute();
  void ActEditSelInsExecute();
  void ActEditVerifyRefExecute();
  void ActFileExportExcelExecute();
  void ActFileExportPasExecute();
  // ---- exchange formats (app/interopcommands.cpp)
  void ActFileExportXliffExecute();
  // ---- zip and e-mail (app/zipcommands.cpp)
  void ActFileZipExecute();
  void ActFileZipEmailExecute();
  // The full name of every open file, in page order.
  void GetOpenFileNames(QStringList& AList) const;
  // Packs the open files into LanguageFiles.zip in the pack folder with the
  // wait dialog; its name, or empty after saying why not.
  QString ZipOpenFiles();
  // The program-wide items clipboard of "Copy selected item(s)".
  TGrdLngSelection& LngClipbrd() const { return *FLngClipbrd; }
  // The last file-scope answer of both exports: 0 the current file, 1 all files.
  int WantAll() const { return FWantAll; }
  // ---- search (app/search.cpp)
  void ActEditFindExecute();
  void ActEditFindNextExecute();
  // One search step with the search settings: from their start (AFirst) or
  // below the current cell; a hit becomes the current cell of its tab.
  void SearchGrids(bool AFirst);
  const TSearchSet& SearchSettings() const { return FSearch; }
  // ---- the work left (app/attentioncommands.cpp)
  // "Confirm and go on": confirms the current cell and goes to the next cell
  // that needs attention in the shown languages, through the files in the
  // structure tree's order; the other one goes back without confirming. With
  // none left, the status bar says so and the current cell stays.
  void ActEditConfirmNextExecute();
  void ActEditPrevToDoExecute();
  // The cells of ATab that need attention, as the side views show them; -1
  // while not counted yet.
  int AttentionCount(const TTabLanguage* ATab) const;
  // The item data role of the side views' entries that holds the count painted
  // after the file's name (none while not counted; a group: the sum of its files).
  static constexpr int AttentionCountRole = Qt::UserRole + 7;
  // Every tab shows the rows AKind (a TRowFilterKind) says, and the next run starts with it.
  void SetRowFilterAll(int AKind);
  // ---- program information (app/infocommand.cpp)
  void ActHelpInfoExecute();

  // ---- tools and help (app/toolcommands.cpp)
  // Test / Test with Setup of the project at AItem's tag.
  void ActToolsExeExecute(QAction* AItem, bool ASetup);
  // Asks about unsaved grids, writes the valid languages and starts AExe with
  // "-LNG " and ASetupParam; false when cancelled or it cannot be started.
  bool RunTestProgram(const QString& AExe, const QString& ASetupParam);
  void ActToolsCharMapExecute();
  void ActHelpContentsExecute();
  void ActHelpContactExecute();
  void ActHelpUpdateExecute();
  // The author's support address and the update page (settings, with defaults).
  static QString SupportAddress();
  static QString UpdatePageAddress();

  // ---- pages and files
  // Page index of the open file with AFileName's short name, or -1.
  int IndexOfFile(const QString& AFileName) const;
  void ActivatePage(int AIndex);
  int PageCount() const;
  int ActivePage() const;
  void UpdateTextCount();

  // ---- side views
  void BuildStructureTree();
  // ATab was read anew under another short name (a reload after Save As): the
  // file list, the sorted list and the tree name it by its new name.
  void FileShortNameChanged(TTabLanguage* ATab, const QString& AOld);
  void SyncFileSelection();
  void AddFavorite(const QString& AName);
  void DeleteFavorite(const QString& AName);
  bool IsFavorite(const QString& AName) const { return FFavorites.IsFavorite(AName); }
  QTreeWidgetItem* FindTreeNode(QTreeWidgetItem* AParent, const QString& AText) const;
  QTreeWidgetItem* AdjacentFileNode(QTreeWidgetItem* ANode, bool AForward) const;
  void UpdateActionStates();

  // ---- state the tests and the commands look at
  bool MasterMode() const { return FMasterMode; }
  bool InternalMode() const { return FInternalMode; }
  bool FullPath() const { return FFullPath; }
  const QStringList& FileList() const { return FFileList; }
  const QList<TProjectRec>& Projects() const { return FProjects; }
  const QString& OpenProjects() const { return FOpenProjects; }
  TMainActions& Actions() { return FActions; }
  QTabWidget* PageControl() const { return FPageControl; }
  QTabWidget* LeftPages() const { return FLeftPages; }
  QTreeWidget* TVFiles() const { return FTVFiles; }
  QListWidget* LVFiles() const { return FLVFiles; }
  QTreeWidget* LVHistory() const { return FLVHistory; }
  QLabel* StatusPanel(int AIndex) const { return FStatus[AIndex]; }
  // The watch over the files of the open tabs (app/filewatch.cpp).
  TFileWatch* FileWatch() const { return FFileWatch; }
  // The caption without the opened projects: product name, " R", release.
  QString BaseCaption() const;
  // The keeper of the recovery files of unsaved work (app/recovery.cpp).
  TRecoveryKeeper* Recovery() const { return FRecovery; }

signals:
  // The project files are loaded (before the language selection of start-up).
  void filesLoaded();
  // Start-up is over: AOk when files are open (the window closes otherwise).
  void startupFinished(bool AOk);
  // The check whether the test program AExe ended at once is done.
  void testProgramChecked(const QString& AExe);
  // The mail client has taken a prepared message (ATaken), or none could.
  void mailHandedOver(bool ATaken);

protected:
  // The tab area resized without the window (a side panel shown, hidden or
  // dragged): the columns are equalised again as on a resize of the window.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void createSideViews();
  // A new entry of the sorted list (kept in order without regard to case).
  void addSortedListEntry(const QString& AName);
  void createStatusBar();
  void createMessagesPanel();
  void connectFileCommands();
  void connectLanguageCommands();
  void connectImportCommands();
  void connectInteropCommands();
  void connectEditCommands();
  // A new tab's title label and grid report to the main window.
  void watchTab(TTabLanguage* ATab);
  // Writes the text typed into an open cell editor of any tab into its cell
  // (TTabLanguage::ModifiedAfterCommit); true when a tab has unsaved changes then.
  bool commitEditors();
  // Enabling follows the grid's moves: one update once the events are done.
  void scheduleActionUpdate();
  // The file-scope question of both exports; false on Cancel.
  bool askFileScope(const QString& ACaption, const QString& APrompt);
  void connectSearchCommands();
  void connectUndoCommands();
  void connectZipCommands();
  // Shows the busy cursor until the mail client has taken a message: the
  // returned callback, given to the mail's hand-over, ends it and tells mailHandedOver.
  std::function<void(bool)> busyUntilMailTaken();
  void connectInfoCommands();
  void connectToolCommands();
  void connectSpellCommands();
  // Names the languages without a dictionary met since the last time, once each.
  void reportMissingDictionaries();
  void connectRecovery();
  void connectAttentionCommands();
  // ATab's count and row filter follow the main window.
  void watchAttention(TTabLanguage* ATab);
  void goToAttention(bool AForward);
  void updateAttentionCount(TTabLanguage* ATab);
  // The counts beside the files of the structure tree and the sorted list.
  void showAttentionCounts();
  void connectFileWatch();
  bool loadOneProjectFile(const QString& APath);
  void connectActions();
  void evaluateSwitches();
  void StartupMessage();
  void reorderPagesToTree();
  void showTreeNodes();
  void fillTestMenus();
  void pageChanged(int AIndex);
  void TVFilesChange();
  void LVFilesChange(QListWidgetItem* AItem);
  void LVHistoryChange();
  void ActPagePrevNextExecute(int AStep);
  void ActToolsToggleTreeExecute(bool AChecked);
  void TmrResizeTimer();
  void showMessagesArea();
  // The window was resized: the Diagnosis Window takes its height for the new
  // size, unless the translator dragged it to a height of their own.
  void limitMessagesShare();
  bool treeShowing() const;
  // The parts of the enabling rules that the active grid decides.
  void fillGridState(TActionState& AState) const;

  TMainActions FActions;
  QSplitter* FMainSplitter = nullptr;  // left panel | page control
  QSplitter* FVertSplitter = nullptr;  // work area over the messages panel
  QWidget* FLeftPanel = nullptr;
  QTabWidget* FLeftPages = nullptr;
  QTreeWidget* FTVFiles = nullptr;
  QListWidget* FLVFiles = nullptr;
  QTreeWidget* FLVHistory = nullptr;
  QTabWidget* FPageControl = nullptr;
  QWidget* FMessagesArea = nullptr;
  TPnMessages* FMessages = nullptr;
  bool FMessagesFitted = false;  // the messages panel has the height the window gives it, not a dragged one
  int FLastPage = -1;
  QString FOpenDir;  // folder of the open and save dialogs
  QLabel* FStatus[4] = {};
  QTimer* FTmrResize = nullptr;
  QSize FLastPageSize;

  bool FFullPath = false, FInternalMode = false, FMasterMode = false;
  bool FActivated = false;
  bool FShowing = false;
  bool FSpreadsheet = false;
  bool FPositionSaved = false;
  bool FSettingsStored = false;
  int FWantAll = 0;
  int FUpdateCnt = 0;
  QString FImportFolder;
  QString FImportLang;  // the language of the previous import, offered first at the next
  QStringList FFileList;  // short names; entry i belongs to page i
  QList<TProjectRec> FProjects;
  QString FOpenProjects;
  TStructureTree FTree;
  QHash<const TTreeNode*, QTreeWidgetItem*> FTreeItems;
  TFavorites FFavorites;
  std::unique_ptr<TGrdLngSelection> FLngClipbrd;
  QTimer* FTmrActions = nullptr;
  TSearchSet FSearch;
  TRecoveryKeeper* FRecovery = nullptr;
  TFileWatch* FFileWatch = nullptr;
  std::unique_ptr<TSpelling> FSpelling;  // made when spelling is first switched on
  QStringList FMissingDictionaries;      // met, not yet named in the status bar
};
