#pragma once
// Additional lines for the program information report, contributed by parts
// of the program at start-up (the zip library's name, version and path).

#include <QString>
#include <QStringList>

// The process-wide list, created on first use and empty until a part adds to it.
QStringList& InfoLines();
// Appends Text; a text equal to "-" is stored as a separator of 65 dashes.
void AddInfoLine(const QString& Text);
// The lines joined by "\r\n", leading and trailing white space removed; the
// list counts as empty when this is empty.
QString InfoLinesText();
