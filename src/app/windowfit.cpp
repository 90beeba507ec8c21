// How much of a short window the Diagnosis Window takes, so that the grid
// above it keeps a useful number of rows.
#include <QSplitter>
#include <algorithm>

#include "app/mainform.h"
#include "dialogs/messagespanel.h"

namespace {
// The panel's own height where there is room, and the share of the work
// area it takes at most when it is shown in a short window.
constexpr int kMessagesHeight = 100;
constexpr int kMessagesShareDivisor = 6;
}  // namespace

int TMainForm::MessagesHeightFor(int ATotal) const {
  // Never less than one whole message to read.
  const int least = std::max(FMessagesArea->minimumHeight(), FMessages->HeightForLines(1));
  return std::max(least, std::min(ATotal / kMessagesShareDivisor, kMessagesHeight));
}

void TMainForm::showMessagesArea() {
  if (!FMessagesArea->isVisible()) {
    const int total = FVertSplitter->height();
    const int height = MessagesHeightFor(total);
    FVertSplitter->setSizes({std::max(total - height, 1), height});
    FMessagesFitted = true;
  }
  FMessagesArea->show();
}

void TMainForm::limitMessagesShare() {
  // The panel follows the window while its height is the program's own
  // choice; once the translator drags the splitter, that height stays.
  const int total = FVertSplitter->height();
  if (!FMessagesArea->isVisible() || !FMessagesFitted) return;
  const int height = MessagesHeightFor(total);
  if (FMessagesArea->height() != height) FVertSplitter->setSizes({std::max(total - height, 1), height});
}
