#pragma once
// One panel of the main window's status bar. It asks for the width of its
// text followed by "000" and never paints beyond its own rectangle: a panel
// that elides (the file path, in the middle) may get narrower than its text
// and shows the whole text as its tooltip then; the others need their whole
// text and keep it.

#include <QLabel>

class TStatusPanel : public QLabel {
  Q_OBJECT
public:
  // AElide: how the text is shortened when the panel is narrower than it;
  // Qt::ElideNone for a panel whose text always stays whole.
  explicit TStatusPanel(Qt::TextElideMode AElide = Qt::ElideNone, QWidget* AParent = nullptr);

  // The text the panel paints in its current width.
  QString ShownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  int textWidth(const QString& AText) const;

  Qt::TextElideMode FElide;
};
