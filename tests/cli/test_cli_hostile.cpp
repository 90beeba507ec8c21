// korvex-lng on files shaped to hurt: reference chains of tens of thousands
// of links. Run as a process, so that a stack overflow shows as a crash.

#include "clitest.h"
#include "../common/testhelpers.h"

namespace {

using HostileCliTest = DemoFolderTest;

// Items APrefix.Item0 .. Item(ACount-1), each ENU caption "!$!Ref!" the next
// item, the last one ALast; every item has a DEU caption "x".
QByteArray chainFile(const QString& AUnit, const QString& APrefix, int ACount, const QString& ALast) {
  QStringList items;
  for (int i = 0; i < ACount; ++i) {
    // With ACount 3, Item0 refers to Item1, Item1 to Item2, and Item2 takes ALast. ALast thus
    // decides whether the chain ends in a text, goes on in another unit or closes into a cycle.
    const QString enu = i + 1 < ACount ? QStringLiteral("!$!Ref!%1.Item%2").arg(APrefix).arg(i + 1) : ALast;
    // Each arg call fills the lowest marker left, so APrefix must not contain a percent sign
    // followed by a digit.
    items.append(QStringLiteral("<Item Name=\"%1.Item%2\"><Values><Val Lng=\"DEU\" Cap=\"x\"/>"
                                "<Val Lng=\"ENU\" Cap=\"%3\"/></Values></Item>")
                     .arg(APrefix)
                     .arg(i)
                     .arg(enu));
  }
  return LngText(items, AUnit);
}

// C.Item0 needs 19999 links to the end of its own file, one into the general unit and 19999 more
// there before it reaches a text.
TEST_F(HostileCliTest, StatsAndCheckFollowLongChainsIntoTheGeneralUnit) {
  write(QStringLiteral("chain.lng"),
        chainFile(QStringLiteral("chain"), QStringLiteral("C"), 20000, QStringLiteral("!$!Ref!G.Item0")));
  write(QStringLiteral("gen.lng"), chainFile(QStringLiteral("general"), QStringLiteral("G"), 20000,
                                             QStringLiteral("General end")));
  const QStringList files = {QStringLiteral("--general"), QStringLiteral("gen.lng"), QStringLiteral("chain.lng")};
  const TRun stats = lng(QStringList{QStringLiteral("stats")} + files);
  EXPECT_EQ(stats.Status, 0) << stats.Err.toStdString();
  // The count covers chain.lng alone; the general file's 20000 items are not added.
  EXPECT_TRUE(stats.Out.contains(QStringLiteral("  DEU  items 20000  confirmed 20000  unconfirmed 0  empty 0  invalid 0")))
      << stats.Out.left(2000).toStdString();
  const TRun check = lng(QStringList{QStringLiteral("check")} + files);
  EXPECT_EQ(check.Status, 0) << check.Out.left(2000).toStdString() << check.Err.toStdString();
  EXPECT_EQ(check.Out, QString()) << "every source resolves to \"General end\"";
}

// The last item refers back to C.Item0, so all 40000 items lie on the cycle and each one gets its
// own finding.
TEST_F(HostileCliTest, CheckReportsACycleAtTheEndOfALongChain) {
  QByteArray file = chainFile(QStringLiteral("cycle"), QStringLiteral("C"), 40000, QStringLiteral("!$!Ref!C.Item0"));
  write(QStringLiteral("cycle.lng"), file);
  const TRun check = lng({QStringLiteral("check"), QStringLiteral("--languages"), QStringLiteral("ENU"),
                          QStringLiteral("cycle.lng")});
  EXPECT_EQ(check.Status, 1) << check.Err.toStdString();
  EXPECT_EQ(check.Out.count(QStringLiteral("Invalid reference recursion")), 40000) << check.Out.left(2000).toStdString();
  // Counting must also come to an end on the cycle, and stats does not treat it as a failure.
  const TRun stats = lng({QStringLiteral("stats"), QStringLiteral("cycle.lng")});
  EXPECT_EQ(stats.Status, 0) << stats.Err.toStdString();
  EXPECT_TRUE(stats.Out.contains(QStringLiteral("  ENU  items 40000"))) << stats.Out.toStdString();
}

}  // namespace
