#include "grid/view/lnggridmodel.h"

#include <QFont>

QColor ContrastTextColor(const QColor& ABackground) {
  // Perceived brightness (ITU-R BT.601 weights); the midpoint decides.
  const int y = (299 * ABackground.red() + 587 * ABackground.green() + 114 * ABackground.blue()) / 1000;
  return y >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor GridColor(TColor AColor, const QColor& AWindow) {
  if (AColor == clWindow) return AWindow;
  return QColor(int((AColor >> 16) & 0xFF), int((AColor >> 8) & 0xFF), int(AColor & 0xFF));
}

TLngGridModel::TLngGridModel(TStringGridLng& AGrid, QObject* AParent) : QAbstractTableModel(AParent), FGrid(AGrid) {}

bool TLngGridModel::isCell(const QModelIndex& AIndex) const {
  return AIndex.isValid() && AIndex.model() == this && AIndex.row() < rowCount() && AIndex.column() < columnCount();
}

int TLngGridModel::rowCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FGrid.RowCount() - 1; }

int TLngGridModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : FGrid.ColCount(); }

QVariant TLngGridModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!isCell(AIndex)) return {};
  const int row = AIndex.row() + 1, col = AIndex.column();
  switch (ARole) {
    case Qt::DisplayRole:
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
  if (ARole != Qt::DisplayRole || ASection < 0) return {};
  if (AOrientation == Qt::Vertical) return ASection < rowCount() ? QVariant(ASection + 1) : QVariant();
  if (ASection >= columnCount()) return {};
  QString title = FGrid.HeldText(ASection, 0);
  title.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return title;
}

Qt::ItemFlags TLngGridModel::flags(const QModelIndex& AIndex) const {
  if (!isCell(AIndex)) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!FReadOnly && FGrid.CanEditCell(AIndex.row() + 1, AIndex.column())) f |= Qt::ItemIsEditable;
  return f;
}

bool TLngGridModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
  if (ARole != Qt::EditRole || !isCell(AIndex) || FReadOnly) return false;
  FGrid.SetEditText(AIndex.column(), AIndex.row() + 1, AValue.toString());
  // A main-language edit changes the row's translations and their colours too.
  rowChanged(AIndex.row());
  emit cellEdited(AIndex);
  return true;
}

void TLngGridModel::announceRowsMoved(int AFirst, int ALast, int ADest) {
  if (beginMoveRows(QModelIndex(), AFirst, ALast, QModelIndex(), ADest)) endMoveRows();
}

void TLngGridModel::rowChanged(int ARow) {
  if (ARow < 0 || ARow >= rowCount() || columnCount() == 0) return;
  emit dataChanged(index(ARow, 0), index(ARow, columnCount() - 1));
}

void TLngGridModel::allChanged() {
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
