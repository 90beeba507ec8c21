#pragma once
// The misspelt words of a grid cell as painted: the cell's text laid out as
// the painter lays out word-wrapped text (hot-key markers taken out), so that
// the red wavy underlines sit under the letters drawn and a point of the cell
// finds the word under it.

#include <QFont>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <QVector>
#include <memory>

#include "spelling/wordsplit.h"

class QPaintDevice;
class QPainter;

class TCellTextLayout {
public:
  // APainted: the text as the delegate paints it ("\n" line breaks, "¶"
  // markers), AHotKey as the painter's flags say; laid out into AWidth pixels.
  TCellTextLayout(const QString& APainted, bool AHotKey, const QFont& AFont, QPaintDevice* ADevice, int AWidth);

  // Draws the text at ARect's top left, clipped to ARect, with a red wavy
  // underline below every word of AWrong (positions in the painted text).
  // Returns the bounds of the laid-out text.
  QRect Draw(QPainter* APainter, const QRect& ARect, const QVector<TWordSpan>& AWrong, const QColor& AWave);
  // The position in the painted text of the character at APoint (relative to
  // the text's top left), -1 when the point is beside the text.
  int PositionAt(const QPointF& APoint) const;

private:
  QVector<QTextLayout::FormatRange> ranges(const QVector<TWordSpan>& AWrong, const QColor& AWave) const;
  int shownPos(int APaintedPos) const;

  QString FShown;           // without hot-key markers, line breaks as line separators
  QVector<int> FShownAt;    // per character of the painted text: its position in FShown
  QVector<int> FMnemonics;  // positions in FShown that a hot-key marker underlines
  std::unique_ptr<QTextLayout> FLayout;
  qreal FHeight = 0;
};

// The misspelt word of a cell's painted text at APos (position in that text);
// nullptr when there is none.
const TWordSpan* WordAtPosition(const QVector<TWordSpan>& AWrong, int APos);
// ACaption with the word of AWord (a span of ACaption) replaced by
// AReplacement; a hot-key marker the word held stays before the same letter.
QString ReplaceWordText(const QString& ACaption, const TWordSpan& AWord, const QString& AReplacement);
