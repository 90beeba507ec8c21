/*
 * Builds the structure tree from the project files and answers searches and walks on it; the
 * favourites list is a separate piece of plain data. Build replaces the whole tree, and FRoots
 * owns the nodes through nested unique_ptrs. The walks work on the flat list from DepthFirst,
 * which is made anew for each call. The raw node pointers handed out are good until the node is
 * removed or the tree is cleared or rebuilt. Names are matched without regard to case.
 */
#include "app/structuretree.h"

#include <QCollator>
#include <QFile>
#include <algorithm>

QList<QPair<QString, QString>> ReadTreeInfoLines(const QString& AProjectFile) {
  QList<QPair<QString, QString>> lines;
  QFile file(AProjectFile);
  if (!file.open(QIODevice::ReadOnly)) return lines;
  const QStringList text = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  bool inSection = false;
  for (const QString& raw : text) {
    QString line = raw;
    // Without this, the section line of a file with CR LF line ends would not compare equal to the
    // section name.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!inSection) {
      inSection = line.compare(QLatin1String("[TreeInfo]"), Qt::CaseInsensitive) == 0;
      continue;
    }
    // Ends the reading for good, so a second section of the same name is ignored.
    if (line.startsWith(QLatin1Char('['))) break;
    // The first equals sign divides the line: "a=b=c" gives the name "a" and the group "b=c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString name = line.left(eq).trimmed();
    const QString group = line.mid(eq + 1).trimmed();
    if (!name.isEmpty() && !group.isEmpty()) lines.append({name, group});
  }
  return lines;
}

// Appends a node to its parent, or to the roots when AParent is null. The nodes live on the heap,
// so Parent and the returned pointer stay good when the vector grows.
TTreeNode* TStructureTree::addNode(TTreeNode* AParent, const QString& AText, TTreeNodeKind AKind) {
  auto node = std::make_unique<TTreeNode>();
  node->Text = AText;
  node->Kind = AKind;
  node->Parent = AParent;
  auto& list = AParent ? AParent->Children : FRoots;
  list.push_back(std::move(node));
  // Read from the list, since the local pointer is empty after the move.
  return list.back().get();
}

void TStructureTree::Build(const QList<TProjectRec>& AProjects, const QStringList& AFileList) {
  FRoots.clear();
  QStringList unplaced = AFileList;
  for (auto p = AProjects.crbegin(); p != AProjects.crend(); ++p) {
    TTreeNode* project = addNode(nullptr, p->ProjName, nkProject);
    // A file node is added for each line, whether or not that file is open; AFileList only decides
    // what remains for "Other".
    for (const auto& [file, groupName] : ReadTreeInfoLines(p->Tradux)) {
      TTreeNode* group = nullptr;
      // Looks for the group before creating it, so lines of one group need not stand together:
      // a=G1, b=G2, c=g1 give G1 with a and c, and G2 with b.
      for (const auto& child : project->Children)
        if (child->Text.compare(groupName, Qt::CaseInsensitive) == 0) group = child.get();
      if (!group) group = addNode(project, groupName, nkGroup);
      addNode(group, file, nkFile);
      // The name is captured by an initialiser because C++17 does not let a lambda capture a
      // structured binding directly.
      unplaced.removeIf([&name = file](const QString& s) { return s.compare(name, Qt::CaseInsensitive) == 0; });
    }
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Sorting moves the owning pointers and not the nodes, so the Parent pointers hold. Projects of
  // equal name keep their order. "Other" is added afterwards and therefore stays last.
  std::stable_sort(FRoots.begin(), FRoots.end(),
                   [&collator](const auto& a, const auto& b) { return collator.compare(a->Text, b->Text) < 0; });
  if (unplaced.isEmpty()) return;
  TTreeNode* other = addNode(nullptr, QStringLiteral("Other"), nkOther);
  for (const QString& file : unplaced) addNode(other, file, nkFile);
}

namespace {
void collect(const std::vector<std::unique_ptr<TTreeNode>>& nodes, std::vector<TTreeNode*>& out) {
  for (const auto& node : nodes) {
    out.push_back(node.get());
    collect(node->Children, out);
  }
}
// A node does not count as below itself, since the walk starts at its parent.
bool isBelow(const TTreeNode* node, const TTreeNode* ancestor) {
  for (const TTreeNode* n = node->Parent; n; n = n->Parent)
    if (n == ancestor) return true;
  return false;
}
}  // namespace

std::vector<TTreeNode*> TStructureTree::DepthFirst() const {
  std::vector<TTreeNode*> nodes;
  collect(FRoots, nodes);
  return nodes;
}

TTreeNode* TStructureTree::FindTreeNode(const TTreeNode* AParent, const QString& AText,
                                        const TTreeNode* ASelected) const {
  const std::vector<TTreeNode*> nodes = DepthFirst();
  auto matches = [&AText](const TTreeNode* n) { return n->Text.compare(AText, Qt::CaseInsensitive) == 0; };
  if (AParent) {
    for (TTreeNode* node : nodes)
      if (isBelow(node, AParent) && matches(node)) return node;
    return nullptr;
  }
  // Climbs from the selected node to its project; top stays null without a selection.
  const TTreeNode* top = ASelected;
  while (top && top->Parent) top = top->Parent;
  // Start just after the selected file's top-level node so that its own
  // project is searched first, then wrap round to the beginning.
  const auto start = top ? std::find(nodes.begin(), nodes.end(), top) : nodes.end();
  const size_t first = start == nodes.end() ? 0 : size_t(start - nodes.begin()) + 1;
  // The remainder wraps the walk round. With the nodes P1, a, P2, b and b selected, top is P2 at
  // index 2 and the search visits b, P1, a. P2 itself is passed over here and tried last, after
  // the loop.
  for (size_t i = 0; i < nodes.size(); ++i) {
    TTreeNode* node = nodes[(first + i) % nodes.size()];
    if (node != top && matches(node)) return node;
  }
  return top && matches(top) ? const_cast<TTreeNode*>(top) : nullptr;
}

// ANode may also be a project or group: the walk steps over nodes that are not files. In P, G, a,
// H, b the node after a is b, and the one after P is a.
TTreeNode* TStructureTree::AdjacentFileNode(const TTreeNode* ANode, bool AForward) const {
  const std::vector<TTreeNode*> nodes = DepthFirst();
  const auto at = std::find(nodes.begin(), nodes.end(), ANode);
  if (at == nodes.end()) return nullptr;
  const int step = AForward ? 1 : -1;
  // The index is signed so that stepping back from 0 gives -1 and ends the loop.
  for (long i = long(at - nodes.begin()) + step; i >= 0 && i < long(nodes.size()); i += step)
    if (nodes[size_t(i)]->Kind == nkFile) return nodes[size_t(i)];
  return nullptr;
}

// Erasing the owning pointer destroys the node with its children, so ANode must not be used
// afterwards. Its siblings keep their order.
void TStructureTree::RemoveNode(TTreeNode* ANode) {
  auto& list = ANode->Parent ? ANode->Parent->Children : FRoots;
  list.erase(std::remove_if(list.begin(), list.end(), [ANode](const auto& n) { return n.get() == ANode; }), list.end());
}

QStringList TStructureTree::TreeOrder(const QStringList& AFileList) const {
  QStringList order = AFileList;
  int k = 0;
  for (const TTreeNode* node : DepthFirst())
    for (int i = k; i < order.size(); ++i)
      if (order.at(i).compare(node->Text, Qt::CaseInsensitive) == 0) {
        order.move(i, k++);
        break;
      }
  return order;
}

bool TFavorites::AddFavorite(const QString& AName) {
  if (AName.isEmpty() || IsFavorite(AName)) return false;
  FItems.prepend(AName);
  while (FItems.size() > MaxCount) FItems.removeLast();
  return true;
}

bool TFavorites::DeleteFavorite(const QString& AName) {
  const int index = IndexOf(AName);
  if (index < 0) return false;
  FItems.removeAt(index);
  return true;
}

// The position is also the row in the main window's favourites view; -1 means not listed.
int TFavorites::IndexOf(const QString& AName) const {
  for (int i = 0; i < FItems.size(); ++i)
    if (FItems.at(i).compare(AName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
