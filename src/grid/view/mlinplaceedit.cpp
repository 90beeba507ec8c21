#include "grid/view/mlinplaceedit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kFrame = 1;  // width of the frame around the text
}  // namespace

TMLInplaceEdit::TMLInplaceEdit(QWidget* AParent) : QPlainTextEdit(AParent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The frame is painted here, whatever the style draws as an edit's frame.
  setFrameShape(QFrame::NoFrame);
  setViewportMargins(kFrame, kFrame, kFrame, kFrame);
  // Frame and margin together inset the text as far as a painted cell's.
  document()->setDocumentMargin(1);
  connect(this, &QPlainTextEdit::textChanged, this, &TMLInplaceEdit::fitToText);
}

void TMLInplaceEdit::SetCellGeometry(const QRect& ACell, int AViewHeight) {
  FCell = ACell;
  FViewHeight = AViewHeight;
  fitToText();
}

void TMLInplaceEdit::SetColors(const QColor& ABack, const QColor& AText, const QColor& AFrame) {
  QPalette colors = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    colors.setColor(group, QPalette::Base, ABack);
    colors.setColor(group, QPalette::Text, AText);
  }
  setPalette(colors);
  FFrameColor = AFrame;
  update();
}

bool TMLInplaceEdit::event(QEvent* AEvent) {
  const bool handled = QPlainTextEdit::event(AEvent);
  if (AEvent->type() == QEvent::Paint && FFrameColor.isValid()) {
    // Whole logical pixels: sharp at every scale.
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(QRect(0, 0, r.width(), kFrame), FFrameColor);
    painter.fillRect(QRect(0, r.height() - kFrame, r.width(), kFrame), FFrameColor);
    painter.fillRect(QRect(0, 0, kFrame, r.height()), FFrameColor);
    painter.fillRect(QRect(r.width() - kFrame, 0, kFrame, r.height()), FFrameColor);
  }
  return handled;
}

int TMLInplaceEdit::HeightFor(int AWidth) const {
  const qreal margin = document()->documentMargin();
  const qreal lineWidth = std::max<qreal>(1, AWidth - 2 * margin - 2 * kFrame);
  QTextOption option;
  option.setWrapMode(wordWrapMode());
  int lines = 0;
  for (const QString& paragraph : toPlainText().split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font());
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(lineWidth);
      ++count;
    }
    layout.endLayout();
    lines += std::max(1, count);
  }
  return int(std::ceil(lines * QFontMetricsF(font()).lineSpacing() + 2 * margin)) + 2 * kFrame + 1;
}

void TMLInplaceEdit::fitToText() {
  if (!FCell.isValid()) return;
  int needed = HeightFor(FCell.width());
  // A scroll bar only for a text taller than the view; it narrows the lines.
  const bool scrolls = FViewHeight > 0 && needed > FViewHeight;
  if (scrolls) needed = HeightFor(FCell.width() - verticalScrollBar()->sizeHint().width());
  setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  int height = std::max(needed, FCell.height());
  if (FViewHeight > 0) height = std::min(height, FViewHeight);
  int top = FCell.top();
  // Kept inside the view while its cell is in view; a cell scrolled out takes the editor along.
  const bool cellInView = FCell.bottom() >= 0 && (FViewHeight <= 0 || FCell.top() < FViewHeight);
  if (cellInView) {
    if (FViewHeight > 0 && top + height > FViewHeight) top = FViewHeight - height;
    top = std::max(top, 0);
  }
  const QRect geometry(FCell.left(), top, FCell.width(), height);
  if (geometry != this->geometry()) setGeometry(geometry);
  // All of it in view: from the first line, which an earlier scroll to the caret may have hidden.
  if (needed <= height) verticalScrollBar()->setValue(0);
}

int TMLInplaceEdit::LineCount() const {
  int lines = 0;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* layout = b.layout();
    // A block without a finished layout reports no lines; it counts as one, so text not yet laid
    // out still has a height.
    lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
  }
  // Text ending in one line break, such as "a" and a break, has two blocks but counts as one line,
  // so Up and Down leave the cell.
  if (lines > 1 && document()->lastBlock().text().isEmpty()) --lines;
  return lines;
}

QString TMLInplaceEdit::Text() const {
  QString text = toPlainText();
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text;
}

void TMLInplaceEdit::SetText(const QString& AText) {
  QString text = AText;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  setPlainText(text);
  FLoaded = true;
  moveCursor(QTextCursor::End);
  // Longer than the view: the caret goes to the start, so that the text shows
  // from its first line and stays there when the editor is first shown.
  if (FCell.isValid() && HeightFor(FCell.width()) > height()) moveCursor(QTextCursor::Start);
}

void TMLInplaceEdit::keyPressEvent(QKeyEvent* AEvent) {
  // The keypad flag is masked out, so that Enter on the keypad passes the NoModifier test like
  // Return.
  const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
  switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (mods == Qt::ShiftModifier) {
        // A paragraph break, not the line separator QPlainTextEdit puts in.
        insertPlainText(QStringLiteral("\n"));
        return;
      }
      if (mods == Qt::NoModifier) {
        emit leaveRequested(lvDown);
        return;
      }
      break;
    case Qt::Key_Escape:
      if (mods == Qt::NoModifier) {
        emit leaveRequested(lvCancel);
        return;
      }
      break;
    case Qt::Key_Tab:
      emit leaveRequested(lvNext);
      return;
    case Qt::Key_Backtab:
      emit leaveRequested(lvPrevious);
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (mods == Qt::NoModifier && LineCount() <= 1) {
        emit leaveRequested(AEvent->key() == Qt::Key_Up ? lvUp : lvDown);
        return;
      }
      break;
    default:
      break;
  }
  QPlainTextEdit::keyPressEvent(AEvent);
}
