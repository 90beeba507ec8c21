#pragma once
// One open language file as a tab of the main window: the header panel (title,
// contents description, item locator, the rows shown) above the grid widget,
// and the texts it puts into the main window's status bar.

#include <QString>
#include <QWidget>
#include <memory>

#include "app/filewatch.h"
#include "grid/view/rowfilter.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class TLanguage;
class TLngGridView;
class TMainForm;
class TStringGridLng;

class TTabLanguage : public QWidget {
  Q_OBJECT
public:
  TTabLanguage(TMainForm* AMainForm, QWidget* AParent = nullptr);

  // Loads AFileName (an empty name reloads the current file). The short name
  // is set in every case; false when the file is missing, unreadable or holds
  // no language. A file whose reading stopped early (e.g. a language twice in
  // one item) loads what was read and makes the tab read-only, with a message
  // that names the file and the reason.
  bool LoadFromFile(const QString& AFileName);
  // Saves under AFileName (empty: the current name). On failure a message names
  // the file and the reason, the tab stays modified and the old file is intact.
  // A read-only tab is never saved: that would drop the items not read.
  bool SaveToFile(const QString& AFileName = QString());
  // Saves the items only, as the test run asks: a changed title or contents
  // text stays unsaved. Asks first, as SaveToFile does, when the file changed
  // on disk, and knows the written file as its own afterwards.
  bool SaveItems();
  // ---- the file on disk (app/filewatch.cpp)
  // What was last loaded from or saved to the file.
  const TDiskState& DiskState() const { return FDisk; }
  void SetDiskState(const TDiskState& AState) { FDisk = AState; }
  // Loads the file again after someone else changed it. The tab stays as it
  // is when the new file cannot be read (AError says why); the undo steps go.
  bool ReloadFromDisk(QString& AError);
  // The file is gone from the disk (or back with the bytes of the tab).
  void SetDeletedOnDisk(bool AValue);

  // The file was read only in part: nothing in the tab can be changed or saved.
  bool ReadOnly() const { return FReadOnly; }
  // The grid's modified flag or a changed title or contents text, or the
  // file was deleted on disk (the tab holds what is no longer saved anywhere).
  // Text typed into an open cell editor counts only once committed: whoever
  // asks before a question or a command over the file asks ModifiedAfterCommit.
  bool Modified() const;
  // Writes the text typed into an open cell editor into its cell, as Enter
  // does, then answers Modified(). Every question about unsaved changes (quit,
  // close, reload, zip, test run) asks this, so that typing is never lost.
  bool ModifiedAfterCommit();
  // The text of the open cell editor when it differs from its cell's (typed,
  // not committed yet); a null string otherwise.
  QString PendingEditorText() const;
  // Modified(), or typed text pending in the cell editor: Save is offered.
  bool HasUnsavedWork() const { return Modified() || !PendingEditorText().isNull(); }
  bool HeaderModified() const { return FHeaderModified; }
  QString FileName() const;
  const QString& FileShort() const { return FFileShort; }

  TLngGridView* GridView() const { return FLngGrid; }
  TStringGridLng& Grid() const;
  QLabel* TitleLabel() const { return FLbTitle; }
  QPlainTextEdit* ContentsMemo() const { return FMoContents; }
  QComboBox* Locator() const { return FCobLocate; }
  QComboBox* RowFilterBox() const { return FCobShow; }
  QLabel* LocateLabel() const { return FLbLocate; }
  QLabel* RowFilterLabel() const { return FLbShow; }
  QWidget* HeaderPanel() const { return FPnTop; }
  // The header is compact while the tab is short: the contents text takes one
  // line, with a scroll bar only when it needs more, so that the grid keeps
  // its rows. The translator can still drag the header taller.
  bool CompactHeader() const { return FCompactHeader; }

  // The rows the grid shows: every item, the items with an unconfirmed or
  // empty translation in a shown language, or the rows with a finding of the
  // last check (the messages panel's list). Sets the box as well.
  void SetRowFilter(TRowFilterKind AKind);
  TRowFilterKind RowFilter() const { return FRowFilter; }
  // The checks ran again: the findings filter shows their rows now.
  void FindingsChanged();

  // When the tab is shown: the status texts and the current cell's language.
  void DoShow();
  void HeaderToControls();
  void ControlsToHeader();
  // Caption with " *" when modified, favourites, status panels 0, 1 and 3.
  void UpdateState();
  // Before the grid moves from (ACol, ARow): panel 2 names the language of the
  // new column, and a message for the cell being left goes when it now passes.
  void GridSelectCell(int ACol, int ARow, int ANewCol);
  void LocateItemClick();
  // Sets the title text as "Edit title..." does and marks the header modified.
  void SetTitle(const QString& ATitle);
  // Shows ALanguage (the content of unsaved changes kept for recovery) in place
  // of the loaded content; the file name stays, and the tab is modified until saved.
  void RestoreContent(std::unique_ptr<TLanguage> ALanguage);

signals:
  // The title or the contents text was changed by the translator.
  void headerEdited();

signals:
  // The tab's file was written by a save (under its name, or a new one).
  void fileWritten();

protected:
  void changeEvent(QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  // The item locator's list is brought up to date when it is next used.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  // SaveToFile, with the title and contents (AHeader) or without them.
  bool save(const QString& AFileName, bool AHeader);
  // The controls follow a newly loaded file.
  void afterLoad();
  // Before saving over ATarget: when it is the tab's file and changed on disk
  // since it was loaded or saved, asks whether to save over it.
  bool confirmSaveOverDisk(const QString& ATarget);
  void updateTitleColor();
  // The locator and the row filter side by side, or below each other when the
  // header is too narrow for both.
  void arrangeLocateRow();
  // The header compact or at its full height, as the tab's height asks.
  void fitHeader();
  void fitTitleWidth();
  void fillLocator();
  void setReadOnly(const QString& AReason);
  void contentsChanged();
  // The text in the cell editor changed: Save follows it.
  void editorTextChanged();
  // Panel 2: the language of column ACol and its unconfirmed captions.
  void showLanguagePanel(int ACol);

  TMainForm* FMainForm;
  TLngGridView* FLngGrid = nullptr;
  bool FHeaderModified = false;
  bool FLoading = false;
  bool FReadOnly = false;
  bool FLocatorStale = false;  // items changed since the locator's list was built
  QString FFileShort;
  QWidget* FPnTop = nullptr;
  QLabel* FLbTitle = nullptr;
  QLabel* FLbLocate = nullptr;
  QComboBox* FCobLocate = nullptr;
  QLabel* FLbShow = nullptr;
  QComboBox* FCobShow = nullptr;
  QBoxLayout* FLocateRow = nullptr;
  QBoxLayout* FTitleRow = nullptr;  // the title and the contents text
  QSplitter* FSplit = nullptr;
  bool FCompactHeader = false;
  bool FHeaderFitted = false;
  TRowFilterKind FRowFilter = rfAll;
  QPlainTextEdit* FMoContents = nullptr;
  TDiskState FDisk;
  bool FDeletedOnDisk = false;
};
