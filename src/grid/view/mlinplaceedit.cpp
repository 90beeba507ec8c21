/*
 * Converts between the grid's caption text and a plain-text document, and turns certain keys into
 * requests to leave the cell. SetText reduces CR LF to LF and Text puts CR LF back, so these line
 * breaks survive a round trip. keyPressEvent does not commit or cancel by itself: it emits
 * leaveRequested and leaves the rest to the receiver. Keys it does not claim go on to
 * QPlainTextEdit.
 */
#include "grid/view/mlinplaceedit.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

TMLInplaceEdit::TMLInplaceEdit(QWidget* AParent) : QPlainTextEdit(AParent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  document()->setDocumentMargin(2);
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
