#pragma once
// Helpers of the widget tests: acting on the modal dialog that a call under
// test opens, from inside its own modal loop.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Once a modal widget shows (checked every few milliseconds), calls AAct with
// it; when none shows within 5 seconds, with nullptr (the test then fails).
inline void ActOnNextModal(std::function<void(QWidget*)> AAct) {
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [clock, poll, AAct]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      AAct(modal);
      *poll = nullptr;  // breaks the cycle
      return;
    }
    if (clock->elapsed() > 5000) {
      AAct(nullptr);
      *poll = nullptr;
      return;
    }
    QTimer::singleShot(5, *poll);
  };
  QTimer::singleShot(0, *poll);
}
