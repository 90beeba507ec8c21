/*
 * Checks countdown timers, duration wording and remaining-time estimates against a millisecond
 * clock that stands still until a test moves it. The fixture swaps the tick source for one that
 * returns gNow, so a test adds to gNow and then asks the timer or the estimator again. An
 * estimator takes its start from the clock when it is created, so it has to be made after SetUp
 * and before gNow is moved. The duration wording needs no clock and is tested without the fixture.
 */
#include <gtest/gtest.h>
#include "../common/testhelpers.h"

#include <ostream>

#include "support/timeleft.h"


namespace {

std::uint32_t gNow = 0;
std::uint32_t fakeTicks() { return gNow; }

// Every test runs on a clock it moves by hand.
class TickTest : public ::testing::Test {
protected:
  void SetUp() override {
    // gNow is shared by the whole program, so it is put back here; otherwise a test would start
    // wherever the previous one left the clock.
    gNow = 1000;
    FOld = SetTickSource(fakeTicks);
  }
  void TearDown() override { SetTickSource(FOld); }

private:
  TTickSource FOld = nullptr;
};

using BdTimerTest = TickTest;
using TimeLeftTest = TickTest;

TEST_F(BdTimerTest, DifferencesSurviveTheWrapOfTheCounter) {
  // 256 ticks before the 32-bit counter wraps. The unsigned difference 0x100 - 0xFFFFFF00 is still
  // 0x200, which is 512 ms.
  gNow = 0xFFFFFF00u;
  TBdTimer timer(1000);
  EXPECT_FALSE(timer.Enabled());
  timer.SetTime(1000);
  EXPECT_TRUE(timer.Enabled());

  gNow += 0x200;  // wraps to 0x100
  EXPECT_EQ(timer.GetTimeDif(), 0x200u);
  EXPECT_FALSE(timer.TimeOut());
  EXPECT_EQ(timer.GetTimeLeft(), 1000 - 0x200);
  EXPECT_DOUBLE_EQ(timer.GetPosition(), 0x200 / 1000.0);

  gNow += 600;
  EXPECT_TRUE(timer.TimeOut());
  // 512 + 600 = 1112 ms of 1000 have passed, so the time left is -112 and has to be signed, while
  // the position stops at 1.0.
  EXPECT_EQ(timer.GetTimeLeft(), 1000 - 0x200 - 600);
  EXPECT_DOUBLE_EQ(timer.GetPosition(), 1.0);
}

TEST_F(BdTimerTest, RestartDisableAndForcedTimeOut) {
  TBdTimer timer;
  timer.SetTime(500);
  gNow += 400;
  timer.SetTimeDisabled(300);  // keeps the start: 400 ms of 300 have passed
  EXPECT_FALSE(timer.Enabled());
  EXPECT_TRUE(timer.TimeOut());
  EXPECT_EQ(timer.GetTimeLeft(), -100);

  timer.Restart();
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.GetTimeDif(), 0u);
  EXPECT_EQ(timer.Interval(), 300u);
  EXPECT_FALSE(timer.TimeOut());
  timer.ForceTimeOut();
  EXPECT_TRUE(timer.TimeOut());
  EXPECT_EQ(timer.GetTimeLeft(), 0);

  // With an interval of 0 there is nothing to divide by; the position is expected to be 0.0.
  timer.SetTime(0);
  EXPECT_EQ(timer.GetPosition(), 0.0);
}

TEST(DurationTextTest, PartsAndWords) {
  // Seconds are dropped once there are hours: 3705 s is 1 hour, 1 minute and 45 s. A month counts
  // as 30 days and a year as 365, so 400 days are 365 + 30 + 5. Parts that are zero are left out.
  const struct {
    std::int64_t Seconds;
    const char* Text;
  } cases[] = {
      {0, "0 seconds"},
      {1, "1 second"},
      {59, "59 seconds"},
      {60, "1 minute"},
      {75, "1 minute, 15 seconds"},
      {120, "2 minutes"},
      {3600, "1 hour"},
      {3705, "1 hour, 1 minute"},
      {3659, "1 hour"},
      {7325, "2 hours, 2 minutes"},
      {86399, "23 hours, 59 minutes"},
      {86400, "1 day"},
      {2 * 86400 + 3 * 3600 + 59, "2 days, 3 hours"},
      {400 * 86400 + 3600, "1 year, 1 month, 5 days, 1 hour"},
      {2 * 365 * 86400 + 60 * 86400, "2 years, 2 months"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seconds);
    EXPECT_EQ(DurationText(c.Seconds), QString::fromUtf8(c.Text));
  }
}

TEST_F(TimeLeftTest, EstimateIsProportionalToTheTimeSpent) {
  TTimeLeft left;
  // Progress of zero or less gives no rate to project from; -1 stands for no estimate.
  EXPECT_EQ(left.EstimateTimeLeftSec(0), -1.0f);
  EXPECT_EQ(left.EstimateTimeLeftSec(-5), -1.0f);
  gNow += 10000;
  EXPECT_EQ(left.GetTimeDif(), 10000u);
  EXPECT_FLOAT_EQ(left.EstimateTimeLeftSec(50), 10.0f);
  // Elapsed time times the open share over the finished share: 10 s * 90 / 10 = 90 s.
  EXPECT_FLOAT_EQ(left.EstimateTimeLeftSec(10), 90.0f);
  EXPECT_FLOAT_EQ(left.EstimateTimeLeftSec(100), 0.0f);
}

// Each row: after Reset and Elapsed ms at Progress percent, the text, and how
// long it stays before a new estimate replaces it.
TEST_F(TimeLeftTest, RoundingAndPacingOfTheText) {
  // At 1 percent after 60 s the estimate is 60 * 99 = 5940 s, or 1 hour, 39 minutes. Halves: 22.5
  // / 5 = 4.5 goes to 4, so 20 s, but 27.5 / 5 = 5.5 goes to 6, so 30 s.
  const struct {
    float Progress;
    std::uint32_t ElapsedMS;
    const char* Text;
    std::uint32_t NextUpdateMS;
  } cases[] = {
      {50, 10000, "Time left: 10 seconds", 1000},
      {10, 60000, "Time left: 9 minutes", 5000},
      {50, 17000, "Time left: 15 seconds", 1000},  // > 15 s: to 5 s
      {50, 123000, "Time left: 2 minutes", 5000},  // > 120 s: to 15 s
      {50, 12500, "Time left: 12 seconds", 1000},  // halves to even
      {50, 13500, "Time left: 14 seconds", 1000},
      {50, 22500, "Time left: 20 seconds", 5000},
      {50, 27500, "Time left: 30 seconds", 5000},
      {50, 127500, "Time left: 2 minutes", 5000},
      {50, 142500, "Time left: 2 minutes, 30 seconds", 5000},
      {20, 5000, "Time left: 20 seconds", 5000},
      {80, 60000, "Time left: 15 seconds", 1000},
      {40, 81000, "Time left: 2 minutes", 5000},   // 121.5 s
      {50, 120000, "Time left: 2 minutes", 5000},  // exactly 120 s rounds to 5 s
      {1, 60000, "Time left: 1 hour, 39 minutes", 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TTimeLeft left;
    gNow += c.ElapsedMS;
    EXPECT_EQ(left.EstimateTimeLeft(c.Progress), QString::fromUtf8(c.Text));
    // Until the update interval has run out, another progress changes nothing.
    gNow += c.NextUpdateMS - 1;
    EXPECT_EQ(left.EstimateTimeLeft(99.9f), QString::fromUtf8(c.Text));
    gNow += 1;
    // At 99.9 percent well under a second is left, so a fresh estimate cannot match the text of a
    // row.
    EXPECT_NE(left.EstimateTimeLeft(99.9f), QString::fromUtf8(c.Text));
  }
}

TEST_F(TimeLeftTest, EmptyForTheFirstFiveSecondsAndWithoutProgress) {
  TTimeLeft left;
  gNow += 4999;
  EXPECT_EQ(left.EstimateTimeLeft(50), QString());
  gNow += 1;
  EXPECT_EQ(left.EstimateTimeLeft(50), QStringLiteral("Time left: 5 seconds"));
  gNow += 1000;
  EXPECT_EQ(left.EstimateTimeLeft(0), QString());
  // No progress leaves the pacing alone: the next call estimates again at once.
  EXPECT_EQ(left.EstimateTimeLeft(50), QStringLiteral("Time left: 6 seconds"));

  // Reset starts the five silent seconds again and drops the shown text.
  left.Reset();
  gNow += 1000;
  EXPECT_EQ(left.EstimateTimeLeft(50), QString());
  EXPECT_EQ(left.GetTimeDif(), 1000u);
}

}  // namespace
