#include "app/tablanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QTextDocument>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

#include "app/mainform.h"
#include "dialogs/messagespanel.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "language/locales.h"
#include "support/exceptions.h"
#include "support/projectchoice.h"
#include "support/userprompt.h"

namespace {
const QString kTitle = QStringLiteral("Title:");
const QString kContents = QStringLiteral("Contents:");
// The item locator's width where there is room, and the least it shrinks to.
constexpr int kLocatorWidth = 300;
constexpr int kLocatorLeast = 120;
constexpr int kPairSpacing = 18;  // between the locator and "Show:" side by side
// Below this height of the tab (in the window's own pixels) the header is compact.
constexpr int kCompactBelow = 420;
}  // namespace

TTabLanguage::TTabLanguage(TMainForm* AMainForm, QWidget* AParent) : QWidget(AParent), FMainForm(AMainForm) {
  FPnTop = new QWidget;
  FPnTop->setObjectName(QStringLiteral("PnTop"));
  FLbTitle = new QLabel(QStringLiteral("000"));
  FLbTitle->setObjectName(QStringLiteral("LbTitle"));
  FLbTitle->setWordWrap(true);
  QFont bold = FLbTitle->font();
  bold.setBold(true);
  bold.setPointSize(10);
  FLbTitle->setFont(bold);
  FMoContents = new QPlainTextEdit;
  FMoContents->setObjectName(QStringLiteral("MoContents"));
  // The memo and the locator keep their own light backgrounds under any desktop
  // theme, so their text is black rather than the theme's.
  FMoContents->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #fffbf0; color: black; }"));
  FMoContents->setReadOnly(!AMainForm->MasterMode());
  FMoContents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // compact: as needed (fitHeader)
  FLbLocate = new QLabel(QStringLiteral("Find &Item:"));
  QFont labelFont = FLbLocate->font();
  labelFont.setBold(true);
  FLbLocate->setFont(labelFont);
  FCobLocate = new QComboBox;
  FCobLocate->setObjectName(QStringLiteral("CobLocate"));
  FCobLocate->setEditable(true);
  FCobLocate->setInsertPolicy(QComboBox::NoInsert);
  FCobLocate->setFixedWidth(kLocatorWidth);
  FCobLocate->setMaxVisibleItems(25);
  FCobLocate->setStyleSheet(QStringLiteral("QComboBox, QComboBox QLineEdit { background: #a6caf0; color: black; }"));
  FLbLocate->setBuddy(FCobLocate);
  FLbShow = new QLabel(QStringLiteral("&Show:"));
  FLbShow->setFont(labelFont);
  FLbLocate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  FLbShow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  FCobShow = new QComboBox;
  FCobShow->setObjectName(QStringLiteral("CobShow"));
  // In the order of TRowFilterKind.
  FCobShow->addItems({QStringLiteral("All items"), QStringLiteral("Unconfirmed or empty"),
                      QStringLiteral("Findings of the last check")});
  FCobShow->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  FLbShow->setBuddy(FCobShow);

  // "Find Item:" with its box, then "Show:" with its box; below each other
  // when the panel is too narrow for both side by side (see eventFilter).
  auto* findPair = new QHBoxLayout;
  findPair->addWidget(FLbLocate);
  findPair->addSpacing(6);
  findPair->addWidget(FCobLocate);
  findPair->addStretch(1);
  auto* showPair = new QHBoxLayout;
  showPair->addWidget(FLbShow);
  showPair->addSpacing(6);
  showPair->addWidget(FCobShow);
  showPair->addStretch(1);
  FLocateRow = new QBoxLayout(QBoxLayout::LeftToRight);
  FLocateRow->setSpacing(kPairSpacing);
  FLocateRow->addLayout(findPair);
  FLocateRow->addLayout(showPair, 1);
  FLocateRow->setStretch(0, 0);
  auto* top = new QVBoxLayout(FPnTop);
  top->setContentsMargins(4, 2, 4, 4);
  // The title above the contents text; beside it while the header is compact.
  FTitleRow = new QBoxLayout(QBoxLayout::TopToBottom);
  FTitleRow->addWidget(FLbTitle);
  FTitleRow->addWidget(FMoContents, 1);
  top->addLayout(FTitleRow, 1);
  top->addLayout(FLocateRow);
  FPnTop->installEventFilter(this);

  updateTitleColor();

  FLngGrid = new TLngGridView;
  FLngGrid->setObjectName(QStringLiteral("LngGrid"));
  FSplit = new QSplitter(Qt::Vertical);
  FSplit->addWidget(FPnTop);
  FSplit->addWidget(FLngGrid);
  FSplit->setStretchFactor(1, 1);
  FSplit->setChildrenCollapsible(false);
  FSplit->setSizes({100, 500});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FSplit);
  setFocusProxy(FLngGrid);

  connect(FMoContents, &QPlainTextEdit::textChanged, this, &TTabLanguage::contentsChanged);
  connect(FLngGrid, &TLngGridView::modifiedChanged, this, [this]() { UpdateState(); });
  // Undo and Redo follow the steps of the active file.
  connect(FLngGrid->UndoStack(), &QUndoStack::indexChanged, this, [this]() {
    if (FMainForm->IsActiveTab(this)) FMainForm->UpdateActionStates();
  });
  connect(FLngGrid, &TLngGridView::currentCellChanging, this,
          [this](int AOldCol, int AOldRow, int ANewCol, int) { GridSelectCell(AOldCol, AOldRow, ANewCol); });
  // Items inserted, deleted, pasted, imported or renamed: the item list is
  // built again when the locator is next used, not on every change.
  connect(FLngGrid->Model(), &QAbstractItemModel::modelReset, this, [this]() { FLocatorStale = true; });
  connect(FLngGrid->Model(), &QAbstractItemModel::dataChanged, this, [this]() { FLocatorStale = true; });
  FCobLocate->installEventFilter(this);
  FCobLocate->lineEdit()->installEventFilter(this);
  connect(FCobLocate, &QComboBox::activated, this, [this]() { LocateItemClick(); });
  connect(FCobLocate->lineEdit(), &QLineEdit::returnPressed, this, &TTabLanguage::LocateItemClick);
  connect(FCobShow, &QComboBox::activated, this, [this](int AIndex) {
    SetRowFilter(TRowFilterKind(AIndex));
    FLngGrid->setFocus();
  });
  connect(FLngGrid, &TLngGridView::shownRowsChanged, this, [this]() {
    if (FMainForm->IsActiveTab(this)) FMainForm->UpdateTextCount();
  });
  connect(FLngGrid, &TLngGridView::unconfirmedCountsChanged, this, [this]() {
    if (FMainForm->IsActiveTab(this)) showLanguagePanel(Grid().Col());
  });
  // The cell editor takes the keys once it opens; from then on each change of
  // its text may offer Save (Ctrl+S while typing commits, then saves).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ANow) {
    TMLInplaceEdit* editor = FLngGrid->Editor();
    if (editor && ANow == editor)
      connect(editor, &QPlainTextEdit::textChanged, this, &TTabLanguage::editorTextChanged, Qt::UniqueConnection);
  });
}

void TTabLanguage::editorTextChanged() {
  if (FMainForm->IsActiveTab(this)) FMainForm->UpdateActionStates();
}

void TTabLanguage::updateTitleColor() {
  // Navy on a light window; on a dark one a light blue that reads as well.
  QPalette pal = FLbTitle->palette();
  // Judged by the page's own window colour on a scale of 0 to 255, so the middle divides light
  // themes from dark ones.
  const bool dark = palette().color(QPalette::Window).lightness() < 128;
  pal.setColor(QPalette::WindowText, dark ? QColor(150, 190, 255) : QColor(0, 0, 128));
  FLbTitle->setPalette(pal);
}

bool TTabLanguage::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  if (AWatched == FPnTop && type == QEvent::Resize) {
    arrangeLocateRow();
    fitTitleWidth();
  }
  if (FLocatorStale && (type == QEvent::FocusIn || type == QEvent::MouseButtonPress) &&
      (AWatched == FCobLocate || AWatched == FCobLocate->lineEdit())) {
    const QString typed = FCobLocate->currentText();
    fillLocator();
    FCobLocate->setEditText(typed);
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

void TTabLanguage::arrangeLocateRow() {
  const QMargins margins = FPnTop->layout()->contentsMargins();
  const int room = FPnTop->width() - margins.left() - margins.right();
  const int label = FLbLocate->sizeHint().width() + 6;
  const int show = FLbShow->sizeHint().width() + 6 + FCobShow->sizeHint().width();
  // Side by side while the locator keeps its least width beside "Show:";
  // below each other otherwise, so that no label is painted over a box.
  const int beside = room - label - kPairSpacing - show;
  const bool sideBySide = beside >= kLocatorLeast;
  FCobLocate->setFixedWidth(std::clamp(sideBySide ? beside : room - label, kLocatorLeast, kLocatorWidth));
  const auto direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (FLocateRow->direction() == direction) return;
  FLocateRow->setDirection(direction);
  FLocateRow->setSpacing(sideBySide ? kPairSpacing : 2);
}

void TTabLanguage::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  fitHeader();
}

void TTabLanguage::fitHeader() {
  const bool compact = height() < kCompactBelow;
  if (FHeaderFitted && compact == FCompactHeader) return;
  FHeaderFitted = true;
  FCompactHeader = compact;
  if (compact) {
    // One line of text and its frame; the scroll bar comes when the text needs more.
    const int line = FMoContents->fontMetrics().height();
    const int margins = 2 * (FMoContents->frameWidth() + int(FMoContents->document()->documentMargin())) + 2;
    FMoContents->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMoContents->setMinimumHeight(line + margins);
    FPnTop->layout()->setSpacing(2);
    FTitleRow->setDirection(QBoxLayout::LeftToRight);
    FTitleRow->setSpacing(8);
    FTitleRow->setAlignment(FLbTitle, Qt::AlignTop);
  } else {
    FMoContents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMoContents->setMinimumHeight(0);
    FPnTop->layout()->setSpacing(-1);
    FTitleRow->setDirection(QBoxLayout::TopToBottom);
    FTitleRow->setSpacing(-1);
    FTitleRow->setAlignment(FLbTitle, Qt::Alignment());
  }
  fitTitleWidth();
  // The header at the least height its parts ask; the grid has the rest.
  FPnTop->layout()->activate();
  const int header = FPnTop->minimumSizeHint().height();
  FSplit->setSizes({header, std::max(FSplit->height() - header, 1)});
}

void TTabLanguage::fitTitleWidth() {
  // Beside the contents text the title takes at most a third of the header;
  // a longer title wraps there.
  FLbTitle->setMaximumWidth(FCompactHeader ? std::max(FPnTop->width() / 3, 1) : QWIDGETSIZE_MAX);
}

void TTabLanguage::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // A palette change may turn a light window dark, so the title colour is chosen anew.
  if (AEvent->type() == QEvent::PaletteChange) updateTitleColor();
}

TStringGridLng& TTabLanguage::Grid() const { return FLngGrid->Grid(); }
QString TTabLanguage::FileName() const { return Grid().FileName(); }
// A file missing from the disk counts as modified even without an edit, since the open page then
// holds content that the disk does not.
bool TTabLanguage::Modified() const { return Grid().Modified() || FHeaderModified || FDeletedOnDisk; }

bool TTabLanguage::ModifiedAfterCommit() {
  // Text in an open cell editor is not yet part of the grid, so it is committed before the
  // question is answered.
  FLngGrid->CommitEditor();
  return Modified();
}

// Gives the text of an open cell editor that differs from the grid's, without committing it; an
// empty result means nothing is pending. With "Open" held, " Open " counts as unchanged, while "
// Open file " is returned as typed, including its blanks.
QString TTabLanguage::PendingEditorText() const {
  if (!FLngGrid->IsEditing() || !FLngGrid->Editor()) return QString();
  // With the file's line breaks, compared as the grid compares a typed text:
  // without blanks and control characters at either end.
  const QString text = FLngGrid->Editor()->Text();
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= ' ') ++b;
  while (e > b && text[e - 1].unicode() <= ' ') --e;
  return QStringView(text).mid(b, e - b) == Grid().HeldText(Grid().Col(), Grid().Row()) ? QString() : text;
}

// Loads a file into the grid; an empty name stands for the file the grid already has. An exception
// counts as a failed load. FDisk and FDeletedOnDisk change only after success.
bool TTabLanguage::LoadFromFile(const QString& AFileName) {
  // Taken before reading: a change while loading shows as a change later.
  const TDiskState disk = TDiskState::Read(AFileName.isEmpty() ? FileName() : AFileName);
  bool ok = false;
  try {
    ok = FLngGrid->LoadFromFile(AFileName);
  } catch (const std::exception&) {
    ok = false;  // the caller reports the file as not loaded
  }
  const QString oldShort = FFileShort;
  FFileShort = FileShortName(AFileName.isEmpty() ? Grid().FileName() : AFileName);
  // On the first load there is no old name and the tab is not yet a page, so the main form hears
  // only of later renames.
  if (!oldShort.isEmpty() && FFileShort != oldShort) FMainForm->FileShortNameChanged(this, oldShort);
  if (!ok) return false;
  FDisk = disk;
  FDeletedOnDisk = false;
  afterLoad();
  return true;
}

void TTabLanguage::afterLoad() {
  // Loading leaves placeholder, "<link>" and "_empty_" faults unnoticed: every
  // caption gets its state now, as korvex-lng gives them, so that the colours,
  // the filter and the work left count them from the start.
  if (TLanguage* lng = Grid().Language()) RecomputeCaptionStates(*lng);
  FLoading = true;  // the memo's change event must not mark the header modified
  HeaderToControls();
  FLoading = false;
  fillLocator();
  setReadOnly(Grid().Language() ? Grid().Language()->LoadError() : QString());
  UpdateState();
}

// An empty reason lifts the restriction again, as after a complete reload; the memo then still
// follows master mode.
void TTabLanguage::setReadOnly(const QString& AReason) {
  FReadOnly = !AReason.isEmpty();
  FLngGrid->SetReadOnly(FReadOnly);
  FMoContents->setReadOnly(FReadOnly || !FMainForm->MasterMode());
  if (FReadOnly)
    MessageDialog(QStringLiteral("Language file \"%1\" was not read completely:\r%2\r\r"
                                 "It opens read-only, since saving it would drop the items not read.")
                      .arg(FileName(), AReason),
                  mtWarning, btn(mbOK));
}

bool TTabLanguage::SaveToFile(const QString& AFileName) { return save(AFileName, true); }

// Leaves the header out: FHeaderModified keeps its value, so a tab with an edited title or memo
// still counts as modified afterwards.
bool TTabLanguage::SaveItems() { return save(QString(), false); }

// Common path of both kinds of save. Nothing is touched before the read-only check and the
// question about the disk file are passed. On failure the flags keep their values, so the tab
// stays marked as modified.
bool TTabLanguage::save(const QString& AFileName, bool AHeader) {
  const QString target = AFileName.isEmpty() ? FileName() : AFileName;
  if (FReadOnly) {
    MessageDialog(QStringLiteral("Language file \"%1\" is read-only and was not saved: it was not read completely.")
                      .arg(FileName()),
                  mtError, btn(mbOK));
    return false;
  }
  if (!confirmSaveOverDisk(target)) return false;
  // The grid writes the language object, so title and memo have to be in its header first.
  if (AHeader) ControlsToHeader();
  QString reason;
  bool ok = false;
  try {
    ok = FLngGrid->SaveToFile(AFileName);
    if (!ok) reason = Grid().Language() ? Grid().Language()->SaveError() : QString();
  } catch (const std::exception& e) {
    reason = QString::fromUtf8(e.what());
  }
  if (!ok) {
    MessageDialog(QStringLiteral("Could not save file \"%1\":\r%2").arg(target, reason), mtError, btn(mbOK));
    UpdateState();
    return false;
  }
  if (AHeader) FHeaderModified = false;
  FDeletedOnDisk = false;
  // Read after writing, so that the file's new state is the reference and the tab's own save does
  // not look like a change from outside.
  FDisk = TDiskState::Read(FileName());
  UpdateState();
  emit fileWritten();
  return true;
}

// Without a language object the controls keep their text. Callers set FLoading around this, since
// filling the memo fires contentsChanged.
void TTabLanguage::HeaderToControls() {
  TLanguage* lng = Grid().Language();
  if (!lng) return;
  FLbTitle->setText(lng->Header().Value(kTitle));
  QString contents = lng->Header().Value(kContents).trimmed();
  // The memo works with plain line feeds; ControlsToHeader turns "a\nb" back into "a\r\nb".
  contents.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  FMoContents->setPlainText(contents);
  FHeaderModified = false;
}

void TTabLanguage::ControlsToHeader() {
  TLanguage* lng = Grid().Language();
  if (!lng) return;
  lng->Header().SetValue(kTitle, FLbTitle->text());
  QString contents = FMoContents->toPlainText();
  contents.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  lng->Header().SetValue(kContents, contents);
}

void TTabLanguage::contentsChanged() {
  if (FLoading) return;
  FHeaderModified = true;
  UpdateState();
  emit headerEdited();
}

// Changes the label only; the title reaches the header through ControlsToHeader at the next full
// save. The label sends no change signal, so the flag, the refresh and headerEdited are handled
// here.
void TTabLanguage::SetTitle(const QString& ATitle) {
  FLbTitle->setText(ATitle);
  FHeaderModified = true;
  UpdateState();
  emit headerEdited();
}

// Replaces the content of the tab with ALanguage, whose ownership passes to the grid. FDisk stays
// as it is, since the disk file was not read.
void TTabLanguage::RestoreContent(std::unique_ptr<TLanguage> ALanguage) {
  FLngGrid->SetLanguage(std::move(ALanguage));
  FLoading = true;
  HeaderToControls();
  FLoading = false;
  fillLocator();
  // Marked after the content is in: the steps start here, with no saved state to undo back to.
  Grid().SetModified(true);
  UpdateState();
}

// Caption and favourites are refreshed for any tab, the status bar only for the active one.
// Modified wins over read-only: a changed file "main" shows "main *".
void TTabLanguage::UpdateState() {
  const bool modified = Modified();
  FMainForm->SetTabCaption(this, modified    ? FFileShort + QStringLiteral(" *")
                                 : FReadOnly ? FFileShort + QStringLiteral(" (read-only)")
                                             : FFileShort);
  if (modified) FMainForm->AddFavorite(FFileShort);
  if (!FMainForm->IsActiveTab(this)) return;
  FMainForm->SetStatusText(1, modified    ? QStringLiteral("* Modified *")
                              : FReadOnly ? QStringLiteral("read-only")
                                          : QStringLiteral("saved"));
  FMainForm->SetStatusText(0, QStringLiteral("Language file: ") + FileName());
  FMainForm->UpdateTextCount();
}

void TTabLanguage::DoShow() {
  UpdateState();
  // Passes the current cell as both old and new, so that its language appears in the status bar
  // and the cell is checked again.
  GridSelectCell(Grid().Col(), Grid().Row(), Grid().Col());
}

// The panel follows the column being entered, while the recheck concerns the cell being left.
void TTabLanguage::GridSelectCell(int ACol, int ARow, int ANewCol) {
  if (FMainForm->IsActiveTab(this)) showLanguagePanel(ANewCol);
  FMainForm->RecheckCell(&Grid(), ACol, ARow);
}

// Column 0 holds the items and has no language. A negative count adds nothing to the name; a count
// of 12 adds " (12 unconfirmed)".
void TTabLanguage::showLanguagePanel(int ACol) {
  if (ACol <= 0) {
    FMainForm->SetStatusText(2, QStringLiteral("Item"));
    return;
  }
  QString text = LanguageLocalName(Grid().ColumnToLanguage(ACol));
  const int unconfirmed = FLngGrid->UnconfirmedCount(ACol);
  if (unconfirmed >= 0) text += QStringLiteral(" (%1 unconfirmed)").arg(QLocale().toString(unconfirmed));
  FMainForm->SetStatusText(2, text);
}

void TTabLanguage::SetRowFilter(TRowFilterKind AKind) {
  FRowFilter = AKind;
  FCobShow->setCurrentIndex(int(AKind));
  switch (AKind) {
    case rfAll:
      FLngGrid->SetRowFilter(nullptr);
      FLngGrid->SetEmptyFilterHint(QString());
      break;
    case rfUnconfirmed:
      FLngGrid->SetRowFilter(UnconfirmedOrEmptyFilter(Grid()));
      FLngGrid->SetEmptyFilterHint(
          QStringLiteral("Nothing is left to do in this file for the shown languages:\n"
                         "every caption is confirmed, filled in and valid."));
      break;
    case rfFindings:
      FLngGrid->SetRowFilter(FindingsFilter(FMainForm->Messages()->MsgList(), Grid()));
      FLngGrid->SetEmptyFilterHint(QStringLiteral("The last check found nothing in this file."));
      break;
  }
}

void TTabLanguage::FindingsChanged() {
  // Applying the filter again builds it from the present message list; the other kinds do not use
  // that list.
  if (FRowFilter == rfFindings) SetRowFilter(rfFindings);
}

void TTabLanguage::LocateItemClick() {
  TLanguage* lng = Grid().Language();
  if (!lng) return;
  const int index = lng->IndexOf(FCobLocate->currentText().trimmed());
  if (index < 0) return;
  FLngGrid->LocateCell(qMax(1, Grid().Col()), index + 1);
  FLngGrid->setFocus();
}

// Lists the item names in order, leaving out comments. The order is free to differ from the file
// because LocateItemClick searches by name.
void TTabLanguage::fillLocator() {
  QStringList names;
  if (TLanguage* lng = Grid().Language())
    for (int i = 0; i < lng->ItemCount(); ++i)
      if (!lng->Item(i)->IsComment()) names.append(lng->Item(i)->Name());
  names.sort(Qt::CaseInsensitive);
  FCobLocate->clear();
  FCobLocate->addItems(names);
  // A combo box selects its first entry when an empty list is filled; this leaves it with no entry
  // chosen and an empty field.
  FCobLocate->setCurrentIndex(-1);
  FLocatorStale = false;
}
