#pragma once
// The spreadsheet export of grids: what each grid shows, written as one
// worksheet of a real .xlsx file (libxlsxwriter), without any window. The
// GUI's export command calls it for the active grid or for all grids and then
// opens the written file with the desktop's spreadsheet program.

#include <QString>
#include <QStringList>
#include <vector>

class TStringGridLng;

// Writes AGrids, one worksheet each in the given order, to AFileName.
// Sheet layout: grid row r is sheet row r+1, grid column c is column c+1; the
// values are the grid's painted texts (GetCellText, line breaks as LF); a
// comment row is one merged cell over all columns without its leading "-" or
// ";"; fills follow the grid's cell colours; row 1 and column A are bold;
// columns are fitted to their longest line (at most 60 characters) and wrap;
// rows of several lines get a height for them.
// The file is written beside the target under a temporary name and renamed
// over it only when complete, so a failed export leaves an existing file as
// it was. Null entries are skipped; no grid at all is a failure. Returns
// false and, when AError is given, a reason naming the file.
bool ExportToXlsx(const std::vector<TStringGridLng*>& AGrids, const QString& AFileName, QString* AError = nullptr);

// The worksheet names for grids with the given file names: the file name
// without folder and extension, made valid for a sheet (the characters
// []:*?/\ become "_", leading and trailing apostrophes go, at most 31
// characters, empty becomes "Sheet") and unique without regard to case by
// " (2)", " (3)", … ("History" counts as taken: the spreadsheet reserves it).
QStringList XlsxSheetNames(const QStringList& AFileNames);
