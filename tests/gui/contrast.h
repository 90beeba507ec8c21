#pragma once
// The contrast of two colours as the accessibility guidelines measure it
// (1 for equal colours up to 21 for black on white).

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <map>

inline double RelativeLuminance(QRgb APixel) {
  auto channel = [](int AValue) {
    const double c = AValue / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(APixel)) + 0.7152 * channel(qGreen(APixel)) + 0.0722 * channel(qBlue(APixel));
}

inline double ContrastRatio(QRgb A, QRgb B) {
  const double a = RelativeLuminance(A), b = RelativeLuminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The commonest colour of ARect in AImage: the background of what it shows.
inline QRgb CommonestColor(const QImage& AImage, const QRect& ARect) {
  std::map<QRgb, int> counts;
  const QRect r = ARect.intersected(AImage.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[AImage.pixel(x, y) | 0xff000000u];
  QRgb back = 0;
  int most = 0;
  for (const auto& [color, n] : counts)
    if (n > most) back = color, most = n;
  return back;
}

// The contrast between the commonest colour of ARect (its background) and the
// pixel that stands out most from it (the core of its text or line); 0 for an
// empty rectangle.
inline double TextContrast(const QImage& AImage, const QRect& ARect) {
  const QRect r = ARect.intersected(AImage.rect());
  if (r.isEmpty()) return 0;
  const QRgb back = CommonestColor(AImage, r);
  double best = 1;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) best = std::max(best, ContrastRatio(AImage.pixel(x, y), back));
  return best;
}
