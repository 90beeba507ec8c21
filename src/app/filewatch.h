#pragma once
// Files of open tabs changed by someone else: what the editor last read or
// wrote of each file, and the watch over the files of a main window that
// reloads a tab whose file changed, or asks when the tab has unsaved changes.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;
class TMainForm;
class TTabLanguage;

// A file as the editor last knew it: its size, times and a hash of its bytes
// (comparable within one run of the program).
struct TDiskState {
  bool Exists = false;
  qint64 Size = -1;
  QDateTime Modified;  // the time of the last write
  QDateTime Changed;   // the time of the last change of the entry (rename, touch, write)
  QByteArray Hash;     // empty when the file could not be read

  // The state of AFileName now. The bytes are hashed unless AKnown has the same
  // size and times (a file nobody wrote to since), whose hash is taken over.
  static TDiskState Read(const QString& AFileName, const TDiskState* AKnown = nullptr);
  // The same bytes (a touched file has them still), or both missing.
  bool SameContent(const TDiskState& AOther) const;
};

// What a look at a tab's file found.
enum TWatchOutcome : int {
  woUnchanged,   // the bytes are the ones the tab knows (its own save, a touch)
  woReloaded,    // changed, and the tab without unsaved changes was reloaded
  woKept,        // changed under unsaved changes, and the translator kept them
  woSeen,        // changed as the translator already decided to keep it
  woDeferred,    // a question or reload waits until the window is free again
  woAbsent,      // gone for the moment (replaced by rename?): looked at again shortly
  woDeleted,     // gone from the disk
  woUnreadable,  // changed, but the new file could not be read
};

class TFileWatch : public QObject {
  Q_OBJECT
public:
  explicit TFileWatch(TMainForm* AForm);

  // Watches ATab's file from now on; the watch follows Save As and ends with the tab.
  void AddTab(TTabLanguage* ATab);
  // The files watched, for the tests.
  QStringList WatchedFiles() const;

signals:
  // A changed file AFileName was looked at, with a TWatchOutcome.
  void fileChecked(const QString& AFileName, int AOutcome);

protected:
  // The window active again: the questions that waited are asked.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  struct TEntry {
    TTabLanguage* Tab = nullptr;
    QString Path;
    TDiskState Seen;            // the file at the last look
    bool Pending = false;       // a change signal came and was not looked at yet
    int Absent = 0;             // looks that found no file, in a row
    bool DeletionShown = false;
    TDiskState Kept;            // the change the translator chose not to load
  };
  void fileSignal(const QString& APath);
  void directorySignal(const QString& ADir);
  void schedule(int AMsec);
  void processPending();
  TWatchOutcome look(TTabLanguage* ATab, TEntry& AEntry);
  TWatchOutcome changedUnderEdits(TTabLanguage* ATab, TEntry& AEntry, const TDiskState& ANow);
  TWatchOutcome reload(TTabLanguage* ATab);
  void fileWritten(TTabLanguage* ATab);
  void removeTab(QObject* ATab);
  // Binds the watch to the file now at APath (a replaced file is a new one).
  void rewatch(const QString& APath);
  void syncDirectories();
  // A question of the editor is open: nothing changes under it. AAsking: a
  // question of the watch waits for the window to be active as well.
  bool blocked(bool AAsking) const;
  void showStatus(const QString& AText);

  TMainForm* FForm;
  QFileSystemWatcher* FWatcher;
  QTimer* FTimer;
  QHash<QObject*, TEntry> FEntries;  // by tab
  bool FProcessing = false;
};
