// The widget side of the language grid: keys, mouse, the in-place editor,
// keeping the grid's current cell and selection in step, row heights and
// column widths. The operations are in lnggridviewops.cpp.

#include "grid/view/lnggridview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <climits>

#include "grid/view/lnggriddelegate.h"
#include "grid/view/lnggridmodel.h"
#include "grid/view/rowfilter.h"

namespace {

constexpr int kMinRowHeight = 20;  // the grid's default row height in device-independent pixels
constexpr int kCellMargins = 5;    // 2 pixels above and below the text, 1 for the grid line
constexpr int kMaxRowHeight = 8192;  // twice the height of the tallest screens

}  // namespace

TLngGridView::TLngGridView(QWidget* AParent) : TLngGridView(std::make_unique<TStringGridLng>(), nullptr, AParent) {}

TLngGridView::TLngGridView(TStringGridLng& AGrid, QWidget* AParent) : TLngGridView(nullptr, &AGrid, AParent) {}

TLngGridView::TLngGridView(std::unique_ptr<TStringGridLng> AOwnGrid, TStringGridLng* AGrid, QWidget* AParent)
    : QTableView(AParent), FOwnGrid(std::move(AOwnGrid)), FGrid(AGrid ? AGrid : FOwnGrid.get()) {
  FModel = new TLngGridModel(*FGrid, this);
  FDelegate = new TLngGridDelegate(this);
  setHorizontalHeader(new TLngGridHeader(this));
  setItemDelegate(FDelegate);
  setModel(FModel);
  setShowGrid(false);  // the delegate draws the lines (comment rows leave them out)
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked);
  setTabKeyNavigation(true);
  setWordWrap(true);
  setCornerButtonEnabled(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(DefaultRowHeight());
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int ACol) {
    // Dragged by the translator: the names keep that width from now on.
    if (ACol == 0 && !FSizing) FNameFitWidth = 0;
    newEpoch();
  });
  // Scrolled by the translator: a located cell no longer holds the middle.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { FCentred = QModelIndex(); });
  // The counts are announced once the file or the shown languages have rested for a moment.
  FCountTimer = new QTimer(this);
  FCountTimer->setSingleShot(true);
  FCountTimer->setInterval(300);
  connect(FCountTimer, &QTimer::timeout, this, &TLngGridView::unconfirmedCountsChanged);
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
    FRowFit.assign(std::size_t(FModel->rowCount()), TRowFit());
    FPendingRows.clear();
    FFitCount = 0;
    FEditedRow = -1;
    newEpoch();
    FModel->ForgetUnconfirmed();
    FCountTimer->start();
    emit shownRowsChanged();
  });
  // A row the filter hid is shown.
  connect(FModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int AFirst, int ALast) {
    const int count = ALast - AFirst + 1;
    FRowFit.insert(FRowFit.begin() + std::min<std::ptrdiff_t>(AFirst, std::ptrdiff_t(FRowFit.size())),
                   std::size_t(count), TRowFit());
    if (FEditedRow >= AFirst) FEditedRow += count;
    emit shownRowsChanged();
  });
  connect(FModel, &TLngGridModel::cellEdited, this, [this](const QModelIndex& AIndex) {
    FEditedRow = AIndex.row();
    refitRow(AIndex.row());
    // Evaluated reference tags of other rows may show the edited caption.
    if (FGrid->EvaluateRef) viewport()->update();
  });
  FGrid->OnModifyChange = [this] {
    FModel->ForgetUnconfirmed();
    FCountTimer->start();
    gridModifiedChanged();
    emit modifiedChanged(FGrid->Modified());
  };
  setupUndo();
}

TLngGridView::~TLngGridView() {
  FGrid->OnModifyChange = nullptr;
  FGrid->OnBeforeEdit = FGrid->OnAfterEdit = nullptr;
  // Its steps go before the grid they refer to, telling no one.
  FUndo->blockSignals(true);
  delete FUndo;
  // The model reads the grid: it goes before the grid does.
  setModel(nullptr);
  delete FModel;
}

// ---------------------------------------------------------------- keys and mouse

void TLngGridView::keyPressEvent(QKeyEvent* AEvent) {
  if (state() != EditingState) {
    const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
    if ((AEvent->key() == Qt::Key_Tab || AEvent->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
      AEvent->ignore();  // Ctrl+Tab and Ctrl+Shift+Tab switch the page that holds the grid
      return;
    }
    switch (AEvent->key()) {
      case Qt::Key_F2:
        if (mods == Qt::NoModifier) {
          StartEditing(false);
          AEvent->accept();
          return;
        }
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (mods == Qt::NoModifier) {
          if (!StartEditing(false)) moveCurrent(MoveDown);
          AEvent->accept();
          return;
        }
        break;
      default:
        break;
    }
    if (mods & Qt::ShiftModifier) {
      static const std::pair<int, CursorAction> moves[] = {
          {Qt::Key_Up, MoveUp},       {Qt::Key_Down, MoveDown},     {Qt::Key_Left, MoveLeft},
          {Qt::Key_Right, MoveRight}, {Qt::Key_PageUp, MovePageUp}, {Qt::Key_PageDown, MovePageDown},
          {Qt::Key_Home, MoveHome},   {Qt::Key_End, MoveEnd}};
      for (const auto& [key, action] : moves)
        if (AEvent->key() == key) {
          extendSelection(moveCursor(action, mods));
          AEvent->accept();
          return;
        }
    }
    const QString text = AEvent->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      // Typing replaces the cell's text; on a cell that cannot be edited it does nothing.
      StartEditing(true, text);
      AEvent->accept();
      return;
    }
  }
  QTableView::keyPressEvent(AEvent);
}

void TLngGridView::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton && (AEvent->modifiers() & Qt::ShiftModifier)) {
    const QModelIndex index = indexAt(AEvent->position().toPoint());
    if (index.isValid()) {
      CommitEditor();
      extendSelection(index);
      AEvent->accept();
      return;
    }
  }
  if (AEvent->button() != Qt::RightButton) {
    QTableView::mousePressEvent(AEvent);
    return;
  }
  // Right button: with one row selected the clicked cell becomes current
  // before the context menu opens; with several rows the selection stays.
  const TGridRect& sel = FGrid->Selection();
  if (sel.Top == sel.Bottom) {
    const QModelIndex index = indexAt(AEvent->position().toPoint());
    if (index.isValid()) selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  }
  AEvent->accept();
}

void TLngGridView::moveCurrent(CursorAction AAction) {
  const QModelIndex next = moveCursor(AAction, Qt::NoModifier);
  if (next.isValid() && next != currentIndex())
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
}

// ---------------------------------------------------------------- current cell and selection

void TLngGridView::extendSelection(const QModelIndex& AIndex) {
  if (!AIndex.isValid()) return;
  const QModelIndex anchor = FAnchor.isValid() ? QModelIndex(FAnchor) : currentIndex();
  FExtending = true;
  selectionModel()->setCurrentIndex(AIndex, QItemSelectionModel::NoUpdate);
  FExtending = false;
  if (anchor.isValid()) {
    const QModelIndex topLeft =
        FModel->index(std::min(anchor.row(), AIndex.row()), std::min(anchor.column(), AIndex.column()));
    const QModelIndex bottomRight =
        FModel->index(std::max(anchor.row(), AIndex.row()), std::max(anchor.column(), AIndex.column()));
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
  }
  scrollTo(AIndex);
}

void TLngGridView::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) {
  // The base class commits and closes an editor open on the cell left.
  QTableView::currentChanged(ACurrent, APrevious);
  if (!FExtending) FAnchor = ACurrent;
  if (ACurrent != FCentred) FCentred = QModelIndex();
  if (FFollowing || !ACurrent.isValid()) return;
  const int oldCol = FGrid->Col(), oldRow = FGrid->Row();
  const int newCol = ACurrent.column(), newRow = GridRowOf(ACurrent);
  if (oldCol == newCol && oldRow == newRow) return;
  emit currentCellChanging(oldCol, oldRow, newCol, newRow);
  FGrid->SelectCell(newCol, newRow);
  // Leaving an edited row reloads it in the grid (other languages may have
  // changed along with a main caption).
  if (FEditedRow >= 0 && FEditedRow != ACurrent.row()) {
    FModel->rowChanged(FEditedRow);
    FEditedRow = -1;
  }
  selectionToGrid();
}

void TLngGridView::selectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected) {
  QTableView::selectionChanged(ASelected, ADeselected);
  if (!FFollowing) selectionToGrid();
  // Comment rows paint their band selected as a whole: repaint them entirely.
  for (const QItemSelection* part : {&ASelected, &ADeselected})
    for (const QItemSelectionRange& range : *part)
      for (int row = range.top(); row <= range.bottom() && row - range.top() < 200; ++row)
        if (FGrid->IsOneLine(FModel->GridRow(row))) FModel->rowChanged(row);
}

void TLngGridView::selectionToGrid() {
  const QItemSelection sel = selectionModel()->selection();
  TGridRect rect{FGrid->Col(), FGrid->Row(), FGrid->Col(), FGrid->Row()};
  if (!sel.isEmpty()) {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (const QItemSelectionRange& range : sel) {
      left = std::min(left, range.left());
      top = std::min(top, range.top());
      right = std::max(right, range.right());
      bottom = std::max(bottom, range.bottom());
    }
    // The grid's selection is one block of grid rows: it must not take in the
    // rows a filter hides between the rows selected.
    const int shownTop = top, shownBottom = bottom;
    cutToGridRun(top, bottom, currentIndex().isValid() ? currentIndex().row() : top);
    if (top != shownTop || bottom != shownBottom) {
      const bool following = FFollowing;
      FFollowing = true;
      selectionModel()->select(QItemSelection(FModel->index(top, left), FModel->index(bottom, right)),
                               QItemSelectionModel::ClearAndSelect);
      FFollowing = following;
    }
    rect = {left, FModel->GridRow(top), right, FModel->GridRow(bottom)};
  }
  FGrid->SetSelection(rect);
}

void TLngGridView::cutToGridRun(int& ATop, int& ABottom, int ACurrent) const {
  if (!FModel->Filtered() || FModel->GridRow(ABottom) - FModel->GridRow(ATop) == ABottom - ATop) return;
  int top = std::clamp(ACurrent, ATop, ABottom), bottom = top;
  while (top > ATop && FModel->GridRow(top - 1) == FModel->GridRow(top) - 1) --top;
  while (bottom < ABottom && FModel->GridRow(bottom + 1) == FModel->GridRow(bottom) + 1) ++bottom;
  ATop = top;
  ABottom = bottom;
}

int TLngGridView::showCurrentRow() {
  const int row = FModel->ModelRow(FGrid->Row());
  return row >= 0 || !FModel->Filtered() ? row : FModel->ShowGridRow(FGrid->Row());
}

int TLngGridView::GridRowOf(const QModelIndex& AIndex) const {
  return AIndex.isValid() && AIndex.model() == FModel ? FModel->GridRow(AIndex.row()) : -1;
}

QModelIndex TLngGridView::ModelIndexOf(int ACol, int AGridRow) const {
  const int row = FModel->ModelRow(AGridRow);
  return row >= 0 ? FModel->index(row, ACol) : QModelIndex();
}

void TLngGridView::followGrid(int AOldCol, int AOldRow, bool AShowHidden) {
  FFollowing = true;
  const int row = AShowHidden ? showCurrentRow() : FModel->ModelRow(FGrid->Row());
  const QModelIndex current = row >= 0 ? FModel->index(row, FGrid->Col()) : QModelIndex();
  if (current.isValid()) {
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    TGridRect s = FGrid->Selection();
    // The shown rows of the grid's selection; the current row alone when none is.
    int top = FModel->ModelRowFrom(std::max(s.Top, 1));
    int bottom = FModel->ModelRowFrom(std::max(s.Bottom, 1) + 1) - 1;
    if (top > bottom) top = bottom = row;
    cutToGridRun(top, bottom, row);
    if (FModel->Filtered()) {
      s.Top = FModel->GridRow(top);
      s.Bottom = FModel->GridRow(bottom);
      FGrid->SetSelection(s);
    }
    const QModelIndex topLeft = FModel->index(top, s.Left);
    const QModelIndex bottomRight = FModel->index(bottom, s.Right);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
  } else {
    selectionModel()->clear();
  }
  FFollowing = false;
  if (AOldCol != FGrid->Col() || AOldRow != FGrid->Row())
    emit currentCellChanging(AOldCol, AOldRow, FGrid->Col(), FGrid->Row());
}

void TLngGridView::SetCurrentCell(int ACol, int ARow) {
  if (FModel->Filtered() && ACol >= 0 && ACol < FModel->columnCount()) FModel->ShowGridRow(ARow);
  const QModelIndex index = ModelIndexOf(ACol, ARow);
  if (!index.isValid()) return;
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

void TLngGridView::LocateCell(int ACol, int ARow) {
  SetCurrentCell(ACol, ARow);
  if (GridRowOf(currentIndex()) == ARow && currentIndex().column() == ACol) centreCurrent();
}

void TLngGridView::centreCurrent() {
  FCentred = currentIndex();
  if (!FCentred.isValid()) return;
  scrollTo(FCentred);  // the column into view
  // The rows scroll one by one: the top row is the one that brings the cell's
  // middle nearest to the view's middle (the table view's own centring stops
  // a row short whenever the row above is tall).
  const int row = FCentred.row();
  int above = (viewport()->height() - rowHeight(row)) / 2;
  int top = row;
  while (top > 0 && rowHeight(top - 1) / 2 <= above) above -= rowHeight(--top);
  verticalScrollBar()->setValue(top);
}

// ---------------------------------------------------------------- in-place editor

bool TLngGridView::IsEditing() const { return state() == EditingState && FEditor; }

bool TLngGridView::StartEditing(bool AReplace, const QString& AText) {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || ReadOnly() || !FGrid->CanEditCell(GridRowOf(current), current.column())) return false;
  if (IsEditing()) return true;
  scrollTo(current);
  if (!edit(current, AllEditTriggers, nullptr) || !FEditor) return false;
  if (AReplace) FEditor->SetText(AText);
  return true;
}

void TLngGridView::editorCreated(TMLInplaceEdit* AEditor, const QModelIndex& AIndex) {
  FEditor = AEditor;
  if (AIndex.column() != FGrid->Col() || GridRowOf(AIndex) != FGrid->Row())
    FGrid->SelectCell(AIndex.column(), GridRowOf(AIndex));
  FGrid->EditorShown();
  connect(AEditor, &TMLInplaceEdit::leaveRequested, this, &TLngGridView::editorLeave);
}

void TLngGridView::editorLeave(TMLInplaceEdit::TLeave AHow) {
  TMLInplaceEdit* editor = FEditor;
  if (!editor) return;
  if (AHow == TMLInplaceEdit::lvCancel) {
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    FGrid->CancelEdit();
    const int row = FModel->ModelRow(FGrid->Row());
    FModel->rowChanged(row);
    refitRow(row);
    return;
  }
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  switch (AHow) {
    case TMLInplaceEdit::lvDown:
      moveCurrent(MoveDown);
      break;
    case TMLInplaceEdit::lvUp:
      moveCurrent(MoveUp);
      break;
    case TMLInplaceEdit::lvNext:
      moveCurrent(MoveNext);
      break;
    case TMLInplaceEdit::lvPrevious:
      moveCurrent(MovePrevious);
      break;
    default:
      break;
  }
}

void TLngGridView::CommitEditor() {
  if (!IsEditing()) return;
  TMLInplaceEdit* editor = FEditor;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---------------------------------------------------------------- row heights
//
// Rows are fitted lazily, not all at once as a change of column widths would
// otherwise ask for: a file of 100,000 rows must stay instant. Every row
// starts at the default height; each painted cell reports the height its
// text needs, and after the paint (in a queued call, never inside the paint)
// a row that needs more grows. A change of column widths or font starts a new
// measuring epoch: the rows in view are measured again at once (they repaint),
// the others when they come into view. An edited row is measured again.

int TLngGridView::DefaultRowHeight() const { return std::max(kMinRowHeight, fontMetrics().height() + kCellMargins); }

// The header ignores a height beyond its largest section size: a fit that asked
// for more would never see its height taken, and would ask again forever.
int TLngGridView::MaxRowHeight() const { return std::min(kMaxRowHeight, verticalHeader()->maximumSectionSize()); }

bool TLngGridView::rowAtMaxHeight(int ARow) const {
  return ARow >= 0 && ARow < int(FRowFit.size()) && FRowFit[std::size_t(ARow)].Epoch == FEpoch &&
         rowHeight(ARow) >= MaxRowHeight();
}

void TLngGridView::noteCellHeight(int ARow, int ANeeded) {
  if (ARow < 0 || ARow >= int(FRowFit.size())) return;
  TRowFit& fit = FRowFit[std::size_t(ARow)];
  bool pending = false;
  if (fit.Epoch != FEpoch) {
    fit = {FEpoch, 0};
    pending = true;  // first paint in this epoch: the height may also shrink
  }
  const int needed = std::min(ANeeded, MaxRowHeight());
  fit.Needed = std::max(fit.Needed, needed);
  if (needed > rowHeight(ARow)) pending = true;
  if (!pending) return;
  FPendingRows.push_back(ARow);
  if (!FFitQueued) {
    FFitQueued = true;
    QMetaObject::invokeMethod(this, &TLngGridView::fitPendingRows, Qt::QueuedConnection);
  }
}

void TLngGridView::fitPendingRows() {
  FFitQueued = false;
  std::vector<int> rows;
  rows.swap(FPendingRows);
  const int standard = DefaultRowHeight();
  // Without updates each resize skips recomputing the positions of every
  // row below it; the view lays the rows out once afterwards.
  // Rows that grow above the current cell push it down: when it was in view
  // (just scrolled to, say, as a located finding), it is shown again after.
  const QModelIndex current = currentIndex();
  const bool currentInView = current.isValid() && viewport()->rect().intersects(visualRect(current));
  QHeaderView* rowsHeader = verticalHeader();
  const bool updates = rowsHeader->updatesEnabled();
  rowsHeader->setUpdatesEnabled(false);
  bool changed = false;
  for (int row : rows) {
    if (row >= int(FRowFit.size()) || FRowFit[std::size_t(row)].Epoch != FEpoch) continue;
    const int target = std::clamp(FRowFit[std::size_t(row)].Needed, standard, std::max(standard, MaxRowHeight()));
    const int before = rowHeight(row);
    if (before == target) continue;
    setRowHeight(row, target);
    if (rowHeight(row) == before) continue;  // not taken: nothing to show again
    ++FFitCount;
    changed = true;
  }
  rowsHeader->setUpdatesEnabled(updates);
  if (!changed) return;
  if (currentInView && current == FCentred)
    centreCurrent();
  else if (currentInView)
    scrollTo(current);
  viewport()->update();
}

void TLngGridView::refitRow(int AModelRow) {
  if (AModelRow < 0 || AModelRow >= int(FRowFit.size())) return;
  FRowFit[std::size_t(AModelRow)].Epoch = 0;
  viewport()->update(0, rowViewportPosition(AModelRow), viewport()->width(), rowHeight(AModelRow));
}

void TLngGridView::newEpoch() {
  ++FEpoch;
  viewport()->update();
}

// A view made lower (a panel shown below it, say) keeps the current cell in
// view when it was.
void TLngGridView::resizeEvent(QResizeEvent* AEvent) {
  const QModelIndex current = currentIndex();
  const int oldHeight = viewport()->height() - (AEvent->size().height() - AEvent->oldSize().height());
  const QRect cell = current.isValid() ? visualRect(current) : QRect();
  const bool wasInView = cell.isValid() && cell.bottom() >= 0 && cell.top() < oldHeight;
  QTableView::resizeEvent(AEvent);
  if (wasInView && AEvent->oldSize().height() > AEvent->size().height()) scrollTo(current);
}

void TLngGridView::changeEvent(QEvent* AEvent) {
  QTableView::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) {
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight());
    newEpoch();
  }
}

// ---------------------------------------------------------------- column widths

void TLngGridView::ColumnFit(int ACol) {
  if (ACol < 0 || ACol >= FModel->columnCount()) return;
  const QFontMetrics metrics(font());
  auto widthOf = [&metrics](QString AText) {
    AText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, AText).width();
  };
  int widest = widthOf(FGrid->GetCellText(0, ACol));
  const int rows = FModel->rowCount();
  int first = std::max(rowAt(0), 0);
  int last = isVisible() ? rowAt(viewport()->height() - 1) : -1;
  if (last < 0) last = std::min(rows - 1, first + 99);
  for (int row = first; row <= last; ++row)
    if (!FGrid->IsOneLine(FModel->GridRow(row)))
      widest = std::max(widest, widthOf(FGrid->GetCellText(FModel->GridRow(row), ACol)));
  if (widest <= 0) return;
  const QScopedValueRollback<bool> sizing(FSizing, true);
  if (ACol == 0) {
    FNameFitWidth = widest + kCellMargins;
    // Hidden, the view does not know its width yet: the limit follows when
    // the columns are made equal on showing.
    setColumnWidth(0, isVisible() ? std::min(FNameFitWidth, NameColumnLimit()) : FNameFitWidth);
  } else {
    setColumnWidth(ACol, widest + kCellMargins);
  }
}

int TLngGridView::NameColumnLimit() const {
  return std::max(viewport()->width() * 2 / 5, horizontalHeader()->minimumSectionSize());
}

int TLngGridView::LeastLanguageWidth() const {
  return std::max(fontMetrics().averageCharWidth() * 10 + kCellMargins, horizontalHeader()->minimumSectionSize());
}

bool TLngGridView::viewportEvent(QEvent* AEvent) {
  if (AEvent->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(AEvent);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && index.column() == 0 && !FGrid->IsOneLine(FModel->GridRow(index.row()))) {
      const QString name = FGrid->GetCellText(FModel->GridRow(index.row()), 0);
      if (fontMetrics().horizontalAdvance(name) + kCellMargins > columnWidth(0)) {
        QToolTip::showText(help->globalPos(), name, viewport(), visualRect(index));
        return true;
      }
    }
  }
  return QTableView::viewportEvent(AEvent);
}

void TLngGridView::MakeEqualColumns() {
  if (!isVisible()) {
    FPendingEqual = true;
    return;
  }
  FPendingEqual = false;
  const int columns = FModel->columnCount();
  if (columns <= 1) return;
  const QScopedValueRollback<bool> sizing(FSizing, true);
  if (FNameFitWidth > 0) setColumnWidth(0, std::min(FNameFitWidth, NameColumnLimit()));
  // Section widths hold the grid line, so w is the width of each column.
  const int w = (viewport()->width() - columnWidth(0)) / (columns - 1);
  const int width = std::max(w, LeastLanguageWidth());
  for (int col = 1; col < columns; ++col) setColumnWidth(col, width);
}

void TLngGridView::showEvent(QShowEvent* AEvent) {
  QTableView::showEvent(AEvent);
  // Resized while hidden (another tab was in front): the columns follow now.
  if (FHiddenWidth >= 0 && FHiddenWidth != width()) FPendingEqual = true;
  FHiddenWidth = -1;
  if (FPendingEqual) QMetaObject::invokeMethod(this, &TLngGridView::MakeEqualColumns, Qt::QueuedConnection);
}

void TLngGridView::hideEvent(QHideEvent* AEvent) {
  QTableView::hideEvent(AEvent);
  FHiddenWidth = width();
}

void TLngGridView::scrollContentsBy(int ADx, int ADy) {
  QTableView::scrollContentsBy(ADx, ADy);
  // Comment bands are anchored to the viewport's left edge: scrolled pixels
  // would carry their text sideways.
  if (ADx != 0) viewport()->update();
}
