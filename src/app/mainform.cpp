#include "app/mainform.h"
#include "spelling/spelling.h"
#include "app/memoryassist.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/statuspanel.h"
#include "app/tablanguage.h"
#include "dialogs/messagespanel.h"
#include "dialogs/positionsaver.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "language/languagesmanager.h"
#include "support/apppath.h"
#include "support/cmdline.h"
#include "support/settings.h"
#include "support/shell.h"
#include "support/userprompt.h"
#include "support/version.h"

TMainForm::TMainForm(QWidget* AParent) : QMainWindow(AParent) {
  setObjectName(QStringLiteral("TMainForm"));
  setMinimumSize(600, 400);
  setWindowTitle(BaseCaption());
  evaluateSwitches();

  CreateActions(FActions, this);
  auto* toolBar = addToolBar(QStringLiteral("Toolbar"));
  toolBar->setObjectName(QStringLiteral("ToolBar"));
  toolBar->setMovable(false);
  toolBar->setIconSize(QSize(16, 16));
  BuildMenus(FActions, menuBar(), toolBar, this);
  // The spreadsheet export shows only where a spreadsheet program is registered.
  FSpreadsheet = !DefaultProgramFor(QStringLiteral(".xlsx")).isEmpty();

  FPageControl = new QTabWidget;
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  FPageControl->setDocumentMode(true);
  FPageControl->hide();
  createSideViews();

  FMainSplitter = new QSplitter(Qt::Horizontal);
  FMainSplitter->addWidget(FLeftPanel);
  FMainSplitter->addWidget(FPageControl);
  FMainSplitter->setStretchFactor(1, 1);
  FMainSplitter->setSizes({220, 800});
  createMessagesPanel();
  FVertSplitter = new QSplitter(Qt::Vertical);
  FVertSplitter->addWidget(FMainSplitter);
  FVertSplitter->addWidget(FMessagesArea);
  FVertSplitter->setStretchFactor(0, 1);
  FVertSplitter->setChildrenCollapsible(false);
  connect(FVertSplitter, &QSplitter::splitterMoved, this, [this]() { FMessagesFitted = false; });
  setCentralWidget(FVertSplitter);
  createStatusBar();

  FTmrResize = new QTimer(this);
  FTmrResize->setSingleShot(true);
  FTmrResize->setInterval(250);
  connect(FTmrResize, &QTimer::timeout, this, &TMainForm::TmrResizeTimer);
  FPageControl->installEventFilter(this);
  connectActions();
  new TMemoryAssist(this);
  FActions.ActToolsToggleTree->setChecked(FLeftPanel->isVisibleTo(this) || !isVisible());
  FLeftPages->setCurrentIndex(0);
  FOpenDir = AppPath();
  FImportFolder = ReadAppStringDef(QString(), QStringLiteral("ImportDir"), QString());
  QString saved;
  FPositionSaved = ReadAppString(QString(), PositionKeyName(QStringLiteral("Main")) + QStringLiteral("/Left"), saved);
  TPositionSaver(QStringLiteral("Main")).LoadFromRegistry(this);
  UpdateActionStates();
}

void TMainForm::createMessagesPanel() {
  FMessages = new TPnMessages;
  FMessages->setObjectName(QStringLiteral("PnMessages"));
  FMessages->SetHeader(QStringLiteral("Diagnosis Window (see document tradux.pdf for details):"));
  FMessages->LvMessages()->OnLocate = [this](TMsgInfo* AMsg) { LocateMessage(AMsg); };
  FMessages->OnCloseClick = [this]() { HideMessages(); };
  FMessagesArea = FMessages;
  FMessagesArea->setMinimumHeight(50);
  FMessagesArea->hide();
}

void TMainForm::HideMessages() { FMessagesArea->hide(); }

TMainForm::~TMainForm() {
  // The children go before QObject's own cleanup; focus changes on the way
  // must not reach the half-destroyed window.
  disconnect(qApp, nullptr, this, nullptr);
  // Settings already stored are not written a second time here.
  if (!FSettingsStored) StoreSettings();
}

// Sets the flag that keeps the destructor from storing again, then writes the window position and
// the import folder.
void TMainForm::StoreSettings() {
  FSettingsStored = true;
  TPositionSaver(QStringLiteral("Main")).SaveToRegistry(this);
  WriteAppString(QString(), QStringLiteral("ImportDir"), FImportFolder);
}

void TMainForm::ShowInitially() {
  // Maximised as designed, unless the user left it otherwise last time.
  if (FPositionSaved)
    show();
  else
    showMaximized();
}

QString TMainForm::BaseCaption() const { return ProductTitle(); }

// Compares the mode without regard to case: "m" sets both the master and the internal mode, "i"
// only the internal one, and another value clears both. Without the switch the two flags stay as
// they were.
void TMainForm::evaluateSwitches() {
  QString mode;
  if (GetCmdSwitchValue(QStringLiteral("m:"), mode)) {
    FMasterMode = mode.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0;
    FInternalMode = FMasterMode || mode.compare(QLatin1String("i"), Qt::CaseInsensitive) == 0;
  }
  FFullPath = FindCmdSwitch(QStringLiteral("p"));
}

void TMainForm::createStatusBar() {
  // The window's frame resizes it: the grip's room goes to the texts, which
  // need all of it at the smallest window.
  statusBar()->setSizeGripEnabled(false);
  for (int i = 0; i < 4; ++i) {
    // The file path gives way first, shortened in the middle; "saved", the
    // language and the counts stay whole.
    FStatus[i] = new TStatusPanel(i == 0 ? Qt::ElideMiddle : Qt::ElideNone);
    FStatus[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    FStatus[i]->setContentsMargins(4, 0, 4, 0);
    // The last panel takes what the others leave.
    statusBar()->addWidget(FStatus[i], i == 3 ? 1 : 0);
  }
}

void TMainForm::connectActions() {
  TMainActions& A = FActions;
  connect(A.ActFileExit, &QAction::triggered, this, &QWidget::close);
  connect(A.ActPagePrev, &QAction::triggered, this, [this]() { ActPagePrevNextExecute(-1); });
  connect(A.ActPageNext, &QAction::triggered, this, [this]() { ActPagePrevNextExecute(1); });
  connect(A.ActToolsToggleTree, &QAction::toggled, this, &TMainForm::ActToolsToggleTreeExecute);
  connect(A.ActEditFavAdd, &QAction::triggered, this, [this]() {
    if (ActivePage() >= 0) AddFavorite(FFileList.at(ActivePage()));
  });
  connect(A.ActEditFavDel, &QAction::triggered, this, [this]() {
    if (ActivePage() >= 0) DeleteFavorite(FFileList.at(ActivePage()));
  });
  A.Built = {A.ActFileExit, A.ActPagePrev, A.ActPageNext, A.ActToolsToggleTree, A.ActEditFavAdd, A.ActEditFavDel};
  connect(FPageControl, &QTabWidget::currentChanged, this, &TMainForm::pageChanged);
  connectFileCommands();
  connectLanguageCommands();
  connectImportCommands();
  connectInteropCommands();
  connectEditCommands();
  connectSearchCommands();
  connectUndoCommands();
  connectZipCommands();
  connectInfoCommands();
  connectToolCommands();
  connectSpellCommands();
  connectAttentionCommands();
  connectRecovery();
  connectFileWatch();
  // The enabling rules depend on focus and selection: re-run them whenever the
  // application is idle after such a change, as an action list's update does.
  connect(qApp, &QApplication::focusChanged, this, [this]() { UpdateActionStates(); });
}

void TMainForm::showEvent(QShowEvent* AEvent) {
  QMainWindow::showEvent(AEvent);
  // A window gets a show event each time it is shown again; the flag lets the start-up work run
  // for the first one only.
  if (FActivated) return;
  FActivated = true;
  // Project selection and loading run once the window is on screen.
  QMetaObject::invokeMethod(this, &TMainForm::StartupMessage, Qt::QueuedConnection);
}

void TMainForm::resizeEvent(QResizeEvent* AEvent) {
  QMainWindow::resizeEvent(AEvent);
  limitMessagesShare();
  FTmrResize->start();
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FPageControl && AEvent->type() == QEvent::Resize) FTmrResize->start();
  return QMainWindow::eventFilter(AWatched, AEvent);
}

void TMainForm::TmrResizeTimer() {
  // The size compared is that of the page control, not of the window. While an update is running
  // the size is not recorded, so a later resize still sees the difference.
  if (FUpdateCnt > 0 || FPageControl->size() == FLastPageSize) return;
  FLastPageSize = FPageControl->size();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int i = 0; i < PageCount(); ++i) GetGrid(i)->MakeEqualColumns();
  QApplication::restoreOverrideCursor();
}

int TMainForm::PageCount() const { return FPageControl->count(); }
int TMainForm::ActivePage() const { return FPageControl->currentIndex(); }

// Compares the names as FileShortName forms them, ignoring case. The first match wins, and -1
// means the file is not in the list.
int TMainForm::IndexOfFile(const QString& AFileName) const {
  const QString name = FileShortName(AFileName);
  for (int i = 0; i < FFileList.size(); ++i)
    if (FFileList.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TMainForm::ActivatePage(int AIndex) {
  // An index out of range or already active changes nothing, so callers may pass the -1 of
  // IndexOfFile.
  if (AIndex < 0 || AIndex >= PageCount() || AIndex == ActivePage()) return;
  FPageControl->setCurrentIndex(AIndex);
  SyncFileSelection();
}

// Runs for each change of the current page, whether from the tab row or from ActivatePage. AIndex
// is -1 once the last page is gone.
void TMainForm::pageChanged(int AIndex) {
  // The checks of the grid being left run before the new page shows.
  if (FUpdateCnt <= 0 && FLastPage >= 0 && FLastPage != AIndex && GetTab(FLastPage))
    VerifyGrids(false, &GetTab(FLastPage)->Grid());
  // Recorded even when the checks were held back, so the next switch starts from the page really
  // being left.
  FLastPage = AIndex;
  SyncFileSelection();
  if (TTabLanguage* tab = GetTab()) {
    tab->DoShow();
    // Switched from the pages themselves (Ctrl+Tab, the tab row): the keys go
    // on to the new grid. A side view that switched keeps its focus.
    QWidget* focus = QApplication::focusWidget();
    if (FUpdateCnt <= 0 && (!focus || FPageControl->isAncestorOf(focus))) tab->GridView()->setFocus();
  }
  UpdateTextCount();
}

// Fills both test menus from the projects, last one first: with three projects the entries carry
// 2, 1 and 0. A project whose file cannot be read or that has no test program gets no entry in
// either menu.
void TMainForm::fillTestMenus() {
  for (int i = int(FProjects.size()) - 1; i >= 0; --i) {
    // A reference, because the program and the setup parameter found here are stored in FProjects
    // itself.
    TProjectRec& rec = FProjects[i];
    TProjectFile project;
    if (!ReadProjectFile(rec.Tradux, project)) continue;
    rec.TestExe = ResolveTestExe(project, AppPath());
    if (rec.TestExe.isEmpty()) continue;
    QAction* item = FActions.MenuTest->addAction(rec.ProjName);
    // The entry carries the project's index, which stays right only while the order of FProjects
    // does not change.
    item->setData(i);
    item->setEnabled(FActions.Built.contains(FActions.ActToolsExe));
    rec.TestSetupParam = project.SetupParam;
    // Without a setup parameter the project appears in the test menu only.
    if (rec.TestSetupParam.isEmpty()) continue;
    QAction* setup = FActions.MenuTestSetup->addAction(rec.ProjName);
    setup->setData(i);
    setup->setEnabled(FActions.Built.contains(FActions.ActToolsExeSetup));
  }
  // A menu without items is removed.
  for (QMenu* menu : {FActions.MenuTest, FActions.MenuTestSetup}) menu->menuAction()->setVisible(!menu->isEmpty());
  // Without either, the Tools menu says why instead of opening empty.
  FActions.NoTestProgram->setVisible(FActions.MenuTest->isEmpty() && FActions.MenuTestSetup->isEmpty());
}
