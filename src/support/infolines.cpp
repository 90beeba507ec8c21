/*
 * AddInfoLine fills one function-local static list, usable even during static initialization;
 * InfoLinesText joins it.
 */
#include "support/infolines.h"

QStringList& InfoLines() {
  static QStringList lines;
  return lines;
}

void AddInfoLine(const QString& Text) {
  InfoLines().append(Text == QLatin1String("-") ? QString(65, QLatin1Char('-')) : Text);
}

QString InfoLinesText() { return InfoLines().join(QLatin1String("\r\n")).trimmed(); }
