#pragma once
// Version triples of other components and the program's own product name,
// release number and version texts, fixed at build time.

#include <QString>

// A version as major, minor, release (for example of the zip library).
struct TVersionTriple {
  int Major = 0, Minor = 0, Release = 0;
};

// Splits Text at "." the way a delimited string list does (blanks also separate
// parts, double quotes enclose one). With at least two parts, major and minor
// are the first two and release the third when present; a part that is not a
// number counts as 0. Fewer than two parts give 0.0.0.
TVersionTriple ParseVersion(const QString& Text);
// "V%d.%d.%d".
QString VersionTripleText(const TVersionTriple& Triple);
// Negative, 0 or positive as A is lower than, equal to or higher than B.
int CompareVersions(const TVersionTriple& A, const TVersionTriple& B);

// The program's release: the build date as year, month and day.
struct TReleaseRecord {
  int Year = 0, Month = 0, Day = 0;
};

// The build date exactly as the build gave it ("YYYYMMDD").
QString BuildDateText();
// The three numbers read from the build date; all 0 when it is malformed.
TReleaseRecord ReleaseRecord();

// "Korvex Language Editor".
QString GetProductName();
// "%4.4d.%2.2d%2.2d" of the release record, for example "2014.0924".
QString ReleaseText();
// ReleaseText without its first two characters, for example "14.0924".
QString ShortReleaseText();
// Name (the product name when Name is empty), " R" and ReleaseText.
QString ProductTitle(const QString& Name = QString());
// With a version string v from the build: "V<v> (Build: <short release>)" when
// Long, else "V<v>"; without one: "R" and ReleaseText in both forms.
QString VersionText(bool Long);

// Title of the running application, used as its settings key and instance
// name: the product name unless a program (the command-line tool) sets its own.
QString ApplicationTitle();
// An empty Title restores the product name.
void SetApplicationTitle(const QString& Title);
