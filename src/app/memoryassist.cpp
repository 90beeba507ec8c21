/*
 * Ties the main window to the translation memory: a dock panel lists suggestions for the current
 * grid cell, nine shortcuts put one into the cell, and two dialogs pre-translate a file and choose
 * the memory. Cell moves, edits and tab changes go through scheduleRefresh to RefreshNow, which
 * hands the search to a lookup thread; the result comes back to showFound as a queued call, and a
 * ticket number drops results for a cell already left. Saving a file sends its confirmed pairs to
 * a second, filling thread. The store and both threads are first created by Store, so code here
 * either calls it or tests the thread pointer before use.
 */
#include "app/memoryassist.h"

#include <QAction>
#include <QDateTime>
#include <QDockWidget>
#include <QHelpEvent>
#include <QKeySequence>
#include <QMenu>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>

#include "app/mainform.h"
#include "app/memorythread.h"
#include "app/tablanguage.h"
#include "grid/stringgridlng.h"
#include "grid/view/gridundo.h"
#include "grid/view/lnggridview.h"
#include "icons/iconset.h"
#include "memory/memoryfill.h"
#include "memory/memorytext.h"
#include "support/cmdline.h"
#include "support/exceptions.h"
#include "support/settings.h"
#include "support/userprompt.h"

namespace {

const QString& locationKey() {
  static const QString key = QStringLiteral("MemoryLocation");
  return key;
}
// Holds "1" or "0" once the translator has toggled the panel; an empty value means no choice yet,
// and the window's width decides.
const QString& panelKey() {
  static const QString key = QStringLiteral("SuggestionsPanel");
  return key;
}

bool isServer(const QString& ALocation) { return ALocation.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive); }

// The evaluated English of the item of ARow, empty when there is none.
QString englishOf(TStringGridLng& AGrid, int ARow) {
  TLangItem* item = AGrid.RowItem(ARow);
  if (!item || item->IsComment()) return QString();
  // A caption that cannot be evaluated counts as having no English. The tooltip and the refresh
  // run inside Qt event handling, which an exception must not leave.
  try {
    return item->PeekCaption(ReferenceLanguage(), true);
  } catch (const Exception&) {
    return QString();
  }
}

// Gives plain text, so panelHtml escapes it before it goes into the page.
QString originText(const TMemorySuggestion& S) {
  return S.Item.isEmpty() ? S.Unit : S.Unit + QStringLiteral(" / ") + S.Item;
}

}  // namespace

// The memory is not opened here but at the first need of it. FLatest, FMatcher and FGiven are
// shared pointers because jobs on the other threads keep their own references to them.
TMemoryAssist::TMemoryAssist(TMainForm* AForm)
    : QObject(AForm), FForm(AForm), FLatest(std::make_shared<std::atomic<quint64>>(0)),
      FMatcher(std::make_shared<TOpenTextsMatcher>()),
      FGiven(std::make_shared<QHash<const void*, QSet<size_t>>>()) {
  setObjectName(QStringLiteral("MemoryAssist"));
  FView = new QTextBrowser;
  FView->setObjectName(QStringLiteral("SuggestionsView"));
  // Otherwise a clicked link would make the browser load another page in place of the suggestions.
  FView->setOpenLinks(false);
  FView->setMinimumWidth(160);
  FDock = new QDockWidget(QStringLiteral("Suggestions"), AForm);
  FDock->setObjectName(QStringLiteral("SuggestionsPanel"));
  FDock->setWidget(FView);
  AForm->addDockWidget(Qt::RightDockWidgetArea, FDock);
  // The translator's choice, else shown while the window has room for it beside the grid.
  const QString chosen = ReadAppStringDef(QString(), panelKey(), QString());
  // Once true, this switches off the width rule in eventFilter.
  FPanelChosen = !chosen.isEmpty();
  // (The window gets its size later: its resizes decide then.)
  FDock->setVisible(!FPanelChosen || chosen != QLatin1String("0"));
  AForm->installEventFilter(this);
  QAction* toggle = FDock->toggleViewAction();
  toggle->setObjectName(QStringLiteral("ActToolsSuggestions"));
  toggle->setIcon(KorvexIcon(QStringLiteral("memory-suggestions")));
  // Only the translator's choice is kept, not the hiding of the closing window.
  connect(toggle, &QAction::triggered, this, [this](bool AOn) {
    // Qt emits triggered for the use of the action, not when hide() or show() changes its check
    // mark, so the width rule does not end up here and is not stored as a choice.
    FPanelChosen = true;
    FHiddenForRoom = false;
    WriteAppString(QString(), panelKey(), AOn ? QStringLiteral("1") : QStringLiteral("0"));
  });
  connect(FDock, &QDockWidget::visibilityChanged, this, [this](bool AVisible) {
    // RefreshNow starts no lookup while the panel is hidden, so a panel that appears has to ask
    // for one.
    if (AVisible) scheduleRefresh();
  });

  ActToolsPretranslate = new QAction(QStringLiteral("Pre-translate..."), AForm);
  ActToolsPretranslate->setObjectName(QStringLiteral("ActToolsPretranslate"));
  ActToolsPretranslate->setIcon(KorvexIcon(QStringLiteral("memory-pretranslate")));
  connect(ActToolsPretranslate, &QAction::triggered, this, &TMemoryAssist::ActToolsPretranslateExecute);
  ActToolsMemory = new QAction(QStringLiteral("Translation memory..."), AForm);
  ActToolsMemory->setObjectName(QStringLiteral("ActToolsMemory"));
  ActToolsMemory->setIcon(KorvexIcon(QStringLiteral("memory-location")));
  connect(ActToolsMemory, &QAction::triggered, this, &TMemoryAssist::ActToolsMemoryExecute);
  for (QAction* action : {ActToolsPretranslate, ActToolsMemory}) {
    AForm->Actions().All.append(action);
    AForm->Actions().Built.insert(action);
  }
  if (QMenu* tools = AForm->Actions().MenuTools) {
    tools->addSeparator();
    tools->addAction(ActToolsPretranslate);
    tools->addAction(toggle);
    tools->addAction(ActToolsMemory);
  }
  for (int i = 1; i <= 9; ++i) {
    auto* use = new QAction(QStringLiteral("Use suggestion"), AForm);
    use->setObjectName(QStringLiteral("ActMemorySuggestion%1").arg(i));
    use->setIcon(KorvexIcon(QStringLiteral("use-suggestion-%1").arg(i)));
    // The digit keys have consecutive codes: i = 3 gives Ctrl+3, which uses index 2 of FList and
    // matches the row that panelHtml labels Ctrl+3.
    use->setShortcut(QKeySequence(int(Qt::CTRL) | (Qt::Key_0 + i)));
    AForm->addAction(use);
    // Among the window's commands: the key checks see them, and they stay enabled.
    AForm->Actions().All.append(use);
    AForm->Actions().Built.insert(use);
    connect(use, &QAction::triggered, this, [this, i]() { UseSuggestion(i - 1); });
  }
  connect(AForm->PageControl(), &QTabWidget::currentChanged, this, &TMemoryAssist::scheduleRefresh);
}

// Both threads are ended by hand while the other members still exist, because their jobs hold a
// pointer to this object.
TMemoryAssist::~TMemoryAssist() {
  // The pairs of the last saves reach the memory before the window goes.
  FFills.reset();
  FLookups.reset();
}

// Does nothing until the first call of Store has created the thread.
void TMemoryAssist::FinishLookups() {
  if (FLookups) FLookups->Finish();
}

void TMemoryAssist::FinishFilling() {
  if (FFills) FFills->Finish();
}

void TMemoryAssist::showStatus(const QString& AText) { FForm->statusBar()->showMessage(AText, 20000); }

void TMemoryAssist::openStore() {
  // Set before the attempt, so that a memory that fails to open is not tried again at each
  // refresh. ActToolsMemoryExecute clears it to allow a new attempt.
  FOpenTried = true;
  // The command line's "-memory:PATH" for this run, else the translator's choice.
  // A memory chosen in the dialog during this run wins over the command line.
  QString chosen;
  if (FLocationChosen || !GetCmdSwitchValue(QStringLiteral("memory:"), chosen))
    chosen = ReadAppStringDef(QString(), locationKey(), QString());
  // An empty choice means the default location; the dialog stores one when its field is left
  // blank.
  const QString location = chosen.isEmpty() ? DefaultMemoryLocation() : chosen;
  QString error;
  FStore = OpenMemoryStore(location, error);
  // Follows the location that was really opened, so that after a fallback the threads work on the
  // local memory as FStore does, not on the absent server.
  QString opened = location;
  if (FStore) {
    // Opened as asked.
  } else if (isServer(location)) {
    // The team's server is away: the local memory goes on.
    QString localError;
    opened = DefaultMemoryLocation();
    FStore = OpenMemoryStore(opened, localError);
    FStoreMessage = FStore ? QStringLiteral("Translation memory: %1. Working on the local memory.").arg(error)
                           : QStringLiteral("Translation memory: %1. %2. Working without a memory.").arg(error, localError);
  } else {
    FStoreMessage = QStringLiteral("Translation memory: %1. Working without a memory.").arg(error);
  }
  // Without a memory the lookups still search the open files.
  FLookups = std::make_unique<TMemoryThread>(FStore ? opened : QString());
  if (FStore) FFills = std::make_unique<TMemoryThread>(opened);
  if (!FStoreMessage.isEmpty()) showStatus(FStoreMessage);
}

// May return null, also after repeated calls, so callers test the result. The first call creates
// FLookups as well, even when no memory opens.
TMemoryStore* TMemoryAssist::Store() {
  if (!FOpenTried) openStore();
  return FStore.get();
}

// Call it once per tab: a second call would connect the signals again, and one save would then
// queue its pairs twice.
void TMemoryAssist::WatchTab(TTabLanguage* ATab) {
  TLngGridView* view = ATab->GridView();
  connect(view, &TLngGridView::currentCellChanging, this, &TMemoryAssist::scheduleRefresh);
  connect(view, &TLngGridView::modifiedChanged, this, &TMemoryAssist::scheduleRefresh);
  connect(ATab, &TTabLanguage::fileWritten, this, [this, ATab]() {
    FTexts.remove(ATab);  // saved under another name: another unit
    fileWritten(ATab);
  });
  // An edit makes the copies of the tab's translations old.
  connect(view, &TLngGridView::modifiedChanged, this, [this, ATab]() {
    auto texts = FTexts.find(ATab);
    // Only the mark of being current goes. The old copies stay, as openTexts builds the updated
    // ones from them.
    if (texts != FTexts.end()) texts->Current.clear();
  });
  connect(ATab, &QObject::destroyed, this, [this, ATab]() {
    // The tab is already being destroyed, so its address serves only as a key and must not be
    // dereferenced. The entry has to go because a later tab may get the same address and would
    // then seem to have given its pairs already. It is removed in a job, since the hash belongs to
    // the filling thread.
    if (FFills) FFills->Run([given = FGiven, tab = static_cast<const void*>(ATab)](TMemoryStore*) { given->remove(tab); });
    FTexts.remove(ATab);
  });
  // The tooltip of an unconfirmed translation tells what changed in its English.
  view->viewport()->installEventFilter(this);
  // Lets eventFilter, which receives only the viewport, find the tab it belongs to.
  view->viewport()->setProperty("korvexTab", QVariant::fromValue(static_cast<QObject*>(ATab)));
}

// Serves two kinds of watched objects: the main window, whose events are looked at and passed on,
// and the grid viewports, where a tooltip is replaced if there is changed English to tell of.
bool TMemoryAssist::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FForm) {
    // Without the translator's choice the panel gives way to the grid in a
    // narrow window and comes back when there is room again.
    const bool sized = AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Show;
    if (!sized || FPanelChosen || FForm->isMinimized()) return false;
    const bool room = FForm->width() >= RoomForSuggestions;
    if (!room && FDock->isVisible()) {
      FDock->hide();
      // Remembers that the width rule hid the panel. Only then does the rule show it again; a
      // panel closed in another way stays closed.
      FHiddenForRoom = true;
    } else if (room && FHiddenForRoom) {
      FDock->show();
      FHiddenForRoom = false;
    }
    return false;
  }
  if (AEvent->type() != QEvent::ToolTip) return QObject::eventFilter(AWatched, AEvent);
  auto* tab = qobject_cast<TTabLanguage*>(AWatched->property("korvexTab").value<QObject*>());
  if (!tab) return false;
  auto* help = static_cast<QHelpEvent*>(AEvent);
  const QModelIndex index = tab->GridView()->indexAt(help->pos());
  if (!index.isValid()) return false;
  const int row = tab->GridView()->GridRowOf(index), col = index.column();
  const QString old = ConfirmedEnglish(*tab, col, row);
  // With false the event goes on to the view, which can show its own tooltip; true below ends it
  // here.
  if (old.isEmpty()) return false;
  QToolTip::showText(help->globalPos(), ChangedEnglishText(old, englishOf(tab->Grid(), row)), tab->GridView()->viewport());
  return true;
}

// Many signals in one turn of the event loop give one refresh: an edit followed by a move to the
// next cell starts a single lookup. The flag is cleared before RefreshNow runs, so a request made
// during it is not lost.
void TMemoryAssist::scheduleRefresh() {
  // After the move: the grid's current cell is the new one then.
  if (FRefreshPending) return;
  FRefreshPending = true;
  QTimer::singleShot(0, this, [this]() {
    FRefreshPending = false;
    RefreshNow();
  });
}

// Gives the English a translation was confirmed against, but only when the cell holds an
// unconfirmed, non-empty translation and that English differs from today's. If the memory has
// "Open file" and the item now says "Open the file", the result is "Open file"; with equal texts
// it is empty. The cheap checks come first, so the memory is asked only for cells that can have an
// answer.
QString TMemoryAssist::ConfirmedEnglish(TTabLanguage& ATab, int ACol, int ARow) {
  TStringGridLng& grid = ATab.Grid();
  const QString language = grid.ColumnToLanguage(ACol);
  TLangItem* item = grid.RowItem(ARow);
  if (ARow < 1 || language.isEmpty() || language == ReferenceLanguage() || !item || item->IsComment() ||
      item->PeekCaptionConfirmed(language) || IsEmptyCaption(item->PeekCaption(language, false)))
    return QString();
  TMemoryStore* store = Store();
  if (!store) return QString();
  const QString old = store->ConfirmedSource(MemoryUnitName(*grid.Language(), ATab.FileName()), item->Name(), language);
  return old == englishOf(grid, ARow) ? QString() : old;
}

QString TMemoryAssist::ChangedEnglishText(const QString& AOld, const QString& ANew) {
  const TWordDiff diff = DiffWords(AOld, ANew);
  // Both texts go into one arg call, which fills the places in a single pass. With two chained
  // calls, a "%2" inside the old English would be replaced as well.
  return QStringLiteral("<p>The English changed since this translation was confirmed.</p>"
                        "<p><i>Then:</i> %1<br><i>Now:</i> %2</p>")
      .arg(MarkRanges(AOld, diff.Removed), MarkRanges(ANew, diff.Added));
}

// Collects one copy per open file for the lookup thread, which therefore does not read the grids.
// A missing copy is made in full, an outdated one is updated, and a current one is reused, so
// moving between cells without editing copies nothing.
TOpenTextsList TMemoryAssist::openTexts(const QString& ALanguage) {
  TOpenTextsList files;
  for (int i = 0; i < FForm->PageCount(); ++i) {
    TTabLanguage* t = FForm->GetTab(i);
    if (!t || !t->Grid().Language()) continue;
    TLanguage& language = *t->Grid().Language();
    TTabTexts& texts = FTexts[t];
    // The tab now holds another language object, so copies taken from the former one are dropped.
    if (texts.Language != &language) texts = {&language, {}, {}};
    auto copy = texts.Copies.find(ALanguage);
    const QString unit = MemoryUnitName(language, t->FileName());
    if (copy == texts.Copies.end()) {
      // The languages the translator works in now; a file of many keeps few copies.
      if (texts.Copies.size() >= 4) {
        // With copies of four languages present, a request for a fifth drops all four and leaves
        // only the fifth.
        texts.Copies.clear();
        texts.Current.clear();
      }
      copy = texts.Copies.insert(ALanguage, CopyOpenTexts(language, unit, ALanguage));
    } else if (!texts.Current.contains(ALanguage)) {
      // The lookup thread may still read the old copy: a new one is made beside it.
      *copy = UpdateOpenTexts(*copy, language, unit, ALanguage);
    }
    texts.Current.insert(ALanguage);
    files.push_back(*copy);
  }
  return files;
}

void TMemoryAssist::RefreshNow() {
  // Emptied at once, so that a shortcut pressed during the search cannot put in a suggestion meant
  // for the former cell.
  FList.clear();
  const quint64 ticket = ++FTicket;
  // FTicket is compared on the window's thread, FLatest on the lookup thread. When ticket 8
  // follows 7, a waiting job 7 returns at its first line, and one already searching has its result
  // refused by showFound. This also holds when no new lookup starts below.
  FLatest->store(ticket);
  FSource.clear();
  FLanguage.clear();
  FChangedFrom.clear();
  TTabLanguage* tab = FForm->GetTab();
  if (tab && FDock->isVisible()) {
    TStringGridLng& grid = tab->Grid();
    FLanguage = grid.ColumnToLanguage(grid.Col());
    if (grid.Row() >= 1 && !FLanguage.isEmpty() && FLanguage != ReferenceLanguage()) {
      FSource = englishOf(grid, grid.Row());
      if (!IsEmptyCaption(FSource)) {
        // Called for its effect: it creates FLookups, used below. ConfirmedEnglish does not reach
        // Store for each cell, so it cannot stand in for this call.
        Store();
        FChangedFrom = ConfirmedEnglish(*tab, grid.Col(), grid.Row());
        const TLangItem* item = grid.RowItem(grid.Row());
        const QString unit = MemoryUnitName(*grid.Language(), tab->FileName());
        FView->setHtml(panelHtml(true));
        // The memory and the copies of the open files are searched on the
        // lookup thread; a lookup the translator has moved on from is skipped.
        FLookups->Run([this, ticket, latest = FLatest, matcher = FMatcher, files = openTexts(FLanguage),
                       source = FSource, language = FLanguage, unit, skip = item->Name()](TMemoryStore* AStore) {
          if (latest->load() != ticket) return;
          std::vector<TMemorySuggestion> found;
          // The 9 goes with the nine shortcuts made in the constructor; rows beyond that would
          // show a Ctrl+number that does nothing.
          if (AStore) found = AStore->Lookup(source, language, 70, 9);
          found = MergeSuggestions(std::move(found), matcher->Suggestions(files, source, 70, unit, skip), 9);
          // Widgets may be used only on the window's thread, so the result is queued to it. Qt
          // discards the call if this object is gone by then.
          QMetaObject::invokeMethod(this, [this, ticket, found = std::move(found)]() mutable {
            showFound(ticket, std::move(found));
          }, Qt::QueuedConnection);
        });
        return;
      }
    }
  }
  FView->setHtml(panelHtml(false));
  // Sent here when there is nothing to look up, and by showFound when a lookup ends; a refresh
  // overtaken by a newer one sends nothing.
  emit suggestionsShown();
}

void TMemoryAssist::showFound(quint64 ATicket, std::vector<TMemorySuggestion> AList) {
  // The translator has moved to another cell since: its own lookup follows.
  if (ATicket != FTicket) return;
  FList = std::move(AList);
  FView->setHtml(panelHtml(false));
  emit suggestionsShown();
}

// Builds the page from FLanguage, FSource, FChangedFrom and FList, which must be set before.
// ALookingUp tells a search still running from one that found nothing, as FList is empty in both
// cases.
QString TMemoryAssist::panelHtml(bool ALookingUp) const {
  if (FLanguage.isEmpty() || FLanguage == ReferenceLanguage())
    return QStringLiteral("<p><i>Move to a translation to see its suggestions.</i></p>");
  if (FSource.isEmpty()) return QStringLiteral("<p><i>This item has no English text.</i></p>");
  QString html = QStringLiteral("<p><b>%1</b>: %2</p>").arg(FLanguage.toHtmlEscaped(), MarkRanges(FSource, {}));
  if (!FChangedFrom.isEmpty())
    html += QStringLiteral("<div style=\"background-color:#fff4d6\">%1</div>").arg(ChangedEnglishText(FChangedFrom, FSource));
  if (ALookingUp) return html + QStringLiteral("<p><i>Looking up suggestions\u2026</i></p>");
  if (FList.empty()) return html + QStringLiteral("<p><i>No suggestions.</i></p>");
  html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">");
  for (std::size_t i = 0; i < FList.size(); ++i) {
    const TMemorySuggestion& s = FList[i];
    // The words of the suggestion's English that the current English does not have.
    const TWordDiff diff = DiffWords(s.Source, FSource);
    // The number, colour and score are filled in first and the three texts together in one last
    // call. Chained singly, a translation containing "%5" would have the next text put into it.
    html += QStringLiteral("<tr><td valign=\"top\"><b>Ctrl+%1</b></td><td valign=\"top\" style=\"color:%2\">%3</td>"
                           "<td><b>%4</b><br><small>%5<br><span style=\"color:#707070\">%6</span></small></td></tr>")
                .arg(i + 1)
                .arg(s.Score == 100 ? QStringLiteral("#207020") : QStringLiteral("#a06000"))
                .arg(s.Score)
                .arg(MarkRanges(s.Translation, {}), MarkRanges(s.Source, diff.Removed), originText(s).toHtmlEscaped());
  }
  return html + QStringLiteral("</table>");
}

// AIndex counts from 0. A false result means no suggestion was put in, though the open editor may
// have been committed already.
bool TMemoryAssist::UseSuggestion(int AIndex) {
  TTabLanguage* tab = FForm->GetTab();
  if (!tab || tab->ReadOnly() || AIndex < 0 || AIndex >= int(FList.size())) return false;
  TLngGridView* view = tab->GridView();
  // Text still being typed is stored first, so the editor cannot write it over the suggestion
  // later. The refresh this may cause is deferred, so FList is still there to use.
  view->CommitEditor();
  TStringGridLng& grid = tab->Grid();
  const QString language = grid.ColumnToLanguage(grid.Col());
  TLangItem* item = grid.RowItem(grid.Row());
  if (!item || language.isEmpty() || language == ReferenceLanguage() || !grid.CanEditCurrent() ||
      language != FList[std::size_t(AIndex)].Language)
    return false;
  const TMemorySuggestion s = FList[std::size_t(AIndex)];
  const int row = grid.Row();
  {
    TGridUndoRecorder undo(*view, skCell, QStringLiteral("Use suggestion"));
    // Items count from 0 and grid rows from 1: row 5 is item 4.
    undo.BeginItems(row - 1, 1);
    item->SetCaption(language, s.Translation);
    // Below 100 the English is not the same, so a suggestion of 99 is left for the translator to
    // confirm.
    if (s.Score < 100) item->SetCaptionConfirmed(language, false);
    grid.ReloadRow(row);
    grid.SetModified(true);
    undo.Finish();
  }
  view->Refresh();
  scheduleRefresh();
  return true;
}

void TMemoryAssist::fileWritten(TTabLanguage* ATab) {
  TLanguage* language = ATab->Grid().Language();
  // Store must come first in this test, as it is what creates FFills.
  if (!Store() || !FFills || !language) return;
  // The pairs are gathered on the window's thread, which owns the language; the job gets a
  // finished list and does not touch the tab.
  std::vector<TMemoryPair> pairs =
      ConfirmedPairs(*language, MemoryUnitName(*language, ATab->FileName()), QDateTime::currentSecsSinceEpoch());
  // Stored on the filling thread; the window waits for it when it closes.
  FFills->Run([this, given = FGiven, tab = static_cast<const void*>(ATab), pairs = std::move(pairs)](TMemoryStore* AStore) {
    // Only what this tab has not given the memory yet: saving a big file again
    // costs little, and a pair counts once per file while it stays as it is.
    QSet<size_t>& before = (*given)[tab];
    std::vector<TMemoryPair> fresh;
    QSet<size_t> now;
    now.reserve(qsizetype(pairs.size()));
    for (const TMemoryPair& p : pairs) {
      // The time given to ConfirmedPairs is left out of the key; with it, unchanged pairs would
      // look new at each save. If one translation out of 100 was changed, 99 keys are found in
      // before and one pair is sent.
      const size_t key = qHashMulti(0, p.Unit, p.Item, p.Language, p.Source, p.Translation);
      now.insert(key);
      if (!before.contains(key)) fresh.push_back(p);
    }
    if (fresh.empty() || (AStore && AStore->Add(fresh))) {
      // Replaced, not added to: a pair that has left the file is forgotten and counts as new if it
      // returns.
      before = std::move(now);
      return;
    }
    // Refused: the next save offers the pairs again.
    const QString error = AStore ? AStore->Error() : QStringLiteral("the memory could not be opened");
    // The text is taken from the store on this thread, and only the string travels to the status
    // bar.
    QMetaObject::invokeMethod(this, [this, error]() { showStatus(QStringLiteral("Translation memory: %1").arg(error)); },
                              Qt::QueuedConnection);
  });
}

void TMemoryAssist::ActToolsPretranslateExecute() {
  TTabLanguage* tab = FForm->GetTab();
  if (!tab || tab->ReadOnly()) return;
  TStringGridLng& grid = tab->Grid();
  QString language = grid.ColumnToLanguage(grid.Col());
  if (!FForm->SelectFileLanguage(QStringLiteral("Pre-translate the empty and untranslated texts of:"), QString(),
                                 language, grid.Language()))
    return;
  if (language == ReferenceLanguage()) {
    MessageDialog(QStringLiteral("The English texts are the source of the translations."), mtInformation, btn(mbOK));
    return;
  }
  QString minimum = QStringLiteral("100");
  if (!InputTextDialog(QStringLiteral("Pre-translate"),
                       QStringLiteral("Lowest score of a suggestion (100: the same English text):"), minimum, 3))
    return;
  bool ok = false;
  // Spaces around the number are accepted, but "80%" is not a number and fails, as do 0 and 101.
  const int score = minimum.trimmed().toInt(&ok);
  if (!ok || score < 1 || score > 100) {
    MessageDialog(QStringLiteral("The score must be a number from 1 to 100."), mtError, btn(mbOK));
    return;
  }
  TMemoryStore* store = Store();
  if (!store) {
    // Not empty here: openStore sets the message whenever it ends without a store.
    MessageDialog(FStoreMessage, mtError, btn(mbOK));
    return;
  }
  // A text still in the editor must be in the item before the plan is made, or its caption could
  // be taken for an empty one.
  tab->GridView()->CommitEditor();
  const std::vector<TPretranslation> plan = PlanPretranslation(*grid.Language(), *store, language, score);
  if (!plan.empty()) {
    // The range is searched for, so the plan may come in another order. Indexes 4, 9 and 6 give
    // first 4 and last 9: six items for the undo step, and grid rows 5 to 10 to reload.
    int first = plan.front().Index, last = first;
    for (const TPretranslation& p : plan) first = std::min(first, p.Index), last = std::max(last, p.Index);
    TGridUndoRecorder undo(*tab->GridView(), skItems, QStringLiteral("Pre-translate"));
    undo.BeginItems(first, last - first + 1);
    ApplyPretranslation(*grid.Language(), plan);
    grid.ReloadRows(first + 1, last + 1);
    grid.SetModified(true);
    undo.Finish();
    tab->GridView()->Refresh();
  }
  // Also shown for an empty plan, with 0 captions; the file is then not marked as modified and
  // gets no undo step.
  MessageDialog(QStringLiteral("%1 captions pre-translated, left unconfirmed for review.").arg(plan.size()),
                mtInformation, btn(mbOK));
  scheduleRefresh();
}

void TMemoryAssist::ActToolsMemoryExecute() {
  // Starts from the stored setting, even if this run uses a location from the command line.
  QString location = ReadAppStringDef(QString(), locationKey(), QString());
  if (!InputTextDialog(QStringLiteral("Translation memory"),
                       QStringLiteral("Memory file, or postgresql://user@host/database for a team's server "
                                      "(empty: %1):")
                           .arg(DefaultMemoryLocation()),
                       location))
    return;
  location = location.trimmed();
  if (isServer(location) && location.contains(QLatin1Char('@')) &&
      location.section(QLatin1Char('@'), 0, 0).section(QStringLiteral("//"), 1).contains(QLatin1Char(':'))) {
    // The settings are a plain file: the password belongs in ~/.pgpass.
    MessageDialog(QStringLiteral("Please leave the password out of the address; the server takes it from ~/.pgpass."),
                  mtWarning, btn(mbOK));
    return;
  }
  WriteAppString(QString(), locationKey(), location);
  FLocationChosen = true;
  // The pairs given to the old memory reach it first.
  FFills.reset();
  FLookups.reset();
  FStore.reset();
  // The new memory gets every pair at the next save.
  FGiven = std::make_shared<QHash<const void*, QSet<size_t>>>();
  FOpenTried = false;
  // openStore writes the message only on failure but shows whatever is there, so an old one would
  // appear after a successful change.
  FStoreMessage.clear();
  // Opened now, so that a wrong location is reported right after the dialog.
  Store();
  scheduleRefresh();
}
