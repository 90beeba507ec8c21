#pragma once
// The structure tree of the open files as data: project nodes, the groups of
// their [TreeInfo] sections, file nodes and "Other" for files no project
// places; the tab order it gives and the walks over it. The main window shows
// it in its tree view; nothing here needs a widget.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/projectchoice.h"

enum TTreeNodeKind : std::uint8_t { nkProject, nkGroup, nkFile, nkOther };

struct TTreeNode {
  QString Text;
  TTreeNodeKind Kind = nkFile;
  TTreeNode* Parent = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> Children;
};

// Lines "short name = group" of the [TreeInfo] section, read as plain text:
// the section starts after the first line equal to "[TreeInfo]" (any case) and
// ends before the next line beginning with "["; lines whose name or value is
// empty after trimming are left out. A missing file gives none.
QList<QPair<QString, QString>> ReadTreeInfoLines(const QString& AProjectFile);

class TStructureTree {
public:
  // Rebuilds the tree: one node per project (AProjects walked from the last to
  // the first, as the main window keeps them), its groups and files in line
  // order, top-level nodes sorted in the user's locale order, then "Other" with
  // the files of AFileList that no project places (left out when empty).
  void Build(const QList<TProjectRec>& AProjects, const QStringList& AFileList);
  void Clear() { FRoots.clear(); }

  const std::vector<std::unique_ptr<TTreeNode>>& Roots() const { return FRoots; }
  // Every node in depth-first (pre-)order.
  std::vector<TTreeNode*> DepthFirst() const;

  // The first node whose text equals AText (without regard to case). With
  // AParent, among its descendants. Without, starting at the first child of
  // the top-level ancestor of ASelected and going on to the end of the tree,
  // then from the start (the whole tree when nothing is selected).
  TTreeNode* FindTreeNode(const TTreeNode* AParent, const QString& AText, const TTreeNode* ASelected = nullptr) const;
  // The previous or next file node in depth-first order; nullptr at either end
  // or for a node that is not in the tree.
  TTreeNode* AdjacentFileNode(const TTreeNode* ANode, bool AForward) const;
  // Removes ANode and its descendants.
  void RemoveNode(TTreeNode* ANode);

  // AFileList reordered to the tree: for every node in depth-first order whose
  // text is an entry at an index not below k, that entry moves to index k and
  // k counts up. Entries the tree does not name keep their relative order after.
  QStringList TreeOrder(const QStringList& AFileList) const;

private:
  TTreeNode* addNode(TTreeNode* AParent, const QString& AText, TTreeNodeKind AKind);
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
};

// The favourites list: at most 10 short names, newest on top, held in memory.
class TFavorites {
public:
  static constexpr int MaxCount = 10;
  // Puts AName on top unless an entry with that text exists (without regard to
  // case); the bottom entries beyond MaxCount fall out. True when added.
  bool AddFavorite(const QString& AName);
  bool DeleteFavorite(const QString& AName);
  bool IsFavorite(const QString& AName) const { return IndexOf(AName) >= 0; }
  int IndexOf(const QString& AName) const;
  const QStringList& Items() const { return FItems; }

private:
  QStringList FItems;
};
