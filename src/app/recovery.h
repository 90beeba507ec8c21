#pragma once
// Keeping unsaved work safe from a crash: while a tab has unsaved changes, its
// file's content (items and header, with the text typed into an open cell
// editor) goes to its recovery file after the translator has not touched key or
// mouse for a while, and before a test run or zipping. Saving, reloading or
// closing the tab without saving removes it. When a file with a recovery file
// opens, the translator chooses: restore the changes into the tab, discard
// them, or keep them for later. When the file on disk is no longer the version
// the changes were made on, the question says so, and a restored tab's Save
// asks before it writes over that file.

#include <QHash>
#include <QObject>
#include <QString>

#include "support/recoverystore.h"

class QTimer;
class TMainForm;
class TTabLanguage;

class TRecoveryKeeper : public QObject {
  Q_OBJECT
public:
  explicit TRecoveryKeeper(TMainForm* AForm);
  ~TRecoveryKeeper() override;

  // The idle time before a write: 30 s. Test hook: KORVEX_RECOVERY_IDLE_MS
  // (milliseconds, at least 100) shortens it for tests that run the editor as a
  // process.
  static int IdleInterval();
  // The timer that runs out after the idle time; every key or mouse input restarts it.
  QTimer* IdleTimer() const { return FIdle; }

  // ATab's changes are followed from now on.
  void Watch(TTabLanguage* ATab);
  // Writes the recovery file of every tab whose content changed since its last
  // write; a tab without unsaved changes loses a recovery file written before.
  void WriteChanged();
  // ATab's unsaved changes are gone (saved, reloaded, discarded): its recovery file goes.
  void Drop(TTabLanguage* ATab);
  // Every tab's (the window closes with every change saved or discarded).
  void DropAll();
  // ATab's file was just opened: when it has a recovery file, asks whether to
  // restore, discard or keep its changes. An unreadable one is reported and kept.
  void OfferRestore(TTabLanguage* ATab);

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  struct TTabState {
    bool Dirty = false;  // changed since the last write
    QString Written;     // the original whose recovery file this tab wrote
    QString EditorText;  // the open editor's text at the last write
    QByteArray BaseOf;   // the tab's hash of the file its content was made on ...
    QByteArray BaseHash;  // ... and that file's lasting hash, taken once
  };
  // The file ATab's content was made on, as the recovery record keeps it.
  TRecoveryBase baseOf(TTabLanguage* ATab);
  bool writeTab(TTabLanguage* ATab, const QString& APending, QString& AReason);
  void changed(TTabLanguage* ATab);
  void reportFailure(TTabLanguage* ATab, const QString& AReason);

  TMainForm* FForm;
  QTimer* FIdle;
  QHash<TTabLanguage*, TTabState> FTabs;
  bool FFailureShown = false;
};
