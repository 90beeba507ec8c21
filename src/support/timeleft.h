#pragma once
// Tick-count timers and the remaining-time estimate that long operations show
// next to their progress bar.

#include <QString>
#include <cstdint>

// A source of milliseconds that wraps modulo 2^32, like a system tick count.
using TTickSource = std::uint32_t (*)();

// Milliseconds of the installed tick source (a monotonic clock by default).
std::uint32_t GetTickCount();
// Installs ASource; nullptr restores the monotonic clock. Returns the previous
// source (nullptr for the monotonic clock). Meant for tests that must not sleep.
TTickSource SetTickSource(TTickSource ASource);

// An interval on the tick counter. Differences are taken modulo 2^32, so a
// wrap of the counter between start and now does not disturb them. The enabled
// flag is only carried for the timer's users; no operation consults it.
class TBdTimer {
public:
  // Starts now with interval InitMS, then marks the timer disabled.
  explicit TBdTimer(std::uint32_t InitMS = 0);

  // Starts now with interval InitMS; enabled.
  void SetTime(std::uint32_t InitMS);
  // Interval InitMS, disabled; the start stays.
  void SetTimeDisabled(std::uint32_t InitMS);
  void Restart() { SetTime(FMS); }
  // Moves the start back by one interval, so that the timer has run out now.
  void ForceTimeOut() { FTickCount -= FMS; }

  // Milliseconds since the start.
  std::uint32_t GetTimeDif() const;
  bool TimeOut() const { return GetTimeDif() >= FMS; }
  // Interval + start - now: negative once the timer has run out.
  std::int64_t GetTimeLeft() const;
  // (now - start) / interval limited to 0 ... 1; 0 for a zero interval.
  double GetPosition() const;

  std::uint32_t Interval() const { return FMS; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }

private:
  std::uint32_t FTickCount = 0;
  std::uint32_t FMS = 0;
  bool FEnabled = false;
};

// Estimates the time an operation still needs from its progress, and paces the
// text so that it changes at most every 5 seconds (every second near the end).
class TTimeLeft {
public:
  TTimeLeft();
  // Start of the operation: the text stays empty for the next 5 seconds.
  void Reset();
  // Seconds still needed at Progress100 percent; -1 when Progress100 <= 0.
  float EstimateTimeLeftSec(float Progress100) const;
  // "Time left: ..." with the rounded estimate, or the previous text while the
  // update interval runs; empty without progress.
  QString EstimateTimeLeft(float Progress100);
  // Milliseconds since Reset.
  std::uint32_t GetTimeDif() const { return FTimer.GetTimeDif(); }

private:
  TBdTimer FTimer;
  TBdTimer FTimerUpd;
  QString FLastTimeLeft;
};

// A duration of whole seconds as words: "1 minute, 15 seconds", "1 hour, 1 minute",
// "0 seconds"; from one day on years, months (of 30 days), days and hours.
QString DurationText(std::int64_t Seconds);
