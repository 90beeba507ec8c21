#pragma once
// The translation memory in the editor: the memory itself (opened at first
// use; a shared server that cannot be reached gives way to the local memory,
// a damaged one to none, each said once in the status bar), the suggestions
// panel for the current cell, Ctrl+1 ... Ctrl+9, filling the memory when a
// file is saved, "Pre-translate..." and what changed in the English of an
// unconfirmed translation. The main window creates it and hands it its tabs.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

#include "memory/memoryfill.h"
#include "memory/memorystore.h"
#include "memory/opentexts.h"

class QAction;
class QDockWidget;
class QTextBrowser;
class TMainForm;
class TMemoryThread;
class TLanguage;
class TStringGridLng;
class TTabLanguage;

class TMemoryAssist : public QObject {
  Q_OBJECT
public:
  // The width of a window below which the suggestions panel is not shown
  // unless the translator asked for it: the grid needs the room.
  static constexpr int RoomForSuggestions = 900;

  explicit TMemoryAssist(TMainForm* AForm);
  ~TMemoryAssist() override;

  // A new tab: its cell moves refresh the panel, its saves fill the memory.
  void WatchTab(TTabLanguage* ATab);
  // The memory, opened at the first call; nullptr when none could be opened.
  TMemoryStore* Store();
  // What the status bar said about the memory (empty when all went well).
  const QString& StoreMessage() const { return FStoreMessage; }

  QDockWidget* Dock() const { return FDock; }
  QTextBrowser* PanelView() const { return FView; }
  // The suggestions shown for the current cell, best first (at most 9).
  const std::vector<TMemorySuggestion>& Suggestions() const { return FList; }
  // Looks the current cell up again: shows at once what it is and that the
  // suggestions are being looked up; the suggestions follow from another
  // thread (suggestionsShown), unless the translator has moved on by then.
  void RefreshNow();
  // Returns when the lookups asked so far are done (their results may still
  // wait to be shown).
  void FinishLookups();
  // Returns when the memory holds what the saves so far gave it.
  void FinishFilling();
  // Puts suggestion AIndex (0-based) into the current cell as one undo step:
  // confirmed when it is an exact match, unconfirmed otherwise. False when
  // there is no such suggestion or the cell cannot be edited.
  bool UseSuggestion(int AIndex);
  // The English the translation in (ACol, ARow) was confirmed against, when it
  // is unconfirmed now and that English differs from the current one.
  QString ConfirmedEnglish(TTabLanguage& ATab, int ACol, int ARow);
  // Rich text: the old and the new English with the changed words marked.
  static QString ChangedEnglishText(const QString& AOld, const QString& ANew);

  void ActToolsPretranslateExecute();
  void ActToolsMemoryExecute();

  QAction* ActToolsPretranslate = nullptr;
  QAction* ActToolsMemory = nullptr;

signals:
  // The panel shows the suggestions of a new cell.
  void suggestionsShown();

private:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void openStore();
  void scheduleRefresh();
  void fileWritten(TTabLanguage* ATab);
  void showStatus(const QString& AText);
  QString panelHtml(bool ALookingUp) const;
  void showFound(quint64 ATicket, std::vector<TMemorySuggestion> AList);
  TOpenTextsList openTexts(const QString& ALanguage);

  TMainForm* FForm;
  std::unique_ptr<TMemoryStore> FStore;
  bool FOpenTried = false;
  bool FLocationChosen = false;  // a memory chosen in the dialog during this run
  bool FPanelChosen = false;     // the translator showed or hid the panel (kept in the settings)
  bool FHiddenForRoom = false;   // hidden because the window was too narrow
  QString FStoreMessage;
  QDockWidget* FDock = nullptr;
  QTextBrowser* FView = nullptr;
  std::vector<TMemorySuggestion> FList;
  bool FRefreshPending = false;
  // The cell the panel shows: its English, language and the English its
  // translation was confirmed against when that differs.
  QString FSource, FLanguage, FChangedFrom;
  quint64 FTicket = 0;  // the lookup the panel waits for
  std::shared_ptr<std::atomic<quint64>> FLatest;  // the same, for the lookup thread to skip lookups left behind
  // Each tab's copies of its confirmed translations, per language; after an
  // edit a copy is brought up to date at its next use (only what changed is taken again).
  struct TTabTexts {
    const TLanguage* Language = nullptr;
    QHash<QString, std::shared_ptr<const TOpenTexts>> Copies;
    QSet<QString> Current;  // the languages whose copies no edit made old
  };
  QHash<const TTabLanguage*, TTabTexts> FTexts;
  std::shared_ptr<TOpenTextsMatcher> FMatcher;  // used on the lookup thread only
  std::unique_ptr<TMemoryThread> FLookups;  // lookups, on a thread and connection of their own
  std::unique_ptr<TMemoryThread> FFills;    // filling the memory on save, likewise
  // The pairs each tab gave the memory at its last save; used on the filling thread only.
  std::shared_ptr<QHash<const void*, QSet<size_t>>> FGiven;
};
