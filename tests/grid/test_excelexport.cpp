// The .xlsx export of grids, read back with openpyxl (python3) as a
// spreadsheet program would see it: texts, merges, fills, bold, wrapping,
// widths, sheet names, and what a failed export leaves behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../common/filesizelimit.h"
#include "grid/excelexport.h"
#include "grid/stringgridlng.h"
#include "language/languagesmanager.h"

namespace {

// Drives ExportToXlsx and XlsxSheetNames with grids built in memory and checks what ends up on
// disk. In most tests sampleGrid() builds a fixed grid of nine items, the test changes some
// settings, and exportAndRead() writes out.xlsx to a temporary folder and passes it to a Python
// process, whose JSON comes back as one TSheet per worksheet. The expected cells are written in
// grid coordinates and depend on the order in which sampleGrid() adds its items. The failure tests
// skip the Python step and compare the bytes of the target and the folder listing instead.
const QString ENU = QStringLiteral("ENU");
const QString DEU = QStringLiteral("DEU");

// Prints every sheet of the workbook as JSON: title, size, merged ranges, the
// value and style of each written cell, and the row and column formats.
const char* const DumpScript = R"PY(
import json, sys
from openpyxl import load_workbook
wb = load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if type(c).__name__ == "MergedCell" or (c.value is None and not c.has_style):
                continue
            solid = c.fill is not None and c.fill.fill_type == "solid"
            cells[c.coordinate] = {"v": "" if c.value is None else str(c.value),
                                   "fill": c.fill.fgColor.rgb if solid else "",
                                   "bold": bool(c.font.b), "wrap": bool(c.alignment.wrap_text)}
    cols = {k: {"width": d.width, "bold": bool(d.font.b), "wrap": bool(d.alignment.wrap_text)}
            for k, d in ws.column_dimensions.items()}
    rows = {str(k): {"bold": bool(d.font.b), "height": d.height or 0} for k, d in ws.row_dimensions.items()}
    out.append({"name": ws.title, "maxRow": ws.max_row, "maxCol": ws.max_column, "cells": cells,
                "merged": sorted(str(r) for r in ws.merged_cells.ranges), "cols": cols, "rows": rows})
print(json.dumps(out))
)PY";

// Turns Qt strings into std::string so that they compare with plain literals and a failed check
// prints readable text.
std::string s(const QString& AText) { return AText.toStdString(); }

// One worksheet as openpyxl read it.
struct TSheet {
  // A key missing from this object reads as an empty object, an empty string, 0 or false, so the
  // accessors below never fail on a cell, row or column the workbook lacks.
  QJsonObject Data;
  std::string name() const { return s(Data[QStringLiteral("name")].toString()); }
  int maxRow() const { return Data[QStringLiteral("maxRow")].toInt(); }
  int maxCol() const { return Data[QStringLiteral("maxCol")].toInt(); }
  QJsonObject cell(int ARow, int ACol) const {
    return Data[QStringLiteral("cells")].toObject()[cellName(ARow, ACol)].toObject();
  }
  // Grid coordinates in, as the export maps them: row r -> r+1, column c -> letter c.
  std::string value(int ARow, int ACol) const { return s(cell(ARow, ACol)[QStringLiteral("v")].toString()); }
  std::string fill(int ARow, int ACol) const { return s(cell(ARow, ACol)[QStringLiteral("fill")].toString()); }
  bool bold(int ARow, int ACol) const { return cell(ARow, ACol)[QStringLiteral("bold")].toBool(); }
  bool wrap(int ARow, int ACol) const { return cell(ARow, ACol)[QStringLiteral("wrap")].toBool(); }
  // Tells a cell absent from the dump from one with an empty text; value() gives "" for both. The
  // script drops unstyled empty cells and the covered cells of a merge.
  bool written(int ARow, int ACol) const {
    return Data[QStringLiteral("cells")].toObject().contains(cellName(ARow, ACol));
  }
  // Format of the column as a whole, kept apart from the styles of its single cells.
  QJsonObject column(int ACol) const { return Data[QStringLiteral("cols")].toObject()[letter(ACol)].toObject(); }
  double width(int ACol) const { return column(ACol)[QStringLiteral("width")].toDouble(); }
  // The script turns the 1-based row numbers into strings, so grid row 0 is looked up under "1".
  QJsonObject row(int ARow) const {
    return Data[QStringLiteral("rows")].toObject()[QString::number(ARow + 1)].toObject();
  }
  bool row1Bold() const { return row(0)[QStringLiteral("bold")].toBool(); }
  // 0 when the row keeps the default height.
  double height(int ARow) const { return row(ARow)[QStringLiteral("height")].toDouble(); }
  std::vector<std::string> merged() const {
    std::vector<std::string> result;
    for (const QJsonValue& v : Data[QStringLiteral("merged")].toArray()) result.push_back(s(v.toString()));
    return result;
  }
  // One letter only, so this holds for columns 0 to 25; column 26 would need "AA".
  static QString letter(int ACol) { return QString(QChar('A' + ACol)); }
  // Row 3, column 2 gives "C4": the letter counts from A and the row number is one higher than in
  // the grid.
  static QString cellName(int ARow, int ACol) { return letter(ACol) + QString::number(ARow + 1); }
};

// Debian's interpreter first: python3-openpyxl serves it, and another python3
// earlier on PATH (pyenv, a venv) need not have openpyxl.
QString pythonProgram() {
  const QString debian = QStringLiteral("/usr/bin/python3");
  return QFile::exists(debian) ? debian : QStringLiteral("python3");
}

// Runs the script in a separate interpreter and parses what it prints. The checks here are EXPECT
// because ASSERT needs a function that returns void; after a failure the result is usually an
// empty vector, so callers assert the number of sheets before they index it.
std::vector<TSheet> readWorkbook(const QString& AFileName) {
  QProcess python;
  python.start(pythonProgram(), {QStringLiteral("-c"), QString::fromUtf8(DumpScript), AFileName});
  // Waits up to a minute, and both output channels are read only after that.
  EXPECT_TRUE(python.waitForFinished(60000));
  // Kept as the message of the next check, so that a Python traceback, such as a missing openpyxl,
  // shows up in the test output.
  const QByteArray err = python.readAllStandardError();
  EXPECT_EQ(python.exitCode(), 0) << err.toStdString();
  std::vector<TSheet> sheets;
  for (const QJsonValue& v : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
    sheets.push_back(TSheet{v.toObject()});
  return sheets;
}

// The fill the export must give an ordinary cell of the grid.
std::string expectedFill(const TStringGridLng& AGrid, int ARow, int ACol) {
  // CellColor takes the column first, the reverse of this function's own arguments.
  const TColor c = AGrid.CellColor(ACol, ARow);
  // The window colour stands for no fill, which the dump reports as an empty string.
  if (c == clWindow) return std::string();
  // The main language's colour is swapped for a fixed light green, whatever the grid has set for
  // it.
  const TColor fill = c == AGrid.FColMainLng ? RGB(204, 255, 204) : c;
  // Builds the ARGB form openpyxl reports: opaque alpha, then six padded hex digits, so light
  // green becomes "FFCCFFCC". The number is printed as it is, which needs red in its highest byte.
  return s(QStringLiteral("FF%1").arg(fill, 6, 16, QLatin1Char('0')).toUpper());
}

// A file that can't be opened gives an empty array, which still differs from the non-empty old
// content the callers compare with.
QByteArray readBytes(const QString& AFileName) {
  QFile f(AFileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test its own folder and a reset languages manager, plus the helpers to build a grid,
// export it and read it back. The reset runs on both sides of a test, so that one test's state
// doesn't reach the next; grids local to a test body are already destroyed when TearDown runs.
class ExcelExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetLanguagesManager();
    // A fatal failure here makes googletest skip the test body, so no test runs without a usable
    // folder.
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override { ResetLanguagesManager(); }

  // A grid of two languages: comments, confirmed, unconfirmed, empty, invalid,
  // reference and two-line captions, an invalid item name.
  std::unique_ptr<TStringGridLng> sampleGrid(const QString& AFileName) {
    auto lng = std::make_unique<TLanguageEx>();
    lng->AddLanguage(ENU);
    lng->AddLanguage(DEU);
    // Adds an ordinary item with both captions. Only the DEU caption gets the confirmed flag, as
    // ENU serves as the main language. The lambda refers to lng, so it must not be called after
    // the move below.
    auto add = [&](const QString& name, const QString& enu, const QString& deu, bool confirmed) {
      TLangItem* item = lng->Add(name, false);
      item->SetCaption(ENU, enu);
      item->SetCaption(DEU, deu);
      item->SetCaptionConfirmed(DEU, confirmed);
    };
    // Items fill the grid from row 1 because row 0 holds the titles: Item(n) is row n + 1, and
    // worksheet row n + 2. The tests rely on these positions, so a new item belongs at the end,
    // and even there the expected merges and row 9 need a look.
    lng->Add(QStringLiteral(";Main window"), true);                                                // row 1
    add(QStringLiteral("Form1.Caption"), QStringLiteral("Hello"), QStringLiteral("Hallo"), true);  // row 2
    add(QStringLiteral("Form1.Two.Caption"), QStringLiteral("Line one\r\nLine two"),
        QStringLiteral("Zeile eins\r\nZeile zwei"), false);                                // row 3
    // A comment that is nothing but its marker, so its exported text is empty.
    lng->Add(QStringLiteral("-"), true);                                                   // row 4
    add(QStringLiteral("Form1.Empty.Caption"), QStringLiteral("Text"), QString(), false);  // row 5
    // The German text lacks the %d of the English one, so its cell is expected in red although it
    // is confirmed.
    add(QStringLiteral("Form1.Count.Caption"), QStringLiteral("%d files"), QStringLiteral("Dateien"),
        true);  // row 6
    add(QStringLiteral("Form1.Ref.Caption"), QStringLiteral("!$!Ref!Form1.Caption"),
        QStringLiteral("!$!Ref!Form1.Caption"), true);                                            // row 7
    add(QStringLiteral("NoDotName"), QStringLiteral("Plain"), QStringLiteral("Schlicht"), true);  // row 8
    lng->Add(QStringLiteral("-Tools"), true);                                                     // row 9
    auto grid = std::make_unique<TStringGridLng>();
    // The grid takes over the language object here; from now on it is reached through
    // grid->Language().
    grid->SetLanguage(std::move(lng));
    // Only the sheet name is derived from this path. No file is created under it, which the folder
    // listings of the failure tests depend on.
    grid->SetFileName(Dir.filePath(AFileName));
    grid->ShowAllLanguages();
    return grid;
  }

  QString target(const QString& AName = QStringLiteral("out.xlsx")) const { return Dir.filePath(AName); }

  // Always writes to the default target, so a second call in one test replaces the first workbook.
  // The grids are passed as plain pointers and stay owned by the caller.
  std::vector<TSheet> exportAndRead(const std::vector<TStringGridLng*>& AGrids) {
    QString error;
    EXPECT_TRUE(ExportToXlsx(AGrids, target(), &error)) << s(error);
    return readWorkbook(target());
  }

  // Removed together with its contents when the fixture is destroyed, so a test must leave its
  // subfolders writable.
  QTemporaryDir Dir;
};

TEST_F(ExcelExportTest, CellsCarryThePaintedTextsFillsAndBoldOfTheGrid) {
  auto grid = sampleGrid(QStringLiteral("main.lng"));
  ASSERT_EQ(grid->ColCount(), 3);
  const auto sheets = exportAndRead({grid.get()});
  ASSERT_EQ(sheets.size(), 1u);
  const TSheet& sheet = sheets[0];
  EXPECT_EQ(sheet.name(), "main");
  EXPECT_EQ(sheet.maxRow(), grid->RowCount());
  EXPECT_EQ(sheet.maxCol(), grid->ColCount());

  EXPECT_EQ(sheet.value(0, 0), "Item");
  // With the marker on, each line break shows a pilcrow at the end of the line, and the CR LF of
  // the caption arrives as a single LF.
  EXPECT_EQ(sheet.value(3, 1), "Line one\u00B6\nLine two");
  EXPECT_EQ(sheet.value(7, 1), "!$!Ref!Form1.Caption");
  // The fills the grid's default colours lead to.
  EXPECT_EQ(sheet.fill(2, 0), "FFA6CAF0");
  // These fixed values back up the loop below, which takes its expectation from the grid itself
  // and would follow a wrong colour there. Row 2 has the name, main language and confirmed
  // colours, row 3 an unconfirmed caption, row 5 an empty one, row 6 a lost %d, row 7 a reference
  // and row 8 the bad item name.
  EXPECT_EQ(sheet.fill(2, 1), "FFCCFFCC");
  EXPECT_EQ(sheet.fill(2, 2), "");
  EXPECT_EQ(sheet.fill(3, 2), "FFFFFF00");
  EXPECT_EQ(sheet.fill(5, 2), "FFFF0000");
  EXPECT_EQ(sheet.fill(6, 2), "FFFF0000");
  EXPECT_EQ(sheet.fill(7, 2), "FFE1E1E1");
  EXPECT_EQ(sheet.fill(8, 0), "FFFF0000");
  EXPECT_EQ(sheet.fill(0, 1), "");

  for (int r = 0; r < grid->RowCount(); ++r) {
    // Comment rows are merged cells with their own text and fill; the next test covers them.
    if (grid->IsOneLine(r)) continue;
    for (int c = 0; c < grid->ColCount(); ++c) {
      SCOPED_TRACE(s(TSheet::cellName(r, c)));
      QString painted = grid->GetCellText(r, c);
      // The grid keeps CR LF, while the sheet has LF alone, so the expected text is brought to the
      // same form.
      painted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      EXPECT_EQ(sheet.value(r, c), s(painted));
      EXPECT_EQ(sheet.fill(r, c), expectedFill(*grid, r, c));
      // Titles and item names are bold, captions are not.
      EXPECT_EQ(sheet.bold(r, c), r == 0 || c == 0);
      EXPECT_TRUE(sheet.wrap(r, c));
    }
  }
  // Row and column formats are stored separately from the cell styles, so they are checked on
  // their own.
  EXPECT_TRUE(sheet.row1Bold());
  EXPECT_TRUE(sheet.column(0)[QStringLiteral("bold")].toBool());
  for (int c = 0; c < grid->ColCount(); ++c) EXPECT_TRUE(sheet.column(c)[QStringLiteral("wrap")].toBool()) << c;
}

TEST_F(ExcelExportTest, CommentRowsAreOneMergedFilledCellWithoutTheirFirstMarker) {
  auto grid = sampleGrid(QStringLiteral("main.lng"));
  const auto sheets = exportAndRead({grid.get()});
  ASSERT_EQ(sheets.size(), 1u);
  const TSheet& sheet = sheets[0];
  // The ranges are sorted as text, which puts "A10:C10" before "A2:C2". Grid rows 1, 4 and 9
  // become worksheet rows 2, 5 and 10.
  EXPECT_EQ(sheet.merged(), (std::vector<std::string>{"A10:C10", "A2:C2", "A5:C5"}));
  struct {
    int Row;
    const char* Text;
  } const cases[] = {{1, "Main window"}, {4, ""}, {9, "Tools"}};
  // A merged range keeps its text and style in its first cell, hence column 0. Just the leading
  // marker is dropped: ";Main window" gives "Main window", and "-" gives an empty text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Row);
    EXPECT_EQ(sheet.value(c.Row, 0), c.Text);
    EXPECT_EQ(sheet.fill(c.Row, 0), "FFFFFF99");
    EXPECT_TRUE(sheet.bold(c.Row, 0));
  }
}

TEST_F(ExcelExportTest, MarkersAndReferencesFollowTheGridsSettings) {
  const char* const tag = "!$!Ref!Form1.Caption";
  struct {
    bool Markers;
    bool Evaluate;
    const char* TwoLines;
    const char* RefEnu;
    // With evaluation on, a reference resolves within its own column's language, so the same tag
    // gives "Hello" for ENU and "Hallo" for DEU.
    const char* RefDeu;
  } const cases[] = {
      {true, false, "Line one\u00B6\nLine two", tag, tag},
      {false, false, "Line one\nLine two", tag, tag},
      {true, true, "Line one\u00B6\nLine two", "Hello", "Hallo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "markers " << c.Markers << ", evaluate " << c.Evaluate);
    // A new grid for each case, so that settings don't carry over from the one before.
    auto grid = sampleGrid(QStringLiteral("main.lng"));
    grid->ShowCRMarker = c.Markers;
    grid->EvaluateRef = c.Evaluate;
    const auto sheets = exportAndRead({grid.get()});
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].value(3, 1), c.TwoLines);
    EXPECT_EQ(sheets[0].value(7, 1), c.RefEnu);
    EXPECT_EQ(sheets[0].value(7, 2), c.RefDeu);
  }
}

TEST_F(ExcelExportTest, FillsFollowTheGridsColourSettings) {
  auto grid = sampleGrid(QStringLiteral("main.lng"));
  // Differs from the default on purpose: the export must recognise the main language by the grid's
  // current colour and still write its own green.
  grid->FColMainLng = RGB(10, 20, 30);
  grid->FColNotTranslated = RGB(1, 2, 3);
  // Black is the number 0, so code that took 0 for "not set" would lose this fill; padded to six
  // digits it reads "FF000000".
  grid->FColEmpty = RGB(0, 0, 0);
  const auto sheets = exportAndRead({grid.get()});
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].fill(2, 1), "FFCCFFCC") << "the main language keeps its sheet colour";
  EXPECT_EQ(sheets[0].fill(3, 2), "FF010203");
  EXPECT_EQ(sheets[0].fill(5, 2), "FF000000") << "black is a fill, not \"no colour\"";
}

TEST_F(ExcelExportTest, ColumnsFitTheirLongestLineUpToALimitAndRowsTheirLines) {
  auto grid = sampleGrid(QStringLiteral("main.lng"));
  const QString longText(100, QLatin1Char('x'));
  // Three lines of 5, 30 and 5 characters, 44 in all with the two CR LF pairs. A width from 30 up
  // to below 44 therefore shows that the longest line was measured.
  const QString wide = QStringLiteral("Short\r\n") + QString(30, QLatin1Char('w')) + QStringLiteral("\r\nShort");
  // Item(1) is grid row 2, so these two captions land in B3 and C3.
  grid->Language()->Item(1)->SetCaption(ENU, wide);
  grid->Language()->Item(1)->SetCaption(DEU, longText);
  // A comment of 100 characters in column A. As it is merged across the columns, it must not count
  // towards the width of A.
  grid->Language()->Add(QStringLiteral(";") + longText, true);
  const auto sheets = exportAndRead({grid.get()});
  ASSERT_EQ(sheets.size(), 1u);
  const TSheet& sheet = sheets[0];
  // Column A: the longest item name; the longer comment row does not widen it.
  const double nameWidth = sheet.width(0);
  // The longest names, such as "Form1.Empty.Caption", have 19 characters. The bound of 40 lies
  // well below the 100 of the comment.
  EXPECT_GE(nameWidth, QStringLiteral("Form1.Empty.Caption").size());
  EXPECT_LT(nameWidth, 40);
  const double lineWidth = sheet.width(1);
  EXPECT_GE(lineWidth, 30);
  EXPECT_LT(lineWidth, wide.size()) << "fitted to the longest line, not the whole text";
  // The text has 100 characters, so a width between 55 and 61 can only come from the limit. The
  // bounds leave some room for padding.
  EXPECT_GE(sheet.width(2), 55);
  EXPECT_LE(sheet.width(2), 61) << "capped";
  EXPECT_EQ(sheet.value(2, 2), s(longText)) << "the text itself is whole";
  // Row heights in points, 15 a line: three lines in B3, two lines in B4, the
  // titles' two lines in row 1; one-line rows keep the default.
  EXPECT_EQ(sheet.height(2), 45);
  // Row 3 has its two-line captions from sampleGrid(): 2 x 15 = 30 points.
  EXPECT_EQ(sheet.height(3), 30);
  EXPECT_EQ(sheet.height(0), 30);
  EXPECT_EQ(sheet.height(1), 0);
  EXPECT_EQ(sheet.height(4), 0);
  EXPECT_EQ(sheet.height(5), 0);
}

TEST_F(ExcelExportTest, EachGridIsOneSheetInOrder) {
  auto first = sampleGrid(QStringLiteral("main.lng"));
  auto second = sampleGrid(QStringLiteral("tools.lng"));
  // One grid with fewer columns, to show that the column count and the width of the merges are
  // worked out per sheet.
  second->HideLanguage(DEU);
  // Another folder but the same base name as the first grid; the sheet name ignores the folder, so
  // the two clash.
  auto third = sampleGrid(QStringLiteral("sub/main.lng"));
  const auto sheets = exportAndRead({first.get(), second.get(), third.get()});
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].name(), "main");
  EXPECT_EQ(sheets[1].name(), "tools");
  EXPECT_EQ(sheets[2].name(), "main (2)");
  EXPECT_EQ(sheets[0].maxCol(), 3);
  EXPECT_EQ(sheets[1].maxCol(), 2);
  // With DEU hidden the comment rows span A and B only.
  EXPECT_EQ(sheets[1].merged(), (std::vector<std::string>{"A10:B10", "A2:B2", "A5:B5"}));
}

TEST_F(ExcelExportTest, AGridWithOnlyTheNameColumn) {
  auto grid = sampleGrid(QStringLiteral("names.lng"));
  // With both languages hidden only the item names remain, so a comment row is a single cell wide.
  grid->HideLanguage(ENU);
  grid->HideLanguage(DEU);
  ASSERT_EQ(grid->ColCount(), 1);
  const auto sheets = exportAndRead({grid.get()});
  ASSERT_EQ(sheets.size(), 1u);
  const TSheet& sheet = sheets[0];
  EXPECT_EQ(sheet.maxCol(), 1);
  EXPECT_EQ(sheet.maxRow(), grid->RowCount());
  EXPECT_EQ(sheet.value(0, 0), "Item");
  EXPECT_EQ(sheet.value(2, 0), "Form1.Caption");
  EXPECT_EQ(sheet.value(1, 0), "Main window");
  EXPECT_EQ(sheet.fill(1, 0), "FFFFFF99");
  // A merge needs at least two cells. The comment text and fill must therefore arrive in a plain
  // cell, as checked above.
  EXPECT_TRUE(sheet.merged().empty());
  for (int r = 0; r < grid->RowCount(); ++r) EXPECT_TRUE(sheet.bold(r, 0)) << r;
}

TEST_F(ExcelExportTest, SheetNamesAreValidAndUnique) {
  const QString longName = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
  struct {
    const char* FileName;
    // The cases depend on their order, since each name is made unique against those before it.
    // "MAIN" clashes with "main" because case doesn't count and becomes number 3. Each forbidden
    // character turns into an underscore, so "a[b]:c*d?" gives "a_b__c_d_"; outer apostrophes are
    // dropped and only the last extension is cut. "History" is reserved in Excel, so even its
    // first use gets a number.
    const char* Sheet;
  } const cases[] = {
      {"/data/main.lng", "main"},        {"/other/main.lng", "main (2)"},
      {"MAIN.lng", "MAIN (3)"},          {"C:\\Lang\\win.lng", "win"},
      {"/d/a[b]:c*d?.lng", "a_b__c_d_"}, {"/d/archive.tar.lng", "archive.tar"},
      {"/d/'quoted'.lng", "quoted"},     {"", "Sheet"},
      {"/d/History.lng", "History (2)"},
  };
  QStringList fileNames;
  for (const auto& c : cases) fileNames.append(QString::fromUtf8(c.FileName));
  // The same 36-character name twice, to bring the length limit and the numbering together.
  fileNames << longName << longName;
  const QStringList names = XlsxSheetNames(fileNames);
  ASSERT_EQ(names.size(), fileNames.size());
  for (int i = 0; i < int(std::size(cases)); ++i) EXPECT_EQ(s(names[i]), cases[i].Sheet) << cases[i].FileName;
  // The first one is cut to the 31 characters a sheet name may have.
  EXPECT_EQ(s(names[names.size() - 2]), s(longName.left(31)));
  // The suffix " (2)" takes 4 characters, so the base is cut to 27 to stay within 31.
  EXPECT_EQ(s(names.last()), s(longName.left(27) + QStringLiteral(" (2)")));
}

TEST_F(ExcelExportTest, AnUnwritableTargetFailsNamingTheFileAndLeavesNothing) {
  auto grid = sampleGrid(QStringLiteral("main.lng"));
  // Three ways to fail: a folder that doesn't exist, /proc, where even the superuser can't create
  // files, and a read-only folder.
  QStringList targets = {Dir.filePath(QStringLiteral("missing/out.xlsx")),
                         QStringLiteral("/proc/korvex-export-test.xlsx")};
  const QString locked = Dir.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkdir(locked));
  if (geteuid() != 0) {  // the superuser writes into read-only folders
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    targets.append(locked + QStringLiteral("/out.xlsx"));
  }
  for (const QString& path : targets) {
    SCOPED_TRACE(s(path));
    QString error;
    EXPECT_FALSE(ExportToXlsx({grid.get()}, path, &error));
    // The message must start with the full path; the reason after it depends on the system and
    // isn't compared.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write file \"%1\": ").arg(path))) << s(error);
    EXPECT_FALSE(QFile::exists(path));
  }
  // The export must not create the missing folder on its own.
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("missing"))));
  // Write access comes back before the last check, so that the temporary folder can be removed
  // afterwards.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Catches a temporary file left beside the target, which the check of the target path alone
  // would miss.
  EXPECT_TRUE(QDir(locked).isEmpty());
}

TEST_F(ExcelExportTest, AFailedExportLeavesTheExistingFileIntact) {
  auto grid = sampleGrid(QStringLiteral("main.lng"));
  // More than a spreadsheet cell can hold: libxlsxwriter refuses it while the sheet is filled.
  grid->Language()->Item(2)->SetCaption(DEU, QString(40000, QLatin1Char('x')));
  const QString path = target();
  const QByteArray old("an older export");
  {
    // The inner block closes the file, so the old content is on disk before the export starts.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old);
  }
  QString error;
  EXPECT_FALSE(ExportToXlsx({grid.get()}, path, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write file \"%1\": ").arg(path))) << s(error);
  // Item(2) is grid row 3 and DEU is column 2, which makes C4; the message has to name the cell
  // that was refused.
  EXPECT_TRUE(error.contains(QStringLiteral("C4"))) << s(error);
  EXPECT_EQ(readBytes(path), old);
  // Hidden files are listed too, so a leftover temporary file with a leading dot would be noticed.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xlsx")});

  // The same target is replaced by a successful export, without leftovers.
  grid->Language()->Item(2)->SetCaption(DEU, QStringLiteral("kurz"));
  // The same grid and path as in the failed attempt, so a failure must not block a later export.
  const auto sheets = exportAndRead({grid.get()});
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].value(3, 2), "kurz");
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xlsx")});
}

// Under a file-size limit every write of libxlsxwriter past it fails: a
// workbook smaller than Qt's 16 KB write buffer and one well above it.
TEST_F(ExcelExportTest, AnExportCutShortByTheDiskLeavesTheExistingFileIntact) {
  auto grid = sampleGrid(QStringLiteral("main.lng"));
  const QString path = target();
  const QByteArray old("an older export");
  // Both passes use one grid, so the second one adds its 2000 items to those of sampleGrid().
  for (const int extraItems : {0, 2000}) {
    SCOPED_TRACE(extraItems);
    for (int i = 0; i < extraItems; ++i)
      grid->Language()
          ->Add(QStringLiteral("Big.Item%1").arg(i), false)
          ->SetCaption(ENU, QStringLiteral("Text %1").arg(i));
    {
      // Written anew in each pass, because the previous pass ended with a successful export to
      // this path.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    QString error;
    // Only the export runs inside the limited call; preparing the old file and reading it back
    // happen outside it. The lambda passes on the export's own result, and error is filled through
    // the captured reference.
    EXPECT_FALSE(UnderFileSizeLimit(kSaveTestLimit, [&] { return ExportToXlsx({grid.get()}, path, &error); }));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write file \"%1\": ").arg(path))) << s(error);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(FolderFiles(Dir.path()), QStringList{QStringLiteral("out.xlsx")});
    // The size class of the workbook this case stands for.
    ASSERT_TRUE(ExportToXlsx({grid.get()}, path, &error)) << s(error);
    // Guards the test's own setup: the small case must stay within 16384 bytes and the large one
    // exceed it. If the sample grid or the format grew past that, both cases would exercise the
    // same write path.
    EXPECT_EQ(QFileInfo(path).size() > 16384, extraItems > 0) << QFileInfo(path).size();
  }
}

}  // namespace
