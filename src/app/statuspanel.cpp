#include "app/statuspanel.h"

#include <QPainter>
#include <QStyle>

namespace {
// An eliding panel gives way down to an ellipsis: the other panels' texts
// stay whole at the narrowest window.
const QString kShortest = QStringLiteral("…");
}  // namespace

TStatusPanel::TStatusPanel(Qt::TextElideMode AElide, QWidget* AParent) : QLabel(AParent), FElide(AElide) {
  setSizePolicy(AElide == Qt::ElideNone ? QSizePolicy::Minimum : QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int TStatusPanel::textWidth(const QString& AText) const {
  const QMargins m = contentsMargins();
  return fontMetrics().horizontalAdvance(AText) + m.left() + m.right();
}

QSize TStatusPanel::sizeHint() const {
  return {textWidth(text() + QStringLiteral("000")), QLabel::sizeHint().height()};
}

QSize TStatusPanel::minimumSizeHint() const {
  const int whole = textWidth(text());
  const int width = FElide == Qt::ElideNone ? whole : std::min(whole, textWidth(kShortest));
  return {width, QLabel::minimumSizeHint().height()};
}

QString TStatusPanel::ShownText() const {
  if (FElide == Qt::ElideNone) return text();
  return fontMetrics().elidedText(text(), FElide, contentsRect().width());
}

void TStatusPanel::paintEvent(QPaintEvent*) {
  const QString shown = ShownText();
  // Every change of the text or the width repaints: the tooltip follows here.
  setToolTip(shown != text() ? text() : QString());
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                        shown, foregroundRole());
}
