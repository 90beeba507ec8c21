#pragma once
// The words a translation memory compares: a caption's words without hot-key
// markers, placeholders ("%s", "%1:d"), markup tags ("<link>") and reference
// tags, case-folded, each with where it stands in the caption; the score of
// one English text against another; and the words that differ between them.

#include <QString>
#include <QVector>

struct TMemoryWord {
  QString Word;           // case-folded, hot-key markers removed
  qsizetype Start = 0;    // position in the caption
  qsizetype Length = 0;   // characters it covers in the caption (markers included)
};

// The words of ACaption in order; none for a reference tag.
QVector<TMemoryWord> MemoryWords(const QString& ACaption);
QStringList MemoryWordTexts(const QString& ACaption);

// The score of ACandidate for AText: 100 when the texts are identical;
// otherwise 100 * (1 - d / max(n, m)) rounded down, d the edit distance
// counted in words, n and m the word counts, and never above 99 (a text
// that differs only in what is set aside is close, not exact).
int MatchScore(const QString& AText, const QString& ACandidate);
int MatchScore(const QStringList& AWords, const QStringList& ACandidateWords);
// The same on words numbered by a dictionary (equal words, equal numbers).
int MatchScore(const QVector<int>& AWords, const QVector<int>& ACandidateWords);

// A run of characters of a caption.
struct TTextRange {
  qsizetype Start = 0;
  qsizetype Length = 0;
  bool operator==(const TTextRange& AOther) const { return Start == AOther.Start && Length == AOther.Length; }
};

// The words of AOld that ANew does not keep and the words of ANew that AOld
// lacks, along one shortest word alignment.
struct TWordDiff {
  QVector<TTextRange> Removed;  // in AOld
  QVector<TTextRange> Added;    // in ANew
};
TWordDiff DiffWords(const QString& AOld, const QString& ANew);

// AText as rich text with the ranges set in bold on a highlighted background
// (for a label or a tooltip).
QString MarkRanges(const QString& AText, const QVector<TTextRange>& ARanges);
