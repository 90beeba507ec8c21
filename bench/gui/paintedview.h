#pragma once
// The grid widget with a count and time of its finished paints, and the wait
// until it has painted, for the widget benchmarks.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>

#include "grid/view/lnggridview.h"

using Clock = std::chrono::steady_clock;

class TPaintedView : public TLngGridView {
public:
  int Paints = 0;
  Clock::time_point LastPaint;

protected:
  void paintEvent(QPaintEvent* AEvent) override {
    TLngGridView::paintEvent(AEvent);
    ++Paints;
    LastPaint = Clock::now();
  }
};

// Processes events until the view has painted after APaintsBefore and nothing
// else is pending (two quiet passes); false when that takes over ATimeoutMs.
inline bool SettlePaints(TPaintedView& AView, int APaintsBefore, int ATimeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  int quiet = 0;
  while (timer.elapsed() < ATimeoutMs) {
    const int paints = AView.Paints;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (AView.Paints > APaintsBefore && AView.Paints == paints) {
      if (++quiet >= 2) return true;
    } else {
      quiet = 0;
    }
  }
  return false;
}
