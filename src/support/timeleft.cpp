/*
 * Measures elapsed milliseconds on a 32-bit tick counter and turns them, with a progress
 * percentage, into a worded estimate of the time left. The timers read the clock through
 * GetTickCount, so swapping the shared gTickSource affects even running ones, whose start still
 * comes from the old source. TTimeLeft pairs a stopwatch with a timer that paces the text, and
 * needs a Reset before it serves another operation.
 */
#include "support/timeleft.h"

#include <QStringList>
#include <chrono>
#include <cmath>

#include "support/generaltexts.h"

namespace {

std::uint32_t monotonicTicks() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The narrowing keeps the low 32 bits, so the count starts over after 2^32 ms, about 49.7 days;
  // GetTimeDif relies on this modulus.
  return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TTickSource gTickSource = nullptr;

// Format("%d %s", Count, word) with the singular word for exactly one.
QString countText(std::int64_t Count, const QString& Singular, const QString& Plural) {
  return QStringLiteral("%1 %2").arg(QString::number(Count), Count == 1 ? Singular : Plural);
}

// Rounds to the nearest multiple of Step, halves to even (the default rounding mode).
float roundTo(float Seconds, float Step) { return std::nearbyint(Seconds / Step) * Step; }

}  // namespace

std::uint32_t GetTickCount() { return gTickSource ? gTickSource() : monotonicTicks(); }

TTickSource SetTickSource(TTickSource ASource) {
  const TTickSource old = gTickSource;
  gTickSource = ASource;
  return old;
}

TBdTimer::TBdTimer(std::uint32_t InitMS) {
  SetTime(InitMS);
  FEnabled = false;
}

void TBdTimer::SetTime(std::uint32_t InitMS) {
  FTickCount = GetTickCount();
  FMS = InitMS;
  FEnabled = true;
}

void TBdTimer::SetTimeDisabled(std::uint32_t InitMS) {
  FMS = InitMS;
  FEnabled = false;
}

// Unsigned subtraction absorbs a wrap: start 0xFFFFFF00 and now 0x00000100 give 0x200, that is 512
// ms.
std::uint32_t TBdTimer::GetTimeDif() const { return GetTickCount() - FTickCount; }

std::int64_t TBdTimer::GetTimeLeft() const { return std::int64_t(FMS) - std::int64_t(GetTimeDif()); }

double TBdTimer::GetPosition() const {
  if (FMS == 0) return 0;
  const double position = double(GetTimeDif()) / double(FMS);
  return position > 1 ? 1 : position;
}

TTimeLeft::TTimeLeft() { Reset(); }

void TTimeLeft::Reset() {
  // Interval 0, because this timer serves only as a stopwatch.
  FTimer.SetTime(0);
  FTimerUpd.SetTime(5000);
  FLastTimeLeft.clear();
}

float TTimeLeft::EstimateTimeLeftSec(float Progress100) const {
  if (Progress100 <= 0) return -1;
  // Assumes a steady pace: 10 s spent on 25 percent give (4 - 1) * 10 = 30 s. Progress above 100
  // turns the result negative, which EstimateTimeLeft takes as no estimate.
  return (100.0f / Progress100 - 1.0f) * float(FTimer.GetTimeDif()) / 1000.0f;
}

QString TTimeLeft::EstimateTimeLeft(float Progress100) {
  if (!FTimerUpd.TimeOut()) return FLastTimeLeft;
  float seconds = EstimateTimeLeftSec(Progress100);
  if (seconds < 0) {
    // FTimerUpd is not restarted here, so the next call estimates again without waiting.
    FLastTimeLeft.clear();
    return FLastTimeLeft;
  }
  if (seconds > 120)
    seconds = roundTo(seconds, 15);
  else if (seconds > 15)
    seconds = roundTo(seconds, 5);
  else
    seconds = std::nearbyint(seconds);
  // The registered text carries a printf-style "%s" for the duration.
  FLastTimeLeft = GeneralTexts::slngDefTimeLeft;
  const qsizetype at = FLastTimeLeft.indexOf(QLatin1String("%s"));
  const QString duration = DurationText(std::int64_t(seconds));
  if (at >= 0)
    FLastTimeLeft.replace(at, 2, duration);
  else
    FLastTimeLeft += duration;
  // Tests the rounded value: 17 s has become 15 by now and is refreshed after one second.
  FTimerUpd.SetTime(seconds > 15 ? 5000 : 1000);
  return FLastTimeLeft;
}

QString DurationText(std::int64_t Seconds) {
  using namespace GeneralTexts;
  if (Seconds < 0) Seconds = 0;
  QStringList parts;
  // From 86400 s on, minutes and seconds are dropped; 400 days give 1 year, 1 month, 5 days.
  const std::int64_t days = Seconds / 86400;
  const std::int64_t hours = Seconds % 86400 / 3600;
  if (days > 0) {
    const std::int64_t years = days / 365, months = days % 365 / 30, rest = days % 365 % 30;
    if (years) parts << countText(years, slngDefYear, slngDefYears);
    if (months) parts << countText(months, slngDefMonth, slngDefMonths);
    if (rest) parts << countText(rest, slngDefDay, slngDefDays);
    if (hours) parts << countText(hours, slngDefHour, slngDefHours);
    return parts.join(QLatin1String(", "));
  }
  const std::int64_t minutes = Seconds % 3600 / 60, seconds = Seconds % 60;
  if (hours) parts << countText(hours, slngDefHour, slngDefHours);
  if (minutes) parts << countText(minutes, slngDefMinute, slngDefMinutes);
  // Seconds appear only below one hour, and a zero only when it would stand alone: 60 gives "1
  // minute", 0 gives "0 seconds".
  if (!hours && (seconds || !minutes)) parts << countText(seconds, slngDefSecond, slngDefSeconds);
  return parts.join(QLatin1String(", "));
}
