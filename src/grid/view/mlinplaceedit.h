#pragma once
// The grid's multi-line in-place editor: a plain-text edit that wraps its
// lines (no horizontal scrolling) and hands the keys that end editing or move
// the current cell to the grid.
//
// Keys: Enter commits and moves down; Shift+Enter starts a new line (so does
// typing the two characters "\n", which the grid turns into a line break);
// Escape closes without committing; Tab / Shift+Tab commit and move right /
// left; Up and Down stay in the editor while it holds more than one line,
// otherwise they commit and move the current cell.
//
// Size: the editor covers its cell and grows downwards with its text (a line
// typed with Shift+Enter, a longer text opened with F2) up to the height of
// the view, moving up where it would run off the view's bottom; a text longer
// than that scrolls. A text that fits shows from its first line.
//
// Look: a one-pixel frame in the highlight colour around the cell's own
// background and text colours, so that the cell being edited stands out, also
// where the editor has grown over the rows below.

#include <QPlainTextEdit>

class TMLInplaceEdit : public QPlainTextEdit {
  Q_OBJECT
public:
  // How editing ends.
  enum TLeave {
    lvCancel,   // Escape: nothing is written, the text held at opening goes back
    lvDown,     // commit, then one row down (Enter, Down)
    lvUp,       // commit, then one row up
    lvNext,     // commit, then the next cell (Tab)
    lvPrevious  // commit, then the previous cell (Shift+Tab)
  };
  Q_ENUM(TLeave)

  explicit TMLInplaceEdit(QWidget* AParent = nullptr);

  // The number of lines shown (wrapped lines count), less one when the last
  // line is empty.
  int LineCount() const;
  // The editor's text with the file's line breaks (CR LF).
  QString Text() const;
  // Shows AText (CR LF or LF line breaks), caret at the end.
  void SetText(const QString& AText);
  // SetText has run: the text came from the cell or from the key that opened the editor.
  bool IsLoaded() const { return FLoaded; }
  // The cell the editor covers and the height of the view it lies in (both in
  // the view's coordinates); the editor fits itself to its text within them.
  void SetCellGeometry(const QRect& ACell, int AViewHeight);
  // The height that shows the whole text at AWidth pixels wide.
  int HeightFor(int AWidth) const;
  // The background and text colours of the cell being edited, and the colour
  // of the frame around them.
  void SetColors(const QColor& ABack, const QColor& AText, const QColor& AFrame);

signals:
  void leaveRequested(TMLInplaceEdit::TLeave AHow);

protected:
  bool event(QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  void fitToText();

  bool FLoaded = false;
  QColor FFrameColor;
  QRect FCell;
  int FViewHeight = 0;
};
