// The message list of the messages panel: order after sorting, removal by
// owner, lookup, change notification and the one-line text of a message.

#include <gtest/gtest.h>
#include "../common/testhelpers.h"

#include <QString>
#include <ostream>
#include <utility>
#include <vector>

#include "grid/msglist.h"

// Readable QString values in test failures.

namespace {

// Owners of messages: only their addresses matter.
int kGridA, kGridB, kGridC;

// (owner, Info1) of every message in list order.
std::vector<std::pair<const void*, int>> owners(const TMsgList& list) {
  std::vector<std::pair<const void*, int>> out;
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.At(i)->Obj, list.At(i)->Info1);
  return out;
}

}  // namespace

TEST(MessageLineText, LineBreaksAndLength) {
  const QString x240(240, QLatin1Char('x'));
  const QString x300(300, QLatin1Char('y'));
  struct Case {
    QString msg, line;
  } cases[] = {
      {"two\r\nwords", "two words"},
      {"two\nwords", "twowords"},
      {"\r\nleading", "leading"},
      {"blank \r\nbefore", "blank before"},
      {"run\r\n\r\n\rof breaks", "run of breaks"},
      {"lf\n\r\nfirst", "lffirst"},
      {"[Error #101: a.lng, DEU] Field must not be empty!\rDouble click this line to locate.",
       "[Error #101: a.lng, DEU] Field must not be empty! Double click this line to locate."},
      {x240, x240},
      {x300, x300.left(240) + "..."},
      // Cut first, then made single-line: the kept part holds 238 characters and one break.
      {QString(119, 'a') + "\r\n" + QString(119, 'b') + "cut off", QString(119, 'a') + " " + QString(119, 'b') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageLineText(c.msg), c.line) << c.msg.left(40).toStdString();
}

TEST(MsgList, SortPutsKindsThenOwnerGroupsThenTextIgnoringCase) {
  TMsgList list;
  list.AddMsg("b info", &kGridA, 1, 0, msInfo);
  list.AddMsg("Z error", &kGridB, 2, 0, msError);
  list.AddMsg("a warning", &kGridA, 3, 0, msWarning);
  list.AddMsg("same", &kGridB, 4, 0, msError);
  list.AddMsg("B error", &kGridA, 5, 0, msError);
  list.AddMsg("a error", &kGridA, 6, 0, msError);
  list.AddMsg("same", &kGridB, 7, 0, msError);
  list.AddMsg("A info", &kGridA, 8, 0, msInfo);
  list.Sort();
  // Grid A added first, so its group leads in every kind; equal texts keep their order.
  const std::vector<std::pair<const void*, int>> expected = {{&kGridA, 6}, {&kGridA, 5}, {&kGridB, 4}, {&kGridB, 7},
                                                             {&kGridB, 2}, {&kGridA, 3}, {&kGridA, 8}, {&kGridA, 1}};
  EXPECT_EQ(owners(list), expected);
}

TEST(MsgList, GroupsFollowTheFirstMessageStillListed) {
  TMsgList list;
  list.AddMsg("info", &kGridA, 1, 0, msInfo);
  list.AddMsg("error", &kGridB, 2, 0, msError);
  list.Sort();
  list.AddMsg("error", &kGridA, 3, 0, msError);
  list.Sort();
  // A's first message is older than B's, although B led after the first sort.
  std::vector<std::pair<const void*, int>> expected = {{&kGridA, 3}, {&kGridB, 2}, {&kGridA, 1}};
  EXPECT_EQ(owners(list), expected);

  // A check run of A starts by removing A's messages: A now comes after B.
  list.ClearObj(&kGridA);
  list.AddMsg("error", &kGridA, 4, 0, msError);
  list.Sort();
  expected = {{&kGridB, 2}, {&kGridA, 4}};
  EXPECT_EQ(owners(list), expected);
}

TEST(MsgList, ClearObjFindRemoveAndNotification) {
  TMsgList list;
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  list.AddMsg("b1", &kGridB, 1, 1, msError);
  list.AddMsg("a1", &kGridA, 1, 1, msInfo);
  list.AddMsg("c1", &kGridC, 2, 2, msWarning);
  list.AddMsg("a2", &kGridA, 1, 1, msError);
  list.AddMsg("b2", &kGridB, 3, 1, msInfo);
  EXPECT_EQ(changes, 5);

  // The first in list order with the same owner and both positions.
  ASSERT_NE(list.FindMsg(&kGridA, 1, 1), nullptr);
  EXPECT_EQ(list.FindMsg(&kGridA, 1, 1)->Msg, "a1");
  EXPECT_EQ(list.FindMsg(&kGridA, 1, 2), nullptr);
  EXPECT_EQ(list.FindMsg(&kGridC, 1, 1), nullptr);

  changes = 0;
  list.ClearObj(&kGridA);
  EXPECT_GT(changes, 0);
  const std::vector<std::pair<const void*, int>> rest = {{&kGridB, 1}, {&kGridC, 2}, {&kGridB, 3}};
  EXPECT_EQ(owners(list), rest);

  changes = 0;
  list.Remove(list.FindMsg(&kGridC, 2, 2));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindMsg(&kGridC, 2, 2), nullptr);

  changes = 0;
  list.Sort();
  EXPECT_EQ(changes, 1);
  list.Clear();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(list.Count(), 0);
}
