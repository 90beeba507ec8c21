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

signals:
  void leaveRequested(TMLInplaceEdit::TLeave AHow);

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  bool FLoaded = false;
};
