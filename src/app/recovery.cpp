#include "app/recovery.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <memory>

#include "app/filewatch.h"
#include "app/mainform.h"
#include "app/tablanguage.h"
#include "grid/itemsnapshot.h"
#include "grid/stringgridlng.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "support/recoverystore.h"
#include "support/userprompt.h"

namespace {

const int kIdleMs = 30000;
// How long the line about a failed write stays in the status bar.
const int kFailureShownMs = 20000;

// As the grid trims a typed text: every control character and blank at both ends.
QString trimmedText(const QString& AText) {
  qsizetype b = 0, e = AText.size();
  while (b < e && AText[b].unicode() <= ' ') ++b;
  while (e > b && AText[e - 1].unicode() <= ' ') --e;
  return AText.mid(b, e - b);
}

bool isInput(QEvent::Type AType) {
  switch (AType) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

TRecoveryKeeper::TRecoveryKeeper(TMainForm* AForm) : QObject(AForm), FForm(AForm), FIdle(new QTimer(this)) {
  FIdle->setSingleShot(true);
  FIdle->setInterval(IdleInterval());
  connect(FIdle, &QTimer::timeout, this, &TRecoveryKeeper::WriteChanged);
  qApp->installEventFilter(this);
}

TRecoveryKeeper::~TRecoveryKeeper() { qApp->removeEventFilter(this); }

int TRecoveryKeeper::IdleInterval() {
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("KORVEX_RECOVERY_IDLE_MS", &ok);
  return ok && ms >= 100 ? ms : kIdleMs;
}

bool TRecoveryKeeper::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (isInput(AEvent->type()) && !FTabs.isEmpty()) FIdle->start();
  return QObject::eventFilter(AWatched, AEvent);
}

void TRecoveryKeeper::Watch(TTabLanguage* ATab) {
  FTabs.insert(ATab, TTabState());
  TLngGridView* view = ATab->GridView();
  connect(view, &TLngGridView::modifiedChanged, this, [this, ATab](bool AModified) {
    if (AModified) {
      changed(ATab);
      return;
    }
    // Saved or reloaded; after an undo back to the saved state the header may
    // still hold changes, and they are written again.
    Drop(ATab);
    if (ATab->Modified()) changed(ATab);
  });
  // An undo or redo between two changed states leaves the modified flag as it is.
  connect(view->UndoStack(), &QUndoStack::indexChanged, this, [this, ATab]() { changed(ATab); });
  connect(ATab, &TTabLanguage::headerEdited, this, [this, ATab]() { changed(ATab); });
  connect(ATab, &QObject::destroyed, this, [this, ATab]() { FTabs.remove(ATab); });
}

void TRecoveryKeeper::changed(TTabLanguage* ATab) {
  auto state = FTabs.find(ATab);
  if (state == FTabs.end()) return;
  state->Dirty = true;
  // A change without input (a command run by a program) still gets its write.
  if (!FIdle->isActive()) FIdle->start();
}

void TRecoveryKeeper::WriteChanged() {
  for (int i = 0; i < FForm->PageCount(); ++i) {
    TTabLanguage* tab = FForm->GetTab(i);
    auto state = FTabs.find(tab);
    if (state == FTabs.end() || tab->ReadOnly()) continue;
    const QString pending = tab->PendingEditorText();
    if (!tab->Modified() && pending.isNull()) {
      Drop(tab);  // nothing unsaved any more (an edit given up with Escape)
      continue;
    }
    if (!state->Dirty && pending == state->EditorText && state->Written == tab->FileName()) continue;
    QString reason;
    if (!writeTab(tab, pending, reason)) {
      reportFailure(tab, reason);
      continue;
    }
    FFailureShown = false;
    state->Dirty = false;
    state->EditorText = pending;
    state->Written = tab->FileName();
  }
}

bool TRecoveryKeeper::writeTab(TTabLanguage* ATab, const QString& APending, QString& AReason) {
  TStringGridLng& grid = ATab->Grid();
  TLanguage* lng = grid.Language();
  if (!lng || !PrepareRecoveryFolder(AReason)) return false;
  const QString original = ATab->FileName();
  ATab->ControlsToHeader();
  // The text in the open editor goes into its item for the write only: the
  // item's exact state comes back afterwards, the grid and its steps never see it.
  TItemSnapshot kept;
  TLangItem* item = APending.isNull() ? nullptr : grid.RowItem(grid.Row());
  const QString code = grid.ColumnToLanguage(grid.Col());
  const bool patch = item && !code.isEmpty();
  if (patch) {
    kept.BeginItems(*lng, grid.Row() - 1, 1);
    item->SetCaptionAsOneLine(code, trimmedText(APending));
    kept.End(*lng, 1);
  }
  bool ok = false;
  try {
    ok = lng->SaveToFile(RecoveryDataFile(original));
    if (!ok) AReason = lng->SaveError();
  } catch (const std::exception& e) {
    AReason = QString::fromUtf8(e.what());
  }
  if (patch) kept.Swap(*lng);
  return ok && RecordRecovery(original, QDateTime::currentDateTimeUtc(), baseOf(ATab), AReason);
}

TRecoveryBase TRecoveryKeeper::baseOf(TTabLanguage* ATab) {
  TRecoveryBase base;
  const TDiskState& known = ATab->DiskState();
  if (!known.Exists || known.Size < 0) return base;  // a version of unknown bytes
  base.Size = known.Size;
  base.Modified = known.Modified;
  // Changed on disk under the edits: the bytes they were made on are gone.
  if (!TDiskState::Read(ATab->FileName(), &known).SameContent(known)) return base;
  TTabState& state = FTabs[ATab];
  if (state.BaseHash.isEmpty() || state.BaseOf != known.Hash) {
    state.BaseHash = RecoveryBaseOf(ATab->FileName()).Hash;
    state.BaseOf = known.Hash;
  }
  base.Hash = state.BaseHash;
  return base;
}

void TRecoveryKeeper::reportFailure(TTabLanguage* ATab, const QString& AReason) {
  // Once, in the status bar: the translator goes on working in any case.
  if (FFailureShown) return;
  FFailureShown = true;
  FForm->statusBar()->showMessage(
      QStringLiteral("Unsaved changes of \"%1\" could not be kept for recovery: %2").arg(ATab->FileName(), AReason),
      kFailureShownMs);
}

void TRecoveryKeeper::Drop(TTabLanguage* ATab) {
  auto state = FTabs.find(ATab);
  if (state == FTabs.end()) return;
  if (!state->Written.isEmpty()) RemoveRecovery(state->Written);
  state->Written.clear();
  state->EditorText.clear();
  state->Dirty = false;
}

void TRecoveryKeeper::DropAll() {
  for (auto tab = FTabs.keyBegin(); tab != FTabs.keyEnd(); ++tab) Drop(*tab);
}

void TRecoveryKeeper::OfferRestore(TTabLanguage* ATab) {
  TRecoveryEntry entry;
  if (ATab->ReadOnly() || !FindRecovery(ATab->FileName(), entry)) return;
  auto recovered = std::make_unique<TLanguageEx>(QFileInfo(ATab->FileName()).completeBaseName());
  recovered->SetMainCaptionUpdate(true);
  QString reason;
  try {
    const bool loaded = recovered->LoadFromFile(entry.DataFile);
    reason = recovered->LoadError();
    if (reason.isEmpty() && (!loaded || recovered->LangCount() <= 0)) reason = QStringLiteral("it holds no language");
  } catch (const std::exception& e) {
    reason = QString::fromUtf8(e.what());
  }
  if (!reason.isEmpty()) {
    MessageDialog(QStringLiteral("The unsaved changes of language file \"%1\" cannot be restored: the recovery "
                                 "file \"%2\" cannot be read:\r%3\r\rThe recovery file is kept.")
                      .arg(ATab->FileName(), entry.DataFile, reason),
                  mtError, btn(mbOK));
    return;
  }
  const QString time = entry.Time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // Another program may have written the file after the changes were kept:
  // restored, they would silently take the place of its version.
  const bool changedOnDisk = OriginalChangedSince(entry);
  const QString changedText = changedOnDisk
                                  ? QStringLiteral(
                                        "The file on disk was changed since: it is not the version these changes were "
                                        "made on. Restored, they replace that version when you save, and saving asks "
                                        "first.\r\r")
                                  : QString();
  const TModalResult answer =
      MessageDialog(QStringLiteral("Language file \"%1\" has unsaved changes from %2 that were kept for recovery.\r\r")
                            .arg(ATab->FileName(), time) +
                        changedText +
                        QStringLiteral("Yes: restore them (the file on disk stays as it is until you save).\r"
                                       "No: discard them.\r"
                                       "Cancel: keep them for later."),
                    changedOnDisk ? mtWarning : mtConfirmation, mbYesNoCancel, mbYes);
  if (answer == mrYes) {
    ATab->RestoreContent(std::move(recovered));
    // The content was not made on the file now on disk: Save asks, as for any
    // file changed on disk since it was loaded.
    if (changedOnDisk) {
      TDiskState other;
      other.Exists = true;  // size and bytes unknown: never the file's
      ATab->SetDiskState(other);
    }
    TTabState& state = FTabs[ATab];
    state = TTabState();
    state.Written = ATab->FileName();  // the recovery file holds the tab's content now
  } else if (answer == mrNo) {
    RemoveRecovery(ATab->FileName());
  }
}

void TMainForm::connectRecovery() { FRecovery = new TRecoveryKeeper(this); }
