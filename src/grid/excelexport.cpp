#include "grid/excelexport.h"

#include <xlsxwriter.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "grid/stringgridlng.h"
#include "support/savefile.h"

namespace {

constexpr TColor CommentFill = RGB(255, 255, 153);
constexpr TColor MainLanguageFill = RGB(204, 255, 204);
constexpr int MaxSheetName = 31;
constexpr double MaxColumnWidth = 60.0;
// Bold and capital letters need about a tenth more than the width unit (one
// digit of the default font); a column also keeps one unit of padding.
constexpr double CharWidth = 1.1;
constexpr double ColumnPadding = 1.0;

// A spreadsheet cell breaks lines at LF; a CR would show as a stray character.
QString sheetText(QString AText) {
  AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  AText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return AText;
}

// East Asian wide and full-width characters take two character cells.
bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Width of the longest line of AText in character cells.
int longestLine(const QString& AText) {
  int longest = 0;
  for (const QString& line : AText.split(QLatin1Char('\n'))) {
    int width = 0;
    for (char32_t c : line.toUcs4()) width += isWide(c) ? 2 : 1;
    longest = std::max(longest, width);
  }
  return longest;
}

// The column width (in the spreadsheet's character units) that shows a line of AChars characters.
double fittedWidth(int AChars) {
  if (AChars <= 0) return LXW_DEF_COL_WIDTH;
  return std::min(MaxColumnWidth, AChars * CharWidth + ColumnPadding);
}

// Lines a text takes in a column of AWidth with wrapping, measured as fittedWidth measures.
int wrappedLines(const QString& AText, double AWidth) {
  const double usable = std::max(1.0, AWidth - ColumnPadding);
  int lines = 0;
  for (const QString& line : AText.split(QLatin1Char('\n')))
    lines += std::max(1, int(std::ceil(longestLine(line) * CharWidth / usable - 1e-9)));
  return lines;
}

// Spreadsheet programs do not all fit the heights of wrapped rows when they
// open a file (LibreOffice keeps the default height), so rows of several
// lines get their height here: one default row height per line, at most the
// largest height a row may have.
double rowHeight(int ALines) { return std::min(409.0, ALines * LXW_DEF_ROW_HEIGHT); }

// 0 means "no colour" to libxlsxwriter: black has its own value.
lxw_color_t toLxwColor(TColor AColor) { return AColor == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(AColor); }

// The fill of an ordinary cell, or none for the grid's background colour.
std::optional<TColor> cellFill(const TStringGridLng& AGrid, int ARow, int ACol) {
  const TColor color = AGrid.CellColor(ACol, ARow);
  if (color == clWindow) return std::nullopt;
  if (color == AGrid.FColMainLng) return MainLanguageFill;
  return color;
}

QString cellName(int ARow, int ACol) {
  char name[LXW_MAX_CELL_NAME_LENGTH];
  lxw_rowcol_to_cell(name, lxw_row_t(ARow), lxw_col_t(ACol));
  return QString::fromLatin1(name);
}

// One wrapping format per (fill, bold) pair, created on first use and owned by the workbook.
class TFormatCache {
public:
  explicit TFormatCache(lxw_workbook* AWorkbook) : FWorkbook(AWorkbook) {}

  lxw_format* get(std::optional<TColor> AFill, bool ABold) {
    const auto key = std::make_pair(AFill ? qint64(*AFill) : -1, ABold);
    auto it = FFormats.find(key);
    if (it != FFormats.end()) return it->second;
    lxw_format* format = workbook_add_format(FWorkbook);
    format_set_text_wrap(format);
    if (ABold) format_set_bold(format);
    if (AFill) {
      format_set_pattern(format, LXW_PATTERN_SOLID);
      format_set_bg_color(format, toLxwColor(*AFill));
    }
    FFormats.emplace(key, format);
    return format;
  }

private:
  lxw_workbook* FWorkbook;
  std::map<std::pair<qint64, bool>, lxw_format*> FFormats;
};

// Fills one worksheet from one grid; stops at the first error and keeps its reason.
// The texts are gathered first: the column widths must be known to size the rows.
class TSheetWriter {
public:
  TSheetWriter(lxw_worksheet* ASheet, TFormatCache& AFormats, const TStringGridLng& AGrid)
      : FSheet(ASheet), FFormats(AFormats), FGrid(AGrid), FWidths(std::size_t(AGrid.ColCount()), 0.0) {}

  bool write() {
    gatherTexts();
    for (int r = 0; r < FGrid.RowCount() && ok(); ++r) {
      if (FGrid.IsOneLine(r))
        writeCommentRow(r);
      else
        writeRow(r);
    }
    for (int c = 0; c < FGrid.ColCount() && ok(); ++c)
      check(worksheet_set_column(FSheet, lxw_col_t(c), lxw_col_t(c), FWidths[std::size_t(c)],
                                 FFormats.get(std::nullopt, c == 0)),
            0, c);
    return ok();
  }

  QString error() const { return FError; }

private:
  bool ok() const { return FError.isEmpty(); }

  void check(lxw_error AResult, int ARow, int ACol) {
    if (AResult != LXW_NO_ERROR && ok())
      FError = QStringLiteral("%1 (cell %2)").arg(QString::fromUtf8(lxw_strerror(AResult)), cellName(ARow, ACol));
  }

  // A comment is one cell over the whole row; it does not count for the column
  // widths, as the spreadsheet's own fitting ignores merged cells.
  void gatherTexts() {
    std::vector<int> longest(FWidths.size(), 0);
    FTexts.resize(std::size_t(FGrid.RowCount()));
    for (int r = 0; r < FGrid.RowCount(); ++r) {
      QStringList& texts = FTexts[std::size_t(r)];
      if (FGrid.IsOneLine(r)) {
        QString text = sheetText(FGrid.GetCellText(r, 0));
        if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char(';'))) text.remove(0, 1);
        texts.append(text);
        continue;
      }
      for (int c = 0; c < FGrid.ColCount(); ++c) {
        texts.append(sheetText(FGrid.GetCellText(r, c)));
        longest[std::size_t(c)] = std::max(longest[std::size_t(c)], longestLine(texts.last()));
      }
    }
    std::transform(longest.begin(), longest.end(), FWidths.begin(), fittedWidth);
  }

  void writeRow(int ARow) {
    const QStringList& texts = FTexts[std::size_t(ARow)];
    int lines = 1;
    for (int c = 0; c < FGrid.ColCount() && ok(); ++c) {
      lxw_format* format = FFormats.get(cellFill(FGrid, ARow, c), ARow == 0 || c == 0);
      check(worksheet_write_string(FSheet, lxw_row_t(ARow), lxw_col_t(c), texts[c].toUtf8().constData(), format), ARow,
            c);
      lines = std::max(lines, wrappedLines(texts[c], FWidths[std::size_t(c)]));
    }
    // Row 1 carries the bold format for the cells right of the grid as well.
    if (ok() && (ARow == 0 || lines > 1))
      check(worksheet_set_row(FSheet, lxw_row_t(ARow), rowHeight(lines),
                              ARow == 0 ? FFormats.get(std::nullopt, true) : nullptr),
            ARow, 0);
  }

  void writeCommentRow(int ARow) {
    const QString& text = FTexts[std::size_t(ARow)].first();
    lxw_format* format = FFormats.get(CommentFill, true);
    const QByteArray utf8 = text.toUtf8();
    const int lastCol = FGrid.ColCount() - 1;
    if (lastCol == 0)  // a single cell cannot be merged
      check(worksheet_write_string(FSheet, lxw_row_t(ARow), 0, utf8.constData(), format), ARow, 0);
    else
      check(worksheet_merge_range(FSheet, lxw_row_t(ARow), 0, lxw_row_t(ARow), lxw_col_t(lastCol), utf8.constData(),
                                  format),
            ARow, 0);
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    if (ok() && lines > 1) check(worksheet_set_row(FSheet, lxw_row_t(ARow), rowHeight(lines), nullptr), ARow, 0);
  }

  lxw_worksheet* FSheet;
  TFormatCache& FFormats;
  const TStringGridLng& FGrid;
  std::vector<double> FWidths;
  std::vector<QStringList> FTexts;
  QString FError;
};

// The file name without folder (either separator) and without its last extension.
QString bareFileName(const QString& AFileName) {
  const int slash = std::max(AFileName.lastIndexOf(QLatin1Char('/')), AFileName.lastIndexOf(QLatin1Char('\\')));
  QString name = AFileName.mid(slash + 1);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot > 0) name.truncate(dot);
  return name;
}

// At most AMax UTF-16 units without splitting a surrogate pair.
QString truncated(const QString& AText, int AMax) {
  if (AText.size() <= AMax) return AText;
  int n = AMax;
  if (n > 0 && AText.at(n - 1).isHighSurrogate()) --n;
  return AText.left(n);
}

QString validSheetName(const QString& AFileName) {
  QString name = bareFileName(AFileName);
  for (QChar& ch : name)
    if (QStringLiteral("[]:*?/\\").contains(ch)) ch = QLatin1Char('_');
  while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
  name = truncated(name, MaxSheetName);
  while (name.endsWith(QLatin1Char('\''))) name.chop(1);
  return name.isEmpty() ? QStringLiteral("Sheet") : name;
}

// Writes the workbook to AFileName (which exists and is empty) and closes it.
QString writeWorkbook(const std::vector<TStringGridLng*>& AGrids, const QString& AFileName) {
  const QByteArray path = QFile::encodeName(AFileName);
  lxw_workbook* workbook = workbook_new(path.constData());
  if (!workbook) return QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
  TFormatCache formats(workbook);
  QStringList fileNames;
  for (const TStringGridLng* grid : AGrids) fileNames.append(grid->FileName());
  const QStringList names = XlsxSheetNames(fileNames);
  QString error;
  for (std::size_t i = 0; i < AGrids.size() && error.isEmpty(); ++i) {
    const QByteArray name = names.at(int(i)).toUtf8();
    const lxw_error valid = workbook_validate_sheet_name(workbook, name.constData());
    lxw_worksheet* sheet = valid == LXW_NO_ERROR ? workbook_add_worksheet(workbook, name.constData()) : nullptr;
    if (!sheet) {
      error = QStringLiteral("%1 (sheet \"%2\")").arg(QString::fromUtf8(lxw_strerror(valid)), names.at(int(i)));
      break;
    }
    TSheetWriter writer(sheet, formats, *AGrids[i]);
    if (!writer.write()) error = QStringLiteral("%1, sheet \"%2\"").arg(writer.error(), names.at(int(i)));
  }
  // Closing frees the workbook in every case; after an error its file is discarded anyway.
  const lxw_error closed = workbook_close(workbook);
  if (error.isEmpty() && closed != LXW_NO_ERROR) error = QString::fromUtf8(lxw_strerror(closed));
  return error;
}

}  // namespace

QStringList XlsxSheetNames(const QStringList& AFileNames) {
  QSet<QString> taken{QStringLiteral("history")};
  QStringList result;
  for (const QString& fileName : AFileNames) {
    const QString base = validSheetName(fileName);
    QString name = base;
    for (int n = 2; taken.contains(name.toCaseFolded()); ++n) {
      const QString suffix = QStringLiteral(" (%1)").arg(n);
      name = truncated(base, MaxSheetName - int(suffix.size())) + suffix;
    }
    taken.insert(name.toCaseFolded());
    result.append(name);
  }
  return result;
}

bool ExportToXlsx(const std::vector<TStringGridLng*>& AGrids, const QString& AFileName, QString* AError) {
  QString reason;
  std::vector<TStringGridLng*> grids;
  std::copy_if(AGrids.begin(), AGrids.end(), std::back_inserter(grids), [](TStringGridLng* g) { return g; });
  QString tempName;
  if (grids.empty())
    reason = QStringLiteral("there is no grid to export");
  else if (CreateTempFileBeside(AFileName, tempName, reason)) {
    reason = writeWorkbook(grids, tempName);
    if (reason.isEmpty())
      ReplaceFileWith(tempName, AFileName, reason);
    else
      QFile::remove(tempName);
  }
  if (reason.isEmpty()) return true;
  if (AError) *AError = QStringLiteral("Cannot write file \"%1\": %2").arg(QDir::toNativeSeparators(AFileName), reason);
  return false;
}
