// The structure tree and the favourites list as data (no widget involved).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../common/testhelpers.h"
#include "app/structuretree.h"

namespace {

// Each project is written to a real file in a temporary directory because the tree gets a
// project's groups by reading the file named in Tradux. The tests then build a TStructureTree from
// such records and a list of open file names, and compare either its flattened outline or the node
// pointers themselves.
class StructureTreeTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  // The bytes are written without text mode, so the line ends in a test's string reach the parser
  // unchanged. A failed open is recorded by EXPECT_TRUE but does not stop the helper, since
  // ASSERT_TRUE cannot be used in a function that returns a value.
  TProjectRec project(const QString& name, const QByteArray& text) {
    const QString file = QDir(Dir.path()).filePath(name + QStringLiteral(".tradux"));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    TProjectRec rec;
    rec.Tradux = file;
    rec.ProjName = name;
    return rec;
  }
  // "Text" per node in depth-first order, indented by two blanks per level.
  static QStringList outline(const TStructureTree& tree) {
    QStringList lines;
    for (const TTreeNode* node : tree.DepthFirst()) {
      int depth = 0;
      // A node without a parent is at depth 0, so a project gets no indent, its group two blanks
      // and a file in that group four.
      for (const TTreeNode* p = node->Parent; p; p = p->Parent) ++depth;
      lines.append(QString(depth * 2, QLatin1Char(' ')) + node->Text);
    }
    return lines;
  }
};

TEST_F(StructureTreeTest, TreeInfoIsReadAsPlainLines) {
  const TProjectRec rec = project(QStringLiteral("p"),
                                  "[Project]\r\nmain=Wrong\r\n[treeinfo]\r\n main = Program \r\n=NoName\r\n"
                                  "empty=\r\n; note\r\ndialogs=Program\n[Test]\r\nEXE=x\r\n[TreeInfo]\r\nlate=X\r\n");
  // Two entries are left: the section name matches in any case, blanks around key and value are
  // trimmed, and lines without a key or a value are dropped, as is the note. Neither main=Wrong
  // from [Project] nor late=X from the second [TreeInfo] gets in.
  EXPECT_EQ(ReadTreeInfoLines(rec.Tradux),
            (QList<QPair<QString, QString>>{{QStringLiteral("main"), QStringLiteral("Program")},
                                            {QStringLiteral("dialogs"), QStringLiteral("Program")}}));
  EXPECT_TRUE(ReadTreeInfoLines(QDir(Dir.path()).filePath(QStringLiteral("none.tradux"))).isEmpty());
}

TEST_F(StructureTreeTest, ProjectsSortedGroupsInLineOrderOtherLast) {
  // FProjects holds the projects from the last chosen to the first.
  const QList<TProjectRec> projects = {
      project(QStringLiteral("Zeta"), "[TreeInfo]\r\nz1=Texts\r\nz2=Program\r\nz3=Texts\r\n"),
      project(QStringLiteral("alpha"), "[Project]\r\nProjectName=alpha\r\n"),  // no [TreeInfo]
  };
  TStructureTree tree;
  tree.Build(projects, {QStringLiteral("Z3"), QStringLiteral("loose"), QStringLiteral("z1"), QStringLiteral("b")});
  // Sorting by character code would put "Zeta" before "alpha". z1 and z3 share one Texts group
  // although z2 stands between them, and the open "Z3" counts as placed under the project's
  // spelling. Unplaced files keep the order of the open list, so "loose" stays before "b".
  EXPECT_EQ(outline(tree), (QStringList{QStringLiteral("alpha"), QStringLiteral("Zeta"), QStringLiteral("  Texts"),
                                        QStringLiteral("    z1"), QStringLiteral("    z3"), QStringLiteral("  Program"),
                                        QStringLiteral("    z2"), QStringLiteral("Other"), QStringLiteral("  loose"),
                                        QStringLiteral("  b")}));
  // Tabs follow the tree; z2 is named but not open.
  EXPECT_EQ(tree.TreeOrder({QStringLiteral("Z3"), QStringLiteral("loose"), QStringLiteral("z1"), QStringLiteral("b")}),
            (QStringList{QStringLiteral("z1"), QStringLiteral("Z3"), QStringLiteral("loose"), QStringLiteral("b")}));

  // A second Build replaces the first tree; leftovers such as "loose" would otherwise still come
  // last.
  tree.Build(projects, {QStringLiteral("z1")});
  EXPECT_EQ(outline(tree).last(), QStringLiteral("    z2"));  // no "Other" without unplaced files
}

TEST_F(StructureTreeTest, FindAndAdjacentWalkTheTreeInDepthFirstOrder) {
  const QList<TProjectRec> projects = {
      project(QStringLiteral("B"), "[TreeInfo]\r\nshared=G\r\nb1=G\r\n"),
      project(QStringLiteral("A"), "[TreeInfo]\r\na1=G1\r\na2=G2\r\nshared=G2\r\n"),
  };
  TStructureTree tree;
  tree.Build(projects, {QStringLiteral("a1"), QStringLiteral("x")});
  const std::vector<TTreeNode*> nodes = tree.DepthFirst();
  // A, G1, a1, G2, a2, shared, B, G, shared, b1, Other, x
  ASSERT_EQ(nodes.size(), 12u);
  TTreeNode* b1 = nodes[9];
  ASSERT_EQ(b1->Text, QStringLiteral("b1"));

  // "shared" exists at index 5 under A and index 8 under B. With no parent and no starting node,
  // the first in depth-first order wins.
  EXPECT_EQ(tree.FindTreeNode(nullptr, QStringLiteral("SHARED")), nodes[5]);
  EXPECT_EQ(tree.FindTreeNode(nullptr, QStringLiteral("shared"), b1), nodes[8]);  // own project first
  EXPECT_EQ(tree.FindTreeNode(nullptr, QStringLiteral("a2"), b1), nodes[4]);      // wraps round
  EXPECT_EQ(tree.FindTreeNode(nodes[6], QStringLiteral("a1")), nullptr);          // only below the parent
  EXPECT_EQ(tree.FindTreeNode(nullptr, QStringLiteral("nothing"), b1), nullptr);

  // From and To are indexes into nodes. Only files are landed on: 5 forward passes B (6) and G (7)
  // to reach 8. Unlike the search, stepping does not wrap, so both ends give none, while a project
  // may be the starting point.
  const struct {
    int From;
    bool Forward;
    int To;  // -1: none
  } steps[] = {{2, true, 4}, {5, true, 8}, {9, true, 11}, {11, true, -1}, {8, false, 5}, {2, false, -1}, {0, true, 2}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(s.From) + (s.Forward ? " next" : " previous"));
    EXPECT_EQ(tree.AdjacentFileNode(nodes[size_t(s.From)], s.Forward), s.To < 0 ? nullptr : nodes[size_t(s.To)]);
  }

  // nodes[8] is compared after the removal, so taking out one node must leave the others at their
  // addresses.
  tree.RemoveNode(nodes[5]);
  EXPECT_EQ(tree.FindTreeNode(nullptr, QStringLiteral("shared")), nodes[8]);
}

TEST(FavoritesTest, NewestOnTopTenAtMostCaseInsensitive) {
  TFavorites favorites;
  // The eleventh add also returns true: a full list drops its oldest entry instead of refusing the
  // new one.
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(favorites.AddFavorite(QStringLiteral("f%1").arg(i)));
  ASSERT_EQ(favorites.Items().size(), 10);
  EXPECT_EQ(favorites.Items().first(), QStringLiteral("f10"));
  EXPECT_EQ(favorites.Items().last(), QStringLiteral("f1"));  // f0 pushed out
  EXPECT_FALSE(favorites.IsFavorite(QStringLiteral("f0")));

  EXPECT_FALSE(favorites.AddFavorite(QStringLiteral("F5")));  // present: stays where it is
  // The list runs f10, f9, f8, f7, f6, f5, which puts f5 at index 5; moving it to the top would
  // have given 0.
  EXPECT_EQ(favorites.IndexOf(QStringLiteral("f5")), 5);
  EXPECT_TRUE(favorites.DeleteFavorite(QStringLiteral("F10")));
  EXPECT_FALSE(favorites.DeleteFavorite(QStringLiteral("f10")));
  EXPECT_EQ(favorites.Items().first(), QStringLiteral("f9"));
}

}  // namespace
