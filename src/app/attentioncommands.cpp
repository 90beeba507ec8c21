// The work left in the open files: "Confirm and go on" and its way back, the
// counts of the cells that need attention beside the files in the side views,
// and the one row filter of all tabs, kept for the next run.

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QLocale>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "grid/attention.h"
#include "grid/view/lnggridview.h"
#include "support/settings.h"

namespace {

constexpr int kAttentionRole = TMainForm::AttentionCountRole;

// The tab's property that holds its count once counted.
constexpr const char* kAttentionProperty = "attentionCount";

// The main window's property set once the files of the start show their languages.
constexpr const char* kFilterReadyProperty = "rowFilterReady";

const QString kRowFilterKey = QStringLiteral("RowFilter");
// The settings' names of the row filters, in the order of TRowFilterKind.
const QStringList kRowFilterNames = {QStringLiteral("all"), QStringLiteral("attention"), QStringLiteral("findings")};

TRowFilterKind storedRowFilter() {
  const qsizetype index = kRowFilterNames.indexOf(ReadAppStringDef(QString(), kRowFilterKey, kRowFilterNames[0]));
  return index < 0 ? rfAll : TRowFilterKind(index);
}

// Paints an entry's text followed by its count, "main (3)"; the entry's text
// itself stays the file's short name, by which the views find it.
class TCountDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override {
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    const QVariant count = AIndex.data(kAttentionRole);
    if (count.isValid()) AOption->text += QStringLiteral(" (%1)").arg(QLocale().toString(count.toInt()));
  }
};

QString allDoneText(int AFiles) {
  return AFiles == 1 ? QStringLiteral("All shown languages are confirmed in 1 file")
                     : QStringLiteral("All shown languages are confirmed in %1 files").arg(AFiles);
}

}  // namespace

void TMainForm::connectAttentionCommands() {
  TMainActions& A = FActions;
  connect(A.ActEditConfirmNext, &QAction::triggered, this, &TMainForm::ActEditConfirmNextExecute);
  connect(A.ActEditPrevToDo, &QAction::triggered, this, &TMainForm::ActEditPrevToDoExecute);
  A.Built += {A.ActEditConfirmNext, A.ActEditPrevToDo};
  FTVFiles->setItemDelegate(new TCountDelegate(FTVFiles));
  FLVFiles->setItemDelegate(new TCountDelegate(FLVFiles));
  // The files of the start take the filter once their languages are shown:
  // before that it would leave no row for the first column to be fitted to.
  connect(this, &TMainForm::startupFinished, this, [this]() {
    setProperty(kFilterReadyProperty, true);
    const TRowFilterKind kind = storedRowFilter();
    for (int i = 0; i < PageCount(); ++i) GetTab(i)->SetRowFilter(kind);
  });
}

void TMainForm::watchAttention(TTabLanguage* ATab) {
  // The grid says when its counts may have changed: 300 ms after the last
  // change of its file or its shown languages. Only this file is counted again.
  connect(ATab->GridView(), &TLngGridView::unconfirmedCountsChanged, this,
          [this, ATab]() { updateAttentionCount(ATab); });
  connect(ATab->RowFilterBox(), &QComboBox::activated, this, [this](int AIndex) { SetRowFilterAll(AIndex); });
  // "All ... are confirmed" holds until the translator moves on.
  connect(ATab->GridView(), &TLngGridView::currentCellChanging, statusBar(), [this]() { statusBar()->clearMessage(); });
  // A closed file leaves the sums of its project and group; the tab's members are gone by now.
  connect(ATab, &QObject::destroyed, this,
          [this]() { QTimer::singleShot(0, this, [this]() { showAttentionCounts(); }); });
  // A file opened later takes it once the command that opens it is done.
  if (property(kFilterReadyProperty).toBool())
    QTimer::singleShot(0, ATab, [ATab]() { ATab->SetRowFilter(storedRowFilter()); });
}

void TMainForm::SetRowFilterAll(int AKind) {
  const TRowFilterKind kind = AKind >= rfAll && AKind <= rfFindings ? TRowFilterKind(AKind) : rfAll;
  for (int i = 0; i < PageCount(); ++i)
    if (GetTab(i)->RowFilter() != kind) GetTab(i)->SetRowFilter(kind);
  WriteAppString(QString(), kRowFilterKey, kRowFilterNames[kind]);
}

int TMainForm::AttentionCount(const TTabLanguage* ATab) const {
  const QVariant count = ATab ? ATab->property(kAttentionProperty) : QVariant();
  return count.isValid() ? count.toInt() : -1;
}

void TMainForm::updateAttentionCount(TTabLanguage* ATab) {
  const int count = CountNeedsAttention(ATab->Grid());
  if (AttentionCount(ATab) == count) return;
  ATab->setProperty(kAttentionProperty, count);
  showAttentionCounts();
}

void TMainForm::showAttentionCounts() {
  auto countOf = [this](const QString& AName) {
    const int page = IndexOfFile(AName);
    return page >= 0 ? AttentionCount(GetTab(page)) : -1;
  };
  for (int i = 0; i < FLVFiles->count(); ++i) {
    QListWidgetItem* item = FLVFiles->item(i);
    const int count = countOf(item->text());
    item->setData(kAttentionRole, count >= 0 ? QVariant(count) : QVariant());
  }
  // A project or group node shows the sum of its counted files.
  std::function<int(QTreeWidgetItem*)> show = [&](QTreeWidgetItem* AItem) {
    int count = -1;
    if (AItem->childCount() == 0) {
      count = countOf(AItem->text(0));
    } else {
      for (int i = 0; i < AItem->childCount(); ++i) {
        const int child = show(AItem->child(i));
        if (child >= 0) count = std::max(count, 0) + child;
      }
    }
    AItem->setData(0, kAttentionRole, count >= 0 ? QVariant(count) : QVariant());
    return count;
  };
  for (int i = 0; i < FTVFiles->topLevelItemCount(); ++i) show(FTVFiles->topLevelItem(i));
}

void TMainForm::ActEditConfirmNextExecute() { goToAttention(true); }

void TMainForm::ActEditPrevToDoExecute() { goToAttention(false); }

void TMainForm::goToAttention(bool AForward) {
  TTabLanguage* tab = GetTab();
  if (!tab) return;
  TLngGridView* view = tab->GridView();
  if (AForward && !tab->ReadOnly())
    view->ConfirmCurrentCell();
  else
    view->CommitEditor();
  // The open files in the structure tree's order; files it does not place follow.
  std::vector<const TStringGridLng*> grids;
  QList<int> pages;
  int start = -1;
  for (const QString& name : FTree.TreeOrder(FFileList)) {
    const int page = IndexOfFile(name);
    if (page < 0 || pages.contains(page)) continue;
    if (page == ActivePage()) start = int(pages.size());
    pages.append(page);
    grids.push_back(&GetTab(page)->Grid());
  }
  if (start < 0) return;
  const TStringGridLng& grid = tab->Grid();
  const TAttentionHit hit = FindNeedsAttention(grids, start, grid.Col(), grid.Row(), AForward);
  if (!hit.Found()) {
    statusBar()->showMessage(allDoneText(int(grids.size())));
    return;
  }
  if (hit.File == start && hit.Col == grid.Col() && hit.Row == grid.Row()) {
    statusBar()->showMessage(QStringLiteral("This is the last cell that needs attention in the shown languages"));
    return;
  }
  statusBar()->clearMessage();
  ActivatePage(pages[hit.File]);
  TLngGridView* target = GetGrid();
  target->SetCurrentCell(hit.Col, hit.Row);
  target->scrollTo(target->currentIndex());
  // A cell that lands outside the middle half of the view comes into the
  // middle, as a located cell does; a short step within it leaves the view still.
  const QRect cell = target->visualRect(target->currentIndex());
  const int height = target->viewport()->height();
  if (cell.top() < height / 4 || cell.bottom() > height * 3 / 4) target->LocateCell(hit.Col, hit.Row);
  target->setFocus();
}
