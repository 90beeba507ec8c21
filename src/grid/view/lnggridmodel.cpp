#include "grid/view/lnggridmodel.h"

#include <QFont>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "grid/view/rowfilter.h"

QColor ContrastTextColor(const QColor& ABackground) {
  // The contrast ratio of the accessibility guidelines, (L1 + 0.05) / (L2 + 0.05)
  // of the relative luminances: black reads better from the luminance where
  // both ratios are equal. (A brightness midpoint put white on the empty
  // cells' red, at 4:1.)
  auto channel = [](int AValue) {
    const double c = AValue / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double luminance = 0.2126 * channel(ABackground.red()) + 0.7152 * channel(ABackground.green()) +
                           0.0722 * channel(ABackground.blue());
  return (luminance + 0.05) * (luminance + 0.05) >= 1.05 * 0.05 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor GridColor(TColor AColor, const QColor& AWindow) {
  if (AColor == clWindow) return AWindow;
  return QColor(int((AColor >> 16) & 0xFF), int((AColor >> 8) & 0xFF), int(AColor & 0xFF));
}

TLngGridModel::TLngGridModel(TStringGridLng& AGrid, QObject* AParent) : QAbstractTableModel(AParent), FGrid(AGrid) {}

// GridRow indexes FRows unchecked, so data, flags and setData test here first; an index from
// before a reset may lie past the end.
bool TLngGridModel::isCell(const QModelIndex& AIndex) const {
  return AIndex.isValid() && AIndex.model() == this && AIndex.row() < rowCount() && AIndex.column() < columnCount();
}

int TLngGridModel::rowCount(const QModelIndex& AParent) const {
  if (AParent.isValid()) return 0;
  return FFilter ? int(FRows.size()) : FGrid.RowCount() - 1;
}

// ---------------------------------------------------------------- the row filter

void TLngGridModel::SetRowFilter(TRowFilter AFilter, int AKeepRow) {
  beginResetModel();
  FFilter = std::move(AFilter);
  evaluateFilter(AKeepRow);
  endResetModel();
}

void TLngGridModel::beginReset() {
  // Must run before the grid changes, while FRows still matches its rows. A current item the
  // filter hides is not remembered.
  FKeepItem = FFilter && ModelRow(FGrid.Row()) >= 0 ? FGrid.RowItem(FGrid.Row()) : nullptr;
  beginResetModel();
}

void TLngGridModel::endReset() {
  // Rows were inserted, deleted or moved: the grid rows kept before mean
  // nothing now. The item being worked on stays, though it may match no more.
  const bool keep = FKeepItem && FGrid.RowItem(FGrid.Row()) == FKeepItem;
  FKeepItem = nullptr;
  // Row 0 keeps nothing extra, because the evaluation starts at grid row 1.
  evaluateFilter(keep ? FGrid.Row() : 0);
  endResetModel();
}

void TLngGridModel::evaluateFilter(int AKeepRow) {
  FRows.clear();
  if (!FFilter) {
    FRows.shrink_to_fit();
    return;
  }
  // One test serves the whole pass. If the filter returns an empty test, only AKeepRow is shown.
  const TRowTest keep = FFilter();
  // Walking upwards leaves FRows sorted, which the binary searches rely on.
  for (int row = 1; row < FGrid.RowCount(); ++row)
    if (row == AKeepRow || (keep && keep(row))) FRows.push_back(row);
}

int TLngGridModel::ModelRow(int AGridRow) const {
  if (AGridRow < 1 || AGridRow >= FGrid.RowCount()) return -1;
  if (!FFilter) return AGridRow - 1;
  // With FRows {2, 5, 9}, grid row 5 gives 1, while row 6 lands on 9 and gives -1.
  const auto it = std::lower_bound(FRows.begin(), FRows.end(), AGridRow);
  return it != FRows.end() && *it == AGridRow ? int(it - FRows.begin()) : -1;
}

// May return one past the last row: with FRows {2, 5, 9}, row 6 gives 2 and row 10 gives 3.
int TLngGridModel::ModelRowFrom(int AGridRow) const {
  if (!FFilter) return std::clamp(AGridRow - 1, 0, rowCount());
  return int(std::lower_bound(FRows.begin(), FRows.end(), AGridRow) - FRows.begin());
}

int TLngGridModel::ShowGridRow(int AGridRow) {
  const int shown = ModelRow(AGridRow);
  if (shown >= 0 || AGridRow < 1 || AGridRow >= FGrid.RowCount()) return shown;
  // Reached only with a filter, since without one each row in range is already shown. Inserting at
  // this position keeps FRows ascending.
  const int at = ModelRowFrom(AGridRow);
  beginInsertRows(QModelIndex(), at, at);
  FRows.insert(FRows.begin() + at, AGridRow);
  endInsertRows();
  return at;
}

int TLngGridModel::UnconfirmedCount(int ACol) const {
  // Differs from -1, which is itself a cached answer for columns without a count.
  constexpr int kNotCounted = -2;
  if (ACol < 0 || ACol >= columnCount()) return -1;
  // Catches a cleared cache or another number of columns; a swap of languages that keeps the
  // number needs ForgetUnconfirmed.
  if (FUnconfirmed.size() != std::size_t(columnCount())) FUnconfirmed.assign(std::size_t(columnCount()), kNotCounted);
  int& count = FUnconfirmed[std::size_t(ACol)];
  if (count == kNotCounted) count = CountUnconfirmedColumn(FGrid, ACol);
  return count;
}

int TLngGridModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FGrid.ColCount(); }

QVariant TLngGridModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!isCell(AIndex)) return {};
  const int row = GridRow(AIndex.row()), col = AIndex.column();
  switch (ARole) {
    case Qt::DisplayRole:
      // Mind the argument order: GetCellText and CanEditCell take the row first, HeldText,
      // CellColor and SetEditText the column.
      return FGrid.GetCellText(row, col);
    case Qt::EditRole:
      return FGrid.HeldText(col, row);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      // The window colour is the view's own background: left to the palette.
      const TColor color = FGrid.CellColor(col, row);
      if (color == clWindow) return {};
      const QColor back = GridColor(color, QColor());
      return ARole == Qt::BackgroundRole ? back : ContrastTextColor(back);
    }
    case Qt::FontRole:
      if (FGrid.IsOneLine(row)) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case OneLineRole:
      return FGrid.IsOneLine(row);
    case HotKeyRole: {
      const TLangItem* item = FGrid.RowItem(row);
      return item && item->Options().Contains(ioHotKey);
    }
    case CellColorRole:
      return uint(FGrid.CellColor(col, row));
    default:
      return {};
  }
}

QVariant TLngGridModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if ((ARole != Qt::DisplayRole && ARole != Qt::ToolTipRole) || ASection < 0) return {};
  // Rows are numbered as in the grid, so a filter leaves gaps such as 2, 5, 9.
  if (AOrientation == Qt::Vertical)
    return ARole == Qt::DisplayRole && ASection < rowCount() ? QVariant(GridRow(ASection)) : QVariant();
  if (ASection >= columnCount()) return {};
  if (ARole == Qt::ToolTipRole) {
    const int count = UnconfirmedCount(ASection);
    if (count < 0) return {};
    return count == 1 ? QStringLiteral("1 unconfirmed caption")
                      : QStringLiteral("%1 unconfirmed captions").arg(QLocale().toString(count));
  }
  QString title = FGrid.HeldText(ASection, 0);
  title.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return title;
}

Qt::ItemFlags TLngGridModel::flags(const QModelIndex& AIndex) const {
  if (!isCell(AIndex)) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!FReadOnly && FGrid.CanEditCell(GridRow(AIndex.row()), AIndex.column())) f |= Qt::ItemIsEditable;
  return f;
}

bool TLngGridModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
  if (ARole != Qt::EditRole || !isCell(AIndex) || FReadOnly) return false;
  FGrid.SetEditText(AIndex.column(), GridRow(AIndex.row()), AValue.toString());
  // A main-language edit changes the row's translations and their colours too.
  rowChanged(AIndex.row());
  // Comes after the grid holds the new text, because the view measures the row again in response.
  emit cellEdited(AIndex);
  return true;
}

void TLngGridModel::announceRowsMoved(int AFirst, int ALast, int ADest) {
  // Qt refuses a move whose destination lies within AFirst..ALast + 1, and endMoveRows must not
  // follow then. ADest counts rows as before the move: row 2 goes below row 3 with ADest 4.
  if (beginMoveRows(QModelIndex(), AFirst, ALast, QModelIndex(), ADest)) endMoveRows();
}

void TLngGridModel::rowChanged(int ARow) {
  // Callers may pass ModelRow's -1 for a hidden row; it is dropped here.
  if (ARow < 0 || ARow >= rowCount() || columnCount() == 0) return;
  emit dataChanged(index(ARow, 0), index(ARow, columnCount() - 1));
}

// Announces contents only; a different number of rows or columns needs a reset.
void TLngGridModel::allChanged() {
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
