// Files of open tabs changed by someone else. Every main window watches the
// files of its tabs. A change signal is looked at a moment later, once for
// the burst of signals one save gives (write, rename). A file whose bytes are
// the ones the tab loaded or saved is left alone: the editor's own save or a
// mere touch. A changed file is reloaded when its tab has no unsaved changes;
// otherwise the translator is asked, and a save over the other version asks
// again. Other programs save by writing a new file and renaming it over the
// old one: the watch is bound again to the file at the path after each signal.
#include "app/filewatch.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHashFunctions>
#include <QPointer>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <memory>

#include "app/mainform.h"
#include "app/tablanguage.h"
#include "grid/stringgridlng.h"
#include "grid/view/lnggridview.h"
#include "language/language.h"
#include "support/userprompt.h"

namespace {
// The signals of one save come within this time; they are looked at together.
constexpr int kCoalesceMsec = 150;
// While a question is open, or a file is gone for a moment, the next look.
constexpr int kRetryMsec = 250;
// A file missing at this many looks in a row (about a second) is deleted.
constexpr int kAbsentLooks = 4;
constexpr int kStatusMsec = 30000;

QString absoluteName(const QString& AFileName) { return QFileInfo(AFileName).absoluteFilePath(); }

// A hash of the bytes, read in blocks. Only compared within one run of the
// program (Qt seeds it per process); about five times faster than MD5 on a
// large file, which matters since every load and save of a tab takes one.
QByteArray contentHash(QFile& AFile) {
  QByteArray block(1 << 16, Qt::Uninitialized);
  size_t hash = 0;
  qint64 count = 0;
  while ((count = AFile.read(block.data(), block.size())) > 0)
    hash = qHashBits(block.constData(), size_t(count), hash);
  if (count < 0) return {};
  return QByteArray::number(quint64(hash), 16);
}
}  // namespace

// ---------------------------------------------------------------- TDiskState

TDiskState TDiskState::Read(const QString& AFileName, const TDiskState* AKnown) {
  TDiskState state;
  const QFileInfo info(AFileName);
  if (!info.isFile()) return state;
  state.Exists = true;
  state.Size = info.size();
  state.Modified = info.lastModified();
  state.Changed = info.metadataChangeTime();
  if (AKnown && AKnown->Exists && !AKnown->Hash.isEmpty() && AKnown->Size == state.Size &&
      AKnown->Modified == state.Modified && AKnown->Changed == state.Changed) {
    state.Hash = AKnown->Hash;
    return state;
  }
  QFile file(AFileName);
  if (file.open(QIODevice::ReadOnly)) state.Hash = contentHash(file);
  return state;
}

bool TDiskState::SameContent(const TDiskState& AOther) const {
  if (Exists != AOther.Exists) return false;
  return !Exists || (Size == AOther.Size && !Hash.isEmpty() && Hash == AOther.Hash);
}

// ---------------------------------------------------------------- the tab's side

bool TTabLanguage::ReloadFromDisk(QString& AError) {
  const QString file = FileName();
  // Taken before reading, as at the first load.
  const TDiskState disk = TDiskState::Read(file);
  auto lng = std::make_unique<TLanguageEx>();
  lng->SetMainCaptionUpdate(true);
  AError.clear();
  try {
    lng->LoadFromFile(file);
    if (lng->LangCount() <= 0)
      AError = lng->LoadError().isEmpty() ? QStringLiteral("it holds no language") : lng->LoadError();
  } catch (const std::exception& e) {
    AError = QString::fromUtf8(e.what());
  }
  if (!AError.isEmpty()) return false;
  // Read completely into a new object first: a bad file leaves the tab as it was.
  FLngGrid->SetLanguage(std::move(lng));
  FDisk = disk;
  FDeletedOnDisk = false;
  afterLoad();
  return true;
}

void TTabLanguage::SetDeletedOnDisk(bool AValue) {
  if (FDeletedOnDisk == AValue) return;
  FDeletedOnDisk = AValue;
  UpdateState();
  if (FMainForm->IsActiveTab(this)) FMainForm->UpdateActionStates();
}

bool TTabLanguage::confirmSaveOverDisk(const QString& ATarget) {
  // Under a new name the save dialog asked about an existing file.
  if (!FDisk.Exists || QFileInfo(ATarget) != QFileInfo(FileName())) return true;
  const TDiskState now = TDiskState::Read(ATarget, &FDisk);
  if (!now.Exists) return true;  // deleted meanwhile: saving writes it again
  if (now.SameContent(FDisk)) {
    FDisk = now;
    return true;
  }
  return MessageDialog(QStringLiteral("Language file \"%1\" was changed on disk since it was loaded.\r\r"
                                      "Save over it? The other version is lost then.")
                           .arg(ATarget),
                       mtWarning, mbYesNo, mbNo) == mrYes;
}

// ---------------------------------------------------------------- TFileWatch

void TMainForm::connectFileWatch() { FFileWatch = new TFileWatch(this); }

TFileWatch::TFileWatch(TMainForm* AForm)
    : QObject(AForm), FForm(AForm), FWatcher(new QFileSystemWatcher(this)), FTimer(new QTimer(this)) {
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, &TFileWatch::processPending);
  connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TFileWatch::fileSignal);
  connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TFileWatch::directorySignal);
  AForm->installEventFilter(this);
}

void TFileWatch::AddTab(TTabLanguage* ATab) {
  TEntry entry;
  entry.Tab = ATab;
  entry.Path = absoluteName(ATab->FileName());
  entry.Seen = ATab->DiskState();
  FEntries.insert(ATab, entry);
  rewatch(entry.Path);
  syncDirectories();
  connect(ATab, &TTabLanguage::fileWritten, this, [this, ATab]() { fileWritten(ATab); });
  connect(ATab, &QObject::destroyed, this, &TFileWatch::removeTab);
}

QStringList TFileWatch::WatchedFiles() const { return FWatcher->files(); }

void TFileWatch::fileWritten(TTabLanguage* ATab) {
  auto it = FEntries.find(ATab);
  if (it == FEntries.end()) return;
  const QString old = it->Path;
  it->Path = absoluteName(ATab->FileName());
  it->Seen = ATab->DiskState();
  it->Absent = 0;
  it->DeletionShown = false;
  it->Kept = TDiskState();
  const QString path = it->Path;
  // Saved under a new name: the old file is no longer this window's concern.
  if (old != path) {
    bool used = false;
    for (const TEntry& e : std::as_const(FEntries)) used = used || e.Path == old;
    if (!used) FWatcher->removePath(old);
  }
  rewatch(path);  // the save put a new file in place of the old one
  syncDirectories();
}

void TFileWatch::removeTab(QObject* ATab) {
  const auto it = FEntries.constFind(ATab);
  if (it == FEntries.cend()) return;
  const QString path = it->Path;
  FEntries.erase(it);
  bool used = false;
  for (const TEntry& e : std::as_const(FEntries)) used = used || e.Path == path;
  if (!used && FWatcher->files().contains(path)) FWatcher->removePath(path);
  syncDirectories();
}

void TFileWatch::rewatch(const QString& APath) {
  if (FWatcher->files().contains(APath)) FWatcher->removePath(APath);
  if (QFileInfo(APath).isFile()) FWatcher->addPath(APath);
}

void TFileWatch::syncDirectories() {
  // The folders tell when a deleted file comes back.
  QSet<QString> wanted;
  for (const TEntry& e : std::as_const(FEntries)) wanted.insert(QFileInfo(e.Path).absolutePath());
  for (const QString& dir : FWatcher->directories())
    if (!wanted.contains(dir)) FWatcher->removePath(dir);
  const QStringList present = FWatcher->directories();
  for (const QString& dir : std::as_const(wanted))
    if (!present.contains(dir) && QFileInfo(dir).isDir()) FWatcher->addPath(dir);
}

void TFileWatch::fileSignal(const QString& APath) {
  bool ours = false;
  for (TEntry& e : FEntries)
    if (e.Path == APath) ours = e.Pending = true;
  if (ours) schedule(kCoalesceMsec);
}

void TFileWatch::directorySignal(const QString& ADir) {
  // Only files the watch lost matter here; the others send their own signals.
  const QStringList files = FWatcher->files();
  bool any = false;
  for (TEntry& e : FEntries)
    if (!files.contains(e.Path) && QFileInfo(e.Path).absolutePath() == ADir) any = e.Pending = true;
  if (any) schedule(kCoalesceMsec);
}

void TFileWatch::schedule(int AMsec) { FTimer->start(AMsec); }

bool TFileWatch::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FForm && AEvent->type() == QEvent::WindowActivate) {
    for (const TEntry& e : std::as_const(FEntries))
      if (e.Pending) {
        schedule(0);
        break;
      }
  }
  return QObject::eventFilter(AWatched, AEvent);
}

bool TFileWatch::blocked(bool AAsking) const {
  if (PromptOpen() || QApplication::activeModalWidget()) return true;
  return AAsking && !FForm->isActiveWindow();
}

void TFileWatch::showStatus(const QString& AText) { FForm->statusBar()->showMessage(AText, kStatusMsec); }

void TFileWatch::processPending() {
  if (FProcessing) return;  // a question of an earlier look is open
  FProcessing = true;
  bool retry = false;
  const QList<QObject*> tabs = FEntries.keys();
  for (QObject* key : tabs) {
    auto it = FEntries.find(key);
    if (it == FEntries.end() || !it->Pending) continue;
    it->Pending = false;
    // A question may run an event loop that changes the entries: a copy is looked at.
    TEntry entry = *it;
    const TWatchOutcome outcome = look(entry.Tab, entry);
    it = FEntries.find(key);
    if (it == FEntries.end()) continue;  // the tab was closed meanwhile
    entry.Pending = entry.Pending || it->Pending;
    *it = entry;
    retry = retry || outcome == woAbsent || (outcome == woDeferred && blocked(false));
    emit fileChecked(entry.Path, outcome);
  }
  FProcessing = false;
  // A question that waits for the window alone comes with its activation.
  if (retry) schedule(kRetryMsec);
}

TWatchOutcome TFileWatch::look(TTabLanguage* ATab, TEntry& AEntry) {
  rewatch(AEntry.Path);
  const TDiskState known = ATab->DiskState();
  const TDiskState now = TDiskState::Read(AEntry.Path, AEntry.Seen.Exists ? &AEntry.Seen : &known);
  AEntry.Seen = now;
  if (!now.Exists) {
    if (++AEntry.Absent < kAbsentLooks) {
      AEntry.Pending = true;
      return woAbsent;
    }
    // The tab holds the only copy now: it counts as unsaved, and Save writes it again.
    if (!AEntry.DeletionShown)
      showStatus(QStringLiteral("Language file \"%1\" was deleted on disk; saving it writes it again.")
                     .arg(AEntry.Path));
    AEntry.DeletionShown = true;
    ATab->SetDeletedOnDisk(true);
    return woDeleted;
  }
  AEntry.Absent = 0;
  AEntry.DeletionShown = false;
  if (now.SameContent(known)) {
    ATab->SetDiskState(now);  // a touch: the new times are known from now on
    ATab->SetDeletedOnDisk(false);
    AEntry.Kept = TDiskState();
    return woUnchanged;
  }
  if (AEntry.Kept.Exists && now.SameContent(AEntry.Kept)) return woSeen;
  // Being deleted for a while is no edit of the translator's.
  const bool edits = ATab->Grid().Modified() || ATab->HeaderModified() || ATab->GridView()->IsEditing();
  if (edits) return changedUnderEdits(ATab, AEntry, now);
  if (blocked(false)) {
    AEntry.Pending = true;
    return woDeferred;
  }
  return reload(ATab);
}

TWatchOutcome TFileWatch::changedUnderEdits(TTabLanguage* ATab, TEntry& AEntry, const TDiskState& ANow) {
  if (blocked(true)) {
    AEntry.Pending = true;
    return woDeferred;
  }
  const QPointer<TTabLanguage> tab(ATab);
  const TModalResult answer =
      MessageDialog(QStringLiteral("Language file \"%1\" was changed on disk by another program, and you have "
                                   "unsaved changes in it.\r\r"
                                   "Reload the file and lose your changes?\r\r"
                                   "No keeps your changes; saving them later asks before it writes over the "
                                   "other version.")
                        .arg(AEntry.Path),
                    mtWarning, mbYesNo, mbNo);
  if (!tab) return woKept;
  if (answer != mrYes) {
    AEntry.Kept = ANow;
    return woKept;
  }
  AEntry.Kept = TDiskState();
  return reload(ATab);
}

TWatchOutcome TFileWatch::reload(TTabLanguage* ATab) {
  TLngGridView* view = ATab->GridView();
  TStringGridLng& grid = view->Grid();
  const QString shown = grid.VisibleLanguages();
  const TRowFilterKind filter = ATab->RowFilter();
  const int col = grid.Col(), row = grid.Row();
  const QString lang = col > 0 ? grid.ColumnToLanguage(col) : QString();
  const TLangItem* item = grid.RowItem(row);
  const QString name = item && !item->IsComment() ? item->Name() : QString();
  QString error;
  if (!ATab->ReloadFromDisk(error)) {
    showStatus(QStringLiteral("Language file \"%1\" was changed on disk but could not be read: %2")
                   .arg(ATab->FileName(), error));
    return woUnreadable;
  }
  FForm->RestoreShownLanguages(view, shown);
  ATab->SetRowFilter(filter);
  // The same item and language where they still exist, else the same place.
  const int index = name.isEmpty() || !grid.Language() ? -1 : grid.Language()->IndexOf(name);
  const int newRow = index >= 0 ? index + 1 : qMin(row, grid.RowCount() - 1);
  const int langCol = lang.isEmpty() ? -1 : grid.LanguageToColumn(lang);
  const int newCol = langCol > 0 ? langCol : qMin(col, grid.ColCount() - 1);
  // A row the filter hides now stays hidden.
  if (newRow > 0 && view->ModelIndexOf(newCol, newRow).isValid()) view->SetCurrentCell(newCol, newRow);
  if (FForm->IsActiveTab(ATab)) ATab->DoShow();
  FForm->UpdateTextCount();
  showStatus(QStringLiteral("Language file \"%1\" was changed on disk and reloaded.").arg(ATab->FileName()));
  return woReloaded;
}
