/*
 * Edits a matrix with one column per language and one row per file, followed by two rows for the
 * edit list and the run list. Adding or deleting a language in a file goes through that file's
 * callbacks at once, while the list cells are only text until ApplyLists gathers and writes them
 * after OK. Dragging a column changes its visual place but not its logical index: FCodes stays in
 * logical order and FLanguageList follows the visual one. Methods taking ACol and ARow count
 * visually from 1, with 0 for the titles; the table itself counts from 0 and takes logical
 * columns.
 */
#include "dialogs/validlangdialog.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "grid/stringgridlng.h"
#include "icons/iconset.h"
#include "language/language.h"
#include "language/languagesmanager.h"
#include "language/locales.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"
#include "support/userprompt.h"

namespace {

// Only empty or not empty matters when a list cell is read back; the words themselves are for
// display.
const QString kMarked = QStringLiteral("X");
const QString kValid = QStringLiteral("valid");
constexpr int kListRows = 2;  // "Edit list" and "Run list" below the files

// The space before the bracket lets the title wrap there, so the code can stand on a line below
// the name.
QString columnTitle(const QString& ACode) { return QStringLiteral("%1 [%2]").arg(LanguageEnglishName(ACode), ACode); }

}  // namespace

// The order of the steps matters: the menu actions must exist before a cell becomes current,
// because that signal ends in updateMenuItems, and fillMatrix must create the titles before
// sizeColumns measures them.
TFmEditValLang::TFmEditValLang(const QList<TValLangFile>& AFileList, QStringList& ALanguageList, QWidget* AParent)
    : QDialog(AParent), FFileList(AFileList), FLanguageList(ALanguageList), FCodes(ALanguageList) {
  setObjectName(QStringLiteral("FmEditValLang"));
  setWindowTitle(QStringLiteral("Valid languages"));
  resize(642, 396);
  setMinimumSize(400, 300);
  QString edit, run;
  LanguagesManager().ReadValidLanguages(true, edit);
  LanguagesManager().ReadValidLanguages(false, run);
  FEditList = SplitCommaText(edit);
  FRunList = SplitCommaText(run);

  FGrid = new QTableWidget(this);
  FGrid->setObjectName(QStringLiteral("StringGrid"));
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  FGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  FGrid->setWordWrap(true);
  FGrid->setShowGrid(true);
  FGrid->verticalHeader()->setDefaultSectionSize(22);
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QHeaderView* titles = FGrid->horizontalHeader();
  titles->setSectionsMovable(true);
  titles->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
  titles->setTextElideMode(Qt::ElideNone);
  titles->setSectionResizeMode(QHeaderView::Interactive);
  // The signal's first argument, the logical index, is not needed. The visual positions count from
  // 0, so 1 is added to get the column numbers used by this class.
  connect(titles, &QHeaderView::sectionMoved, this,
          [this](int, int AOldVisual, int ANewVisual) { StringGridColumnMoved(AOldVisual + 1, ANewVisual + 1); });
  connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { StringGridDblClick(); });
  connect(FGrid, &QTableWidget::currentCellChanged, this, [this]() { updateMenuItems(); });
  FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // No menu over the titles: their right-click must not reach the grid either.
  titles->setContextMenuPolicy(Qt::PreventContextMenu);
  FGrid->verticalHeader()->setContextMenuPolicy(Qt::PreventContextMenu);
  connect(FGrid, &QWidget::customContextMenuRequested, this, &TFmEditValLang::StringGridContextPopup);
  // The filter sees key presses before the table handles them, which lets Space and Enter act on a
  // list cell.
  FGrid->installEventFilter(this);

  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  FMitToggleUse = FPopupMenu->addAction(QStringLiteral("Toggle language in list"));
  FPopupMenu->setDefaultAction(FMitToggleUse);
  FPopupMenu->addSeparator();
  FMitAddLang = FPopupMenu->addAction(KorvexIcon(QStringLiteral("language-add")), QStringLiteral("Add Language"));
  FMitAddLang->setShortcut(QKeySequence(Qt::Key_Insert));
  FMitDelLang = FPopupMenu->addAction(KorvexIcon(QStringLiteral("language-delete")), QStringLiteral("Delete Language"));
  FMitDelLang->setShortcut(QKeySequence(Qt::Key_Delete));
  for (QAction* item : {FMitToggleUse, FMitAddLang, FMitDelLang}) {
    // Insert and Delete work only while the grid or a child of it has the focus; a disabled action
    // does not answer its shortcut, so updateMenuItems also governs the keys.
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FGrid->addAction(item);  // the shortcuts work in the grid without the menu
  }
  connect(FMitToggleUse, &QAction::triggered, this, &TFmEditValLang::StringGridDblClick);
  connect(FMitAddLang, &QAction::triggered, this, &TFmEditValLang::MitAddLangClick);
  connect(FMitDelLang, &QAction::triggered, this, &TFmEditValLang::MitDelLangClick);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FGrid);
  layout->addWidget(buttons);

  fillMatrix();
  sizeColumns();
  if (!FCodes.isEmpty() && !FFileList.isEmpty()) SetCurrentCell(1, 1);
  // Without languages or files no cell was made current above and no signal came, so the actions
  // are set here in any case.
  updateMenuItems();
  FGrid->setFocus();
}

// With n files, table rows 0 to n - 1 are the files, row n is the edit list and row n + 1 the run
// list: three files give rows 3 and 4 for the lists. A file without a grid gets blank cells. Each
// cell receives an item even when its text is empty, which RebuildLists relies on.
void TFmEditValLang::fillMatrix() {
  const int n = int(FFileList.size()), m = int(FCodes.size());
  FGrid->setRowCount(n + kListRows);
  FGrid->setColumnCount(m);
  QStringList rowTitles;
  for (const TValLangFile& file : FFileList) rowTitles.append(file.ShortName);
  rowTitles << QStringLiteral("Edit list") << QStringLiteral("Run list");
  FGrid->setVerticalHeaderLabels(rowTitles);
  QStringList titles;
  for (const QString& code : FCodes) titles.append(columnTitle(code));
  FGrid->setHorizontalHeaderLabels(titles);
  for (int c = 0; c < m; ++c) {
    for (int r = 0; r < n; ++r) {
      const TStringGridLng* grid = FFileList.at(r).Grid;
      setCellText(r, c, grid && grid->HasLanguage(FCodes.at(c)) ? kMarked : QString());
    }
    setCellText(n, c, IndexOfText(FEditList, FCodes.at(c)) >= 0 ? kValid : QString());
    setCellText(n + 1, c, IndexOfText(FRunList, FCodes.at(c)) >= 0 ? kValid : QString());
  }
}

// ALogical is a logical column, so the text stays with its language wherever the column is
// dragged. The item is created at the first call and reused later.
void TFmEditValLang::setCellText(int ATableRow, int ALogical, const QString& AText) {
  QTableWidgetItem* item = FGrid->item(ATableRow, ALogical);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignCenter);
    FGrid->setItem(ATableRow, ALogical, item);
  }
  item->setText(AText);
}

void TFmEditValLang::sizeColumns() {
  // The row titles: 50 pixels, or the widest file name plus 4.
  QHeaderView* rows = FGrid->verticalHeader();
  const QFontMetrics rowFont(rows->font());
  // The style's header margin applies on both sides of a title, hence twice.
  const int margin = 2 * FGrid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows);
  int rowTitleWidth = 50;
  for (int r = 0; r < FGrid->rowCount(); ++r)
    rowTitleWidth = std::max(rowTitleWidth, rowFont.horizontalAdvance(FGrid->verticalHeaderItem(r)->text()) + 4);
  rows->setFixedWidth(rowTitleWidth + margin);
  // A language column: its title's longest word plus 4; the title row as high
  // as the tallest title wrapped into its column.
  QHeaderView* titles = FGrid->horizontalHeader();
  const QFontMetrics titleFont(titles->font());
  int titleHeight = titleFont.height();
  for (int c = 0; c < FGrid->columnCount(); ++c) {
    const QString title = FGrid->horizontalHeaderItem(c)->text();
    int width = 0;
    // No word may be wider than its column, as wrapping happens only between words. A longest word
    // of 60 gives a wrap width of 64 and, with a margin of 8, a column of 72.
    for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      width = std::max(width, titleFont.horizontalAdvance(word));
    width += 4;
    FGrid->setColumnWidth(c, width + margin);
    // The height of 10000 is just ample room; the returned rectangle has the height that the
    // wrapped lines really take.
    const QRect wrapped = titleFont.boundingRect(QRect(0, 0, width, 10000), Qt::AlignCenter | Qt::TextWordWrap, title);
    titleHeight = std::max(titleHeight, wrapped.height());
  }
  titles->setFixedHeight(titleHeight + 4 + margin);
}

// Both counts include the title column or title row, which the table keeps outside its own cells.
int TFmEditValLang::ColCount() const { return FGrid->columnCount() + 1; }
int TFmEditValLang::RowCount() const { return FGrid->rowCount() + 1; }

// Turns a visual column into the table's logical one, or -1 for the row titles and anything out of
// range. After the third column is dragged to second place, 2 gives logical 2 and 3 gives logical
// 1.
int TFmEditValLang::logicalColumn(int ACol) const {
  if (ACol < 1 || ACol > FGrid->columnCount()) return -1;
  return FGrid->horizontalHeader()->logicalIndex(ACol - 1);
}

// Row 0 reads the language titles and column 0 the row titles; the corner and positions outside
// the matrix give an empty string.
QString TFmEditValLang::Cells(int ACol, int ARow) const {
  if (ACol == 0 && ARow == 0) return QString();
  if (ARow == 0) {
    const int logical = logicalColumn(ACol);
    return logical < 0 ? QString() : FGrid->horizontalHeaderItem(logical)->text();
  }
  if (ARow < 1 || ARow > FGrid->rowCount()) return QString();
  if (ACol == 0) return FGrid->verticalHeaderItem(ARow - 1)->text();
  const int logical = logicalColumn(ACol);
  const QTableWidgetItem* item = logical < 0 ? nullptr : FGrid->item(ARow - 1, logical);
  return item ? item->text() : QString();
}

void TFmEditValLang::SetCurrentCell(int ACol, int ARow) {
  const int logical = logicalColumn(ACol);
  if (logical < 0 || ARow < 1 || ARow > FGrid->rowCount()) return;
  FGrid->setCurrentCell(ARow - 1, logical);
}

// The point is in the coordinates of the grid's viewport; a column that does not exist gives (-1,
// -1).
QPoint TFmEditValLang::CellCenter(int ACol, int ARow) const {
  const int logical = logicalColumn(ACol);
  if (logical < 0) return QPoint(-1, -1);
  return FGrid->visualRect(FGrid->model()->index(ARow - 1, logical)).center();
}

int TFmEditValLang::currentFileRow() const {
  const int row = FGrid->currentRow();
  return row >= 0 && row < FFileList.size() && FGrid->currentColumn() >= 0 ? row : -1;
}

// Gives 0 for the edit list, 1 for the run list and -1 elsewhere. With three files, table row 4
// gives 1; with no current cell the row is -1 and the difference stays negative.
int TFmEditValLang::currentListRow() const {
  const int row = FGrid->currentRow() - int(FFileList.size());
  return row >= 0 && row < kListRows && FGrid->currentColumn() >= 0 ? row : -1;
}

// The table's current column is already logical and indexes FCodes directly; with no current cell,
// value() returns an empty code.
QString TFmEditValLang::currentCode() const { return FCodes.value(FGrid->currentColumn()); }

void TFmEditValLang::updateMenuItems() {
  const bool file = currentFileRow() >= 0;
  FMitAddLang->setEnabled(file);
  FMitDelLang->setEnabled(file);
  FMitToggleUse->setEnabled(currentListRow() >= 0);
}

// Shared by the double-click, the menu action and the key filter. It works on the current cell and
// leaves file rows alone, since those change only through their callbacks.
void TFmEditValLang::StringGridDblClick() {
  if (currentListRow() < 0) return;
  QTableWidgetItem* item = FGrid->currentItem();
  if (!item) return;
  item->setText(item->text().isEmpty() ? kValid : QString());
  RebuildLists();
}

// The cells are the source here: both lists are built anew, from left to right as the columns are
// seen, so dragging a column also changes the order of the codes in them.
void TFmEditValLang::RebuildLists() {
  FEditList.clear();
  FRunList.clear();
  const int n = int(FFileList.size());
  for (int c = 1; c <= FGrid->columnCount(); ++c) {
    const int logical = logicalColumn(c);
    const QString& code = FCodes.at(logical);
    if (!FGrid->item(n, logical)->text().isEmpty()) FEditList.append(code);
    if (!FGrid->item(n + 1, logical)->text().isEmpty()) FRunList.append(code);
  }
}

void TFmEditValLang::StringGridColumnMoved(int FromIndex, int ToIndex) {
  // Moving a refused column back emits sectionMoved again; without this flag that second move
  // would be judged as if the user had made it.
  if (FMovingBack) return;
  if (FromIndex < 1 || ToIndex < 1 || FromIndex > FLanguageList.size() || ToIndex > FLanguageList.size()) return;
  // The main language is the source text of every item: were another language
  // before it, that language would become the source column of every file.
  // The main language may only come back to the front.
  const int main = IndexOfText(FLanguageList, ReferenceLanguage());
  // FLanguageList still has the order before the move, and main counts from 0. A column taken from
  // before the main language shifts that one left by 1, hence the subtraction. With main at 0,
  // moving column 3 to 1 is refused (0 <= 0) and to 2 is allowed. With main at 2, moving column 1
  // to 2 is refused (1 <= 1), but to 3 is allowed, as it then lands behind. If the main language
  // is not in the list, no move is refused.
  const bool refused =
      main >= 0 && (main == FromIndex - 1 ? ToIndex != 1 : ToIndex - 1 <= main - (FromIndex - 1 < main ? 1 : 0));
  if (refused) {
    FMovingBack = true;
    // The header has already moved the section when the signal arrives, so the move is undone with
    // the positions swapped. FLanguageList has not been touched yet and matches again.
    FGrid->horizontalHeader()->moveSection(ToIndex - 1, FromIndex - 1);
    FMovingBack = false;
    MessageDialog(QStringLiteral("%1 is the main language: it stays the first language, and no language can be "
                                 "moved before it.")
                      .arg(columnTitle(FLanguageList.at(main))),
                  mtInformation, btn(mbOK));
    return;
  }
  // Happens with each accepted drag, not at OK. FCodes must not be moved along, because logical
  // indexes do not change.
  FLanguageList.move(FromIndex - 1, ToIndex - 1);
}

void TFmEditValLang::StringGridContextPopup(const QPoint& AMousePos) {
  // Over the titles (they are not the viewport) or outside the cells no menu opens.
  const QModelIndex index = FGrid->indexAt(AMousePos);
  if (!index.isValid()) return;
  // The menu actions work on the current cell, so the clicked one has to become current before the
  // menu opens.
  FGrid->setCurrentCell(index.row(), index.column());
  updateMenuItems();
  FPopupMenu->popup(FGrid->viewport()->mapToGlobal(AMousePos));
}

void TFmEditValLang::MitAddLangClick() {
  const int file = currentFileRow();
  if (file < 0) return;
  const TValLangFile& entry = FFileList.at(file);
  // The mark appears only when the callback reports success; without a callback, or after a
  // failure, the cell keeps its text.
  if (entry.AddLanguage && entry.AddLanguage(currentCode())) FGrid->currentItem()->setText(kMarked);
}

void TFmEditValLang::MitDelLangClick() {
  const int file = currentFileRow();
  if (file < 0) return;
  const TValLangFile& entry = FFileList.at(file);
  const QString title = FGrid->horizontalHeaderItem(FGrid->currentColumn())->text();
  // The question names the file by its grid's file name, or by the short name shown in the row
  // title when there is no grid.
  const QString fileName = entry.Grid ? entry.Grid->FileName() : entry.ShortName;
  if (MessageDialog(QStringLiteral("Delete \"%1\" from %2?").arg(title, fileName), mtConfirmation, mbOKCancel) != mrOk)
    return;
  if (entry.DeleteLanguage && entry.DeleteLanguage(currentCode())) FGrid->currentItem()->setText(QString());
}

bool TFmEditValLang::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Space and Enter toggle a list cell; elsewhere Enter stays the dialog's OK.
  if (AWatched == FGrid && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    const bool toggleKey = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (toggleKey && currentListRow() >= 0) {
      StringGridDblClick();
      // Returning true ends the key press here, so Enter on a list cell does not also press the
      // default OK button.
      return true;
    }
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

void TFmEditValLang::ApplyLists() {
  // A column drag does not rebuild the lists, so this picks up the final column order.
  RebuildLists();
  TLanguagesManager& manager = LanguagesManager();
  // The manager gets the edit list before anything is written. If writing throws, the user sees
  // the error text and the manager has already been given the new list.
  manager.SetValidLanguages(FEditList);
  try {
    manager.WriteValidLanguages(JoinCommaText(FEditList), JoinCommaText(FRunList));
  } catch (const std::exception& e) {
    MessageDialog(QString::fromUtf8(e.what()), mtError, btn(mbOK));
  }
}

bool TFmEditValLang::cExecute(const QList<TValLangFile>& AFileList, QStringList& ALanguageList) {
  TFmEditValLang form(AFileList, ALanguageList, QApplication::activeWindow());
  form.setWindowState(form.windowState() | Qt::WindowMaximized);
  // Leaving without OK skips ApplyLists, so the edit and run lists are not written.
  if (form.exec() != QDialog::Accepted) return false;
  form.ApplyLists();
  return true;
}
