#pragma once
// The contrast of two colours as the accessibility guidelines measure it
// (1 for equal colours up to 21 for black on white).

#include <QColor>
#include <algorithm>
#include <cmath>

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
