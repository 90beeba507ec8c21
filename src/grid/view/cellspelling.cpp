/*
 * Lays out the text of a cell with its hot-key markers taken out, draws it with wavy underlines
 * and finds the painted character under a point. The constructor builds the shown text, the
 * position map FShownAt and the finished layout; drawing and hit testing only read them. Word
 * spans and returned positions count in the painted text, so both directions go through FShownAt.
 * The two free functions work on spans alone and need no layout.
 */
#include "grid/view/cellspelling.h"

#include <QPainter>
#include <QTextCharFormat>
#include <cmath>

TCellTextLayout::TCellTextLayout(const QString& APainted, bool AHotKey, const QFont& AFont, QPaintDevice* ADevice,
                                 int AWidth) {
  // As the painter reads a text with hot-key markers: "&&" is one "&", a
  // lone "&" is dropped and underlines the character after it.
  FShownAt.resize(APainted.size() + 1);
  FShown.reserve(APainted.size());
  // "A&&B&C" is shown as "A&BC" with the map 0 1 1 2 3 3 4 and a mnemonic at 3: a marker shares
  // the position of the character after it.
  for (int i = 0; i < APainted.size(); ++i) {
    FShownAt[i] = int(FShown.size());
    const QChar c = APainted[i];
    if (AHotKey && c == QLatin1Char('&')) {
      if (i + 1 >= APainted.size()) break;
      FShownAt[i + 1] = int(FShown.size());
      if (APainted[i + 1] != QLatin1Char('&')) FMnemonics.append(int(FShown.size()));
      FShown += APainted[++i];
      continue;
    }
    // The separator makes QTextLayout break the line and takes one position as "\n" did, so the
    // map holds.
    FShown += c == QLatin1Char('\n') ? QChar(QChar::LineSeparator) : c;
  }
  // The extra entry lets a span that ends with the text be translated.
  FShownAt[APainted.size()] = int(FShown.size());
  FLayout = std::make_unique<QTextLayout>(FShown, AFont, ADevice);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  FLayout->setTextOption(option);
  FLayout->setCacheEnabled(true);
  // Lines as the painter places word-wrapped text: on whole pixels, the font's leading between them.
  const qreal leading = QFontMetricsF(AFont, ADevice).leading();
  qreal height = -leading;
  FLayout->beginLayout();
  for (QTextLine line = FLayout->createLine(); line.isValid(); line = FLayout->createLine()) {
    line.setLineWidth(std::max(AWidth, 0));
    height = std::ceil(height + leading);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  FLayout->endLayout();
  FHeight = std::max<qreal>(height, 0);
}

int TCellTextLayout::shownPos(int APaintedPos) const {
  return FShownAt[std::clamp(APaintedPos, 0, int(FShownAt.size()) - 1)];
}

QVector<QTextLayout::FormatRange> TCellTextLayout::ranges(const QVector<TWordSpan>& AWrong, const QColor& AWave) const {
  QVector<QTextLayout::FormatRange> out;
  for (int pos : FMnemonics) {
    QTextLayout::FormatRange r;
    r.start = pos;
    r.length = 1;
    r.format.setFontUnderline(true);
    out.append(r);
  }
  for (const TWordSpan& w : AWrong) {
    QTextLayout::FormatRange r;
    r.start = shownPos(w.Start);
    // Both ends are mapped, since a marker inside shortens the word: "S&ave" has 5 painted
    // characters but 4 shown.
    r.length = shownPos(w.Start + w.Length) - r.start;
    r.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    r.format.setUnderlineColor(AWave);
    // A hot-key letter inside the word keeps its plain underline drawn over the wave.
    out.append(r);
  }
  return out;
}

QRect TCellTextLayout::Draw(QPainter* APainter, const QRect& ARect, const QVector<TWordSpan>& AWrong,
                            const QColor& AWave) {
  APainter->save();
  APainter->setClipRect(ARect, Qt::IntersectClip);
  FLayout->draw(APainter, ARect.topLeft(), ranges(AWrong, AWave));
  APainter->restore();
  return QRect(ARect.left(), ARect.top(), int(std::ceil(FLayout->boundingRect().width())), int(std::ceil(FHeight)));
}

// Rounding and leading can leave gaps between lines; a point in one gives -1.
int TCellTextLayout::PositionAt(const QPointF& APoint) const {
  for (int i = 0; i < FLayout->lineCount(); ++i) {
    const QTextLine line = FLayout->lineAt(i);
    if (APoint.y() < line.y() || APoint.y() >= line.y() + line.height()) continue;
    if (APoint.x() < 0 || APoint.x() > line.naturalTextWidth()) return -1;
    const int shown = line.xToCursor(APoint.x(), QTextLine::CursorOnCharacter);
    // Back to the painted text: the last painted character shown at that position.
    for (int p = int(FShownAt.size()) - 1; p >= 0; --p)
      if (FShownAt[p] <= shown) return p;
    return 0;
  }
  return -1;
}

// The result points into AWrong and is valid only as long as that vector is left unchanged.
const TWordSpan* WordAtPosition(const QVector<TWordSpan>& AWrong, int APos) {
  for (const TWordSpan& w : AWrong)
    if (APos >= w.Start && APos < w.Start + w.Length) return &w;
  return nullptr;
}

// The marker goes back at its old offset: "S&vae" replaced by "Save" gives "S&ave". A replacement
// shorter than that offset loses it.
QString ReplaceWordText(const QString& ACaption, const TWordSpan& AWord, const QString& AReplacement) {
  QString replacement = AReplacement;
  const int marker = int(ACaption.mid(AWord.Start, AWord.Length).indexOf(QLatin1Char('&')));
  if (marker >= 0 && marker <= replacement.size()) replacement.insert(marker, QLatin1Char('&'));
  return ACaption.left(AWord.Start) + replacement + ACaption.mid(AWord.Start + AWord.Length);
}
