/*
 * Lets the user review captions from returned files in a tabbed dialog and writes the accepted
 * ones into the open grids. A TImportSession holds the pages and their data, and each tab is a
 * view of the session's page with the same index, so the two must be kept in step. Files enter
 * through AddReviewPages, which adds session pages first and their views afterwards. AcceptPage
 * takes a page out again, removing the view before the session frees the grid under it. The
 * session also follows the active tab, which has to be set anew when pages move up.
 */
#include "dialogs/importdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "grid/importlng.h"
#include "grid/view/lnggridview.h"
#include "interop/exchange.h"
#include "support/exceptions.h"
#include "support/userprompt.h"

TFmImportLng::TFmImportLng(const QString& ALang, const std::vector<TStringGridLng*>& AGrdLst, QWidget* AParent)
    : QDialog(AParent), FSession(std::make_unique<TImportSession>(ALang, AGrdLst)) {
  setObjectName(QStringLiteral("FmImportLng"));
  setWindowTitle(QStringLiteral("Import language file"));
  // This call replaces all flags, so the dialog type has to be named again next to the title bar
  // buttons.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  resize(709, 430);

  // The widgets are created without a parent; the layouts installed below make them children of
  // the dialog, which then deletes them.
  FLbImportDesc =
      new QLabel(QStringLiteral("First column is the original content. The second column is the new content."));
  FLbImportDesc->setObjectName(QStringLiteral("LbImportDesc"));
  FPageControl = new QTabWidget;
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  FChkEval = new QCheckBox(QStringLiteral("Evaluate references"));
  FChkEval->setObjectName(QStringLiteral("ChkEval"));
  FBtnAdjust = new QPushButton(QStringLiteral("Adjust grid size"));
  FBtnAdjust->setObjectName(QStringLiteral("BtnAdjust"));
  FBtnOK = new QPushButton(QStringLiteral("Accept file"));
  FBtnOK->setObjectName(QStringLiteral("BtnOK"));
  FBtnCancel = new QPushButton(QStringLiteral("Cancel"));
  FBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  // Enter belongs to the grid (it opens the cell editor): no button takes it.
  for (QPushButton* button : {FBtnAdjust, FBtnOK, FBtnCancel}) button->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FChkEval);
  buttons->addStretch(1);
  buttons->addWidget(FBtnAdjust);
  buttons->addWidget(FBtnOK);
  buttons->addWidget(FBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FLbImportDesc);
  layout->addWidget(FPageControl, 1);
  layout->addLayout(buttons);

  FPopMnuGrid = new QMenu(this);
  FPopMnuGrid->setObjectName(QStringLiteral("PopMnuGrid"));
  FMitDelete = FPopMnuGrid->addAction(QStringLiteral("Delete Item"));
  FMitDelete->setObjectName(QStringLiteral("MitDelete"));
  FMitDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  // The shortcut works while the menu is closed, as long as the dialog is active.
  addAction(FMitDelete);

  connect(FBtnOK, &QPushButton::clicked, this, &TFmImportLng::BtnOKClick);
  connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FBtnAdjust, &QPushButton::clicked, this, &TFmImportLng::BtnAdjustClick);
  connect(FChkEval, &QCheckBox::clicked, this, &TFmImportLng::ChkEvalClick);
  connect(FMitDelete, &QAction::triggered, this, &TFmImportLng::MitDeleteClick);
  // Fires for inserted and removed tabs too, with -1 when the last one goes. The destructor's
  // clearing of the tabs also ends up here, so the session must still exist at that point.
  connect(FPageControl, &QTabWidget::currentChanged, this, [this](int AIndex) { FSession->SetActivePage(AIndex); });
}

// The views go before the session that owns the grids they show.
TFmImportLng::~TFmImportLng() {
  while (FPageControl->count() > 0) delete FPageControl->widget(0);
}

bool TFmImportLng::ExecuteImportLst(const std::vector<TStringGridLng*>& GrdLst, const QStringList& FileList,
                                    const QString& Lang, const TAccepted& OnAccepted, QWidget* AParent) {
  TFmImportLng dialog(Lang, GrdLst, AParent);
  dialog.SetOnAccepted(OnAccepted);
  dialog.AddReviewPages(FileList);
  const QString report = dialog.SkippedReport();
  if (!report.isEmpty()) MessageDialog(report, mtWarning, btn(mbOK));
  // With no page the dialog is never shown and the result is false; the report above has then been
  // the only message.
  return dialog.PageCount() > 0 && dialog.exec() == QDialog::Accepted;
}

// Views are built only for the pages this call added: with 2 pages before and 5 after, tabs 2, 3
// and 4 are inserted and 3 is returned. A file that gives no page changes neither count.
int TFmImportLng::AddReviewPages(const QStringList& AFileList) {
  const int before = FSession->PageCount();
  // A returned XLIFF or PO file goes through the same review as a language file.
  for (const QString& file : AFileList) {
    if (ExchangeFormatFor(file))
      AddExchangeReviewPages(*FSession, file);
    else
      FSession->AddReviewPage(file);
  }
  for (int i = before; i < FSession->PageCount(); ++i) insertPageView(i);
  return FSession->PageCount() - before;
}

QString TFmImportLng::SkippedReport() const {
  QStringList lines;
  for (const TImportSkipInfo& s : FSession->Skipped()) {
    // Skips fall into three groups: always named, named only when the dialog has no page, and
    // never named. If one file is unreadable and another has no open file while a third gave a
    // page, only the unreadable one is listed.
    const bool always = s.Reason == isError || s.Reason == isTargetReadOnly;
    const bool whenNoPage = s.Reason == isNoTarget || s.Reason == isSourceNoLanguage || s.Reason == isTargetNoLanguage;
    if (always || (whenNoPage && PageCount() == 0)) lines.append(s.Message);
  }
  // A file read only in part gives a page of what was read: the translator should know.
  lines += FSession->Warnings();
  if (lines.isEmpty()) return QString();
  return QStringLiteral("These files were not imported, or only in part:\n\n") + lines.join(QLatin1Char('\n'));
}

int TFmImportLng::PageCount() const { return FPageControl->count(); }

TLngGridView* TFmImportLng::PageGrid(int Index) const {
  // Without tabs currentIndex() is -1, widget() gives null for it, and the cast passes the null
  // on.
  return qobject_cast<TLngGridView*>(FPageControl->widget(Index < 0 ? FPageControl->currentIndex() : Index));
}

// The view refers to the session's grid and does not own it, so it must be deleted before the
// session drops that page. The tab widget takes over the view itself.
void TFmImportLng::insertPageView(int Index) {
  auto* view = new TLngGridView(*FSession->PageGrid(Index));
  view->setObjectName(QStringLiteral("Grid"));
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this,
          [this, view](const QPoint& APos) { PopMnuGridPopup(view, APos); });
  FPageControl->insertTab(Index, view, FSession->PageCaption(Index));
  view->ShowAllLanguages();
  view->MakeEqualColumns();
}

void TFmImportLng::BtnOKClick() { AcceptPage(); }

// Moves the active page into its target. The page leaves the dialog only when the session returns
// 0 or more; a negative result or an exception brings its view back.
void TFmImportLng::AcceptPage() {
  const int index = FPageControl->currentIndex();
  if (index < 0) return;
  // Text still being typed in a cell is put into the grid first; otherwise deleting the view would
  // lose it.
  PageGrid(index)->CommitEditor();
  // Fetched now because after a successful accept this index no longer stands for the page.
  TStringGridLng* target = FSession->PageTarget(index);
  // Accepting frees the page's grid: its view goes first and comes back when
  // the page stays.
  delete FPageControl->widget(index);
  // Stays -1 when AcceptPage throws, so an exception and a refusal take the same way back below.
  int written = -1;
  QString failure;
  try {
    written = FSession->AcceptPage(index);
  } catch (const Exception& e) {
    failure = QStringLiteral("%1: %2").arg(FSession->PageFileName(index), e.Message());
  }
  if (written < 0) {
    // Same index as before, so tabs and session pages match again and the user stays on the page
    // that was not accepted.
    insertPageView(index);
    FPageControl->setCurrentIndex(index);
  }
  // Deleting the view already changed the current tab while the session still had the old page.
  // Only now do the indexes agree, so the active page is set again.
  FSession->SetActivePage(FPageControl->currentIndex());
  // Also after a failure: the captions written before it stay in the target.
  if (target && FOnAccepted && (written >= 0 || !failure.isEmpty())) FOnAccepted(*target);
  // Shown after the caller was told about the target, so its view is already up to date while the
  // message is open.
  if (!failure.isEmpty()) MessageDialog(failure, mtError, btn(mbOK));
  if (FPageControl->count() == 0) accept();
}

void TFmImportLng::ChkEvalClick() {
  const bool on = FChkEval->isChecked();
  // The session and the existing views are both told, so data and display follow the same setting.
  FSession->SetEvaluateRef(on);
  for (int i = 0; i < PageCount(); ++i) PageGrid(i)->SetEvaluateRef(on);
}

void TFmImportLng::BtnAdjustClick() {
  for (int i = 0; i < PageCount(); ++i) {
    PageGrid(i)->ColumnFit(0);
    PageGrid(i)->MakeEqualColumns();
  }
}

void TFmImportLng::PopMnuGridPopup(TLngGridView* AGrid, const QPoint& APos) {
  // Only the active page may open the menu, because "Delete Item" works on PageGrid(-1) and not on
  // the grid that was clicked.
  if (AGrid != PageGrid(-1)) return;
  const QModelIndex at = AGrid->indexAt(APos);
  // A right click on empty space or on a cell other than the current one opens nothing, so the
  // menu does not appear over a line the deletion might not concern.
  if (!at.isValid() || at != AGrid->currentIndex()) return;
  FPopMnuGrid->popup(AGrid->viewport()->mapToGlobal(APos));
}

void TFmImportLng::MitDeleteClick() {
  // The shortcut also works with no page left, hence the null test.
  if (TLngGridView* grid = PageGrid(-1)) grid->DeleteSelectedItems();
}
