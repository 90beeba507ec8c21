// Single instance: a second checker of the same title finds the first and
// hands it the request to raise its window.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QUuid>

#include "app/runchecker.h"

namespace {

QString uniqueTitle() { return QStringLiteral("Korvex test ") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

TEST(RunCheckerTest, SecondCopyFindsTheFirstAndAsksItToRaise) {
  const QString title = uniqueTitle();
  auto first = std::make_unique<TRunChecker>(title);
  ASSERT_FALSE(first->IsAlreadyRunning());
  EXPECT_FALSE(first->ShowPrevinstance());  // only a later copy hands over
  QSignalSpy raised(first.get(), &TRunChecker::RaiseRequested);

  TRunChecker second(title);
  EXPECT_TRUE(second.IsAlreadyRunning());
  EXPECT_TRUE(second.ShowPrevinstance());
  EXPECT_TRUE(raised.wait(3000));
  EXPECT_EQ(raised.count(), 1);

  TRunChecker other(uniqueTitle());  // another title is another program
  EXPECT_FALSE(other.IsAlreadyRunning());

  // Once the first copy ends, the next one runs on its own.
  const QString lock = first->LockFileName();
  first.reset();
  EXPECT_FALSE(QFileInfo::exists(lock));
  TRunChecker third(title);
  EXPECT_FALSE(third.IsAlreadyRunning());
}

}  // namespace
