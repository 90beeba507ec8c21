#pragma once
// Delimited text as lists of codes and names are stored in settings and
// descriptions: "ENU,DEU" or "ENU DEU" or "\"a b\",c".

#include <QString>
#include <QStringList>

// Splits AText at ADelimiter; blanks and control characters also separate
// entries, and double quotes enclose an entry ("" inside stands for one quote).
QStringList SplitDelimitedText(const QString& AText, QChar ADelimiter = QLatin1Char(','));
inline QStringList SplitCommaText(const QString& AText) { return SplitDelimitedText(AText); }

// Joins AList with ADelimiter, quoting entries that hold blanks, control
// characters, quotes or the delimiter. A list of one empty entry gives "\"\"".
QString JoinDelimitedText(const QStringList& AList, QChar ADelimiter = QLatin1Char(','));
inline QString JoinCommaText(const QStringList& AList) { return JoinDelimitedText(AList); }

// Case-insensitive (ASCII) position of AText in AList, -1 when absent.
int IndexOfText(const QStringList& AList, const QString& AText);

// ASCII case-insensitive comparison, as names and codes are compared.
int CompareText(const QString& A, const QString& B);
inline bool SameText(const QString& A, const QString& B) {
  return A.size() == B.size() && CompareText(A, B) == 0;
}
