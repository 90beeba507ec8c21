// The side views of the main window: structure tree, sorted list and
// favourites list, and how they follow the active page.
#include <QAction>
#include <QCollator>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "icons/iconset.h"

namespace {
QIcon folderIcon(bool AOpen) { return KorvexIcon(AOpen ? QStringLiteral("folder-open") : QStringLiteral("folder")); }
QIcon fileIcon() { return KorvexIcon(QStringLiteral("language-file")); }

// An entry of the sorted list, in text order without regard to case (alpha,
// Beta, gamma), as the tree sorts its projects.
class TSortedListItem : public QListWidgetItem {
public:
  using QListWidgetItem::QListWidgetItem;
  // The sorted list orders its entries through this operator. The collator is set up at the first
  // comparison and shared by all later ones.
  bool operator<(const QListWidgetItem& AOther) const override {
    static const QCollator collator = []() {
      QCollator c;
      c.setCaseSensitivity(Qt::CaseInsensitive);
      return c;
    }();
    return collator.compare(text(), AOther.text()) < 0;
  }
};
}  // namespace

// Builds the three views and nests them: tree and sorted list as tabs, favourites below, all in
// one splitter that is shown or hidden as FLeftPanel. The views are created without a parent; the
// tab widget and the splitter take them over. Each view's selection signal leads to a handler that
// activates the page of the selected name.
void TMainForm::createSideViews() {
  FTVFiles = new QTreeWidget;
  FTVFiles->setObjectName(QStringLiteral("TVFiles"));
  FTVFiles->setHeaderHidden(true);
  FTVFiles->setIndentation(19);
  FTVFiles->setRootIsDecorated(false);
  FTVFiles->setItemsExpandable(true);
  FTVFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FLVFiles = new QListWidget;
  FLVFiles->setObjectName(QStringLiteral("LVFiles"));
  FLVFiles->setSortingEnabled(true);
  FLVFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FLVHistory = new QTreeWidget;
  FLVHistory->setObjectName(QStringLiteral("LVHistory"));
  FLVHistory->setHeaderLabels({QStringLiteral("Favorites List")});
  FLVHistory->setRootIsDecorated(false);
  FLVHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{FTVFiles, FLVFiles, FLVHistory}) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // One menu serves all three views. The position arrives in viewport coordinates, so it is
    // mapped through the viewport and not through the view, whose header would shift it.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& APos) { FActions.PopTreeList->popup(view->viewport()->mapToGlobal(APos)); });
  }
  FLeftPages = new QTabWidget;
  FLeftPages->setObjectName(QStringLiteral("LeftPages"));
  FLeftPages->addTab(FTVFiles, QStringLiteral("Structure Tree"));
  FLeftPages->addTab(FLVFiles, QStringLiteral("Sorted List"));
  // Both titles whole: the panel is never narrower than its tab row.
  FLeftPages->setElideMode(Qt::ElideNone);
  FLeftPages->setUsesScrollButtons(false);
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(FLeftPages);
  split->addWidget(FLVHistory);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  FLeftPanel = split;
  FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));

  connect(FTVFiles, &QTreeWidget::itemSelectionChanged, this, &TMainForm::TVFilesChange);
  connect(FTVFiles, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* AItem) {
    if (FUpdateCnt <= 0) AItem->setIcon(0, folderIcon(true));
  });
  connect(FTVFiles, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* AItem) {
    if (FUpdateCnt <= 0) AItem->setIcon(0, folderIcon(false));
  });
  connect(FLVFiles, &QListWidget::currentItemChanged, this, &TMainForm::LVFilesChange);
  connect(FLVHistory, &QTreeWidget::itemSelectionChanged, this, &TMainForm::LVHistoryChange);
  connect(FLeftPages, &QTabWidget::currentChanged, this, [this]() { UpdateActionStates(); });
}

// The list sorts the entry in by its text, so its row is not a page index: everything that goes
// from an entry to a page or back compares names.
void TMainForm::addSortedListEntry(const QString& AName) {
  auto* item = new TSortedListItem(AName);
  item->setIcon(fileIcon());
  FLVFiles->addItem(item);
}

// Carries a file's new short name into the file list, the sorted list and the tree without
// rebuilding them. FFileList runs parallel to the tabs, so the tab's index finds the entry. AOld
// is needed because the views know the file by its former text only.
void TMainForm::FileShortNameChanged(TTabLanguage* ATab, const QString& AOld) {
  const int index = FPageControl->indexOf(ATab);
  if (index < 0 || index >= FFileList.size()) return;
  const QString name = FFileList[index] = ATab->FileShort();
  ++FUpdateCnt;
  for (int i = 0; i < FLVFiles->count(); ++i)
    if (FLVFiles->item(i)->text().compare(AOld, Qt::CaseInsensitive) == 0) {
      // The new text can move the entry within the sorted list, which would upset a loop by row;
      // it ends at this first match. The tree below may hold several nodes of one file and renames
      // them all.
      FLVFiles->item(i)->setText(name);
      break;
    }
  // The file nodes of the old name stood for this file: they keep their place.
  for (TTreeNode* node : FTree.DepthFirst())
    if (node->Kind == nkFile && node->Text.compare(AOld, Qt::CaseInsensitive) == 0) {
      node->Text = name;
      if (QTreeWidgetItem* item = FTreeItems.value(node)) item->setText(0, name);
    }
  --FUpdateCnt;
  showAttentionCounts();
  SyncFileSelection();
}

// Raising FUpdateCnt keeps the selection changes of the emptied and refilled tree from switching
// pages. The pages are reordered last, because their order is read from the new tree.
void TMainForm::BuildStructureTree() {
  ++FUpdateCnt;
  FTree.Build(FProjects, FFileList);
  showTreeNodes();
  --FUpdateCnt;
  reorderPagesToTree();
}

// Each item stores a plain pointer to its node, and FTreeItems maps the node back to its item.
// Both hold only as long as the nodes do, so this has to follow every rebuild of FTree before
// anything looks up an item.
void TMainForm::showTreeNodes() {
  FTVFiles->clear();
  FTreeItems.clear();
  std::function<void(const TTreeNode*, QTreeWidgetItem*)> add = [&](const TTreeNode* ANode, QTreeWidgetItem* AParent) {
    auto* item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(FTVFiles);
    item->setText(0, ANode->Text);
    item->setIcon(0, ANode->Kind == nkFile ? fileIcon() : folderIcon(true));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(ANode)));
    FTreeItems.insert(ANode, item);
    for (const auto& child : ANode->Children) add(child.get(), item);
  };
  for (const auto& root : FTree.Roots()) add(root.get(), nullptr);
  FTVFiles->expandAll();
  showAttentionCounts();
}

// Brings the file list and the tabs into tree order with the same moves in both, so that one index
// keeps meaning the same file. After step k the first k + 1 places are final. From a, b, c to the
// order c, a, b: step 0 moves c from 2 to 0, which leaves a and b in place already, and the other
// steps do nothing.
void TMainForm::reorderPagesToTree() {
  const QStringList order = FTree.TreeOrder(FFileList);
  for (int k = 0; k < order.size(); ++k) {
    const int from = int(FFileList.indexOf(order.at(k)));
    if (from == k) continue;
    FFileList.move(from, k);
    FPageControl->tabBar()->moveTab(from, k);
  }
}

namespace {
const TTreeNode* nodeOf(const QTreeWidgetItem* AItem) {
  return AItem ? static_cast<const TTreeNode*>(AItem->data(0, Qt::UserRole).value<const void*>()) : nullptr;
}
}  // namespace

// The selected node goes along as a third argument for the tree's own search. The result is
// nullptr when no node is found, since the map then gives its default value.
QTreeWidgetItem* TMainForm::FindTreeNode(QTreeWidgetItem* AParent, const QString& AText) const {
  const QList<QTreeWidgetItem*> selected = FTVFiles->selectedItems();
  const TTreeNode* found =
      FTree.FindTreeNode(nodeOf(AParent), AText, selected.isEmpty() ? nullptr : nodeOf(selected.first()));
  return FTreeItems.value(found);
}

// Without ANode the step starts at the selected node; with nothing selected there is no neighbour.
QTreeWidgetItem* TMainForm::AdjacentFileNode(QTreeWidgetItem* ANode, bool AForward) const {
  if (!ANode) {
    const QList<QTreeWidgetItem*> selected = FTVFiles->selectedItems();
    if (selected.isEmpty()) return nullptr;
    ANode = selected.first();
  }
  return FTreeItems.value(FTree.AdjacentFileNode(nodeOf(ANode), AForward));
}

// Makes the three views show the active page's file. A page that has no entry in FFileList yet
// yields an empty name: the favourites selection is cleared and the other two views stay as they
// are.
void TMainForm::SyncFileSelection() {
  if (FUpdateCnt > 0) return;
  ++FUpdateCnt;  // the views' own selection events must not switch pages now
  const int page = ActivePage();
  const QString name = page >= 0 && page < FFileList.size() ? FFileList.at(page) : QString();
  if (!name.isEmpty()) {
    for (int i = 0; i < FLVFiles->count(); ++i) {
      QListWidgetItem* item = FLVFiles->item(i);
      if (item->text().compare(name, Qt::CaseInsensitive) != 0 || item->isSelected()) continue;
      FLVFiles->setCurrentItem(item);
      FLVFiles->scrollToItem(item);
    }
  }
  const int favorite = name.isEmpty() ? -1 : FFavorites.IndexOf(name);
  if (favorite >= 0) {
    FLVHistory->setCurrentItem(FLVHistory->topLevelItem(favorite));
    FLVHistory->scrollToItem(FLVHistory->topLevelItem(favorite));
  } else {
    FLVHistory->clearSelection();
  }
  if (!name.isEmpty()) {
    const QList<QTreeWidgetItem*> selected = FTVFiles->selectedItems();
    // A file can stand at several places in the tree. When the selected node already bears the
    // name it is left alone, so the selection does not jump to another node of the same file.
    if (selected.isEmpty() || selected.first()->text(0).compare(name, Qt::CaseInsensitive) != 0) {
      // A file the tree does not place (opened later) leaves no other file's node selected.
      QTreeWidgetItem* node = FindTreeNode(nullptr, name);
      if (!node) FTVFiles->clearSelection();
      FTVFiles->setCurrentItem(node);
    }
  }
  --FUpdateCnt;
  UpdateActionStates();
}

void TMainForm::TVFilesChange() {
  if (FUpdateCnt > 0) return;
  const QList<QTreeWidgetItem*> selected = FTVFiles->selectedItems();
  if (!selected.isEmpty()) ActivatePage(IndexOfFile(selected.first()->text(0)));
}

void TMainForm::LVFilesChange(QListWidgetItem* AItem) {
  if (FUpdateCnt <= 0 && AItem) ActivatePage(IndexOfFile(AItem->text()));
}

void TMainForm::LVHistoryChange() {
  const QList<QTreeWidgetItem*> selected = FLVHistory->selectedItems();
  if (FUpdateCnt <= 0 && !selected.isEmpty()) ActivatePage(IndexOfFile(selected.first()->text(0)));
}

// Row i of the view has to stand for entry i of FFavorites, because other methods use IndexOf as a
// row. A new name goes to the top, and rows beyond MaxCount are dropped from the bottom.
void TMainForm::AddFavorite(const QString& AName) {
  if (!FFavorites.AddFavorite(AName)) return;
  ++FUpdateCnt;
  auto* item = new QTreeWidgetItem({AName});
  item->setIcon(0, fileIcon());
  FLVHistory->insertTopLevelItem(0, item);
  while (FLVHistory->topLevelItemCount() > TFavorites::MaxCount)
    delete FLVHistory->takeTopLevelItem(FLVHistory->topLevelItemCount() - 1);
  --FUpdateCnt;
  UpdateActionStates();
}

void TMainForm::DeleteFavorite(const QString& AName) {
  // The row is looked up before the name leaves FFavorites, as it could not be found afterwards.
  // Taking an item out of the view hands it to the caller, who deletes it.
  const int index = FFavorites.IndexOf(AName);
  if (index < 0) return;
  FFavorites.DeleteFavorite(AName);
  delete FLVHistory->takeTopLevelItem(index);
  UpdateActionStates();
}

bool TMainForm::treeShowing() const {
  return FActions.ActToolsToggleTree->isChecked() && FLeftPages->currentWidget() == FTVFiles;
}

// While the tree shows, only the sign of AStep counts: selecting the neighbouring file node
// activates its page through TVFilesChange. At the last node nothing happens, even if more pages
// follow. Otherwise the step goes by page index.
void TMainForm::ActPagePrevNextExecute(int AStep) {
  if (treeShowing()) {
    if (QTreeWidgetItem* node = AdjacentFileNode(nullptr, AStep > 0)) FTVFiles->setCurrentItem(node);
    return;
  }
  ActivatePage(ActivePage() + AStep);
}

void TMainForm::ActToolsToggleTreeExecute(bool AChecked) {
  FLeftPanel->setVisible(AChecked);
  UpdateActionStates();
}

// Collects what the commands depend on into one state and applies it in a single call, so it must
// run after any change of page, selection, favourites or visible side view.
void TMainForm::UpdateActionStates() {
  TActionState s;
  const int page = ActivePage();
  s.Grid = page >= 0;
  s.MasterMode = FMasterMode;
  s.InternalMode = FInternalMode;
  s.IsFavorite = s.Grid && page < FFileList.size() && FFavorites.IsFavorite(FFileList.at(page));
  s.FavoritesFocused = FLVHistory->hasFocus();
  s.SpreadsheetRegistered = FSpreadsheet;
  if (treeShowing()) {
    s.PrevExists = AdjacentFileNode(nullptr, false) != nullptr;
    s.NextExists = AdjacentFileNode(nullptr, true) != nullptr;
  } else {
    // Of three pages, page 0 has only a next one and page 2 only a previous one. With no page
    // open, page is negative and both are false.
    s.PrevExists = page > 0;
    s.NextExists = page >= 0 && page < PageCount() - 1;
  }
  fillGridState(s);
  ::UpdateActionStates(FActions, s);
}
