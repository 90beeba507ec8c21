#pragma once
// The review of returned language files before their captions go into the
// open files: one page per file that has something to import, each a grid of
// the items whose caption is new or differs ("Original" the open file's
// caption, "ToImport" the returned one). Accepting a page writes its
// "ToImport" captions, as they stand after the user's edits and deletions,
// into the open file; accepting the last page closes the dialog with OK.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TImportSession;
class TLngGridView;
class TStringGridLng;

class TFmImportLng : public QDialog {
  Q_OBJECT
public:
  // Called after a page was written into ATarget (also when an item name the
  // target refused stopped the writing half-way): the caller brings its view
  // of ATarget up to date.
  using TAccepted = std::function<void(TStringGridLng& ATarget)>;

  // The target grids stay the caller's and must outlive the dialog.
  TFmImportLng(const QString& ALang, const std::vector<TStringGridLng*>& AGrdLst, QWidget* AParent = nullptr);
  ~TFmImportLng() override;

  // Builds a page for each file of FileList with something to import into its
  // open file among GrdLst, says what the translator must know about the files
  // that gave none (SkippedReport), and shows the dialog modally when a page
  // exists. True when it closed with OK (every page accepted); pages accepted
  // before a Cancel stay written, the result is then false.
  static bool ExecuteImportLst(const std::vector<TStringGridLng*>& GrdLst, const QStringList& FileList,
                               const QString& Lang, const TAccepted& OnAccepted = {}, QWidget* AParent = nullptr);

  // Adds the pages of AFileList in list order; returns the number added.
  int AddReviewPages(const QStringList& AFileList);
  // One line per file that gave no page and that the translator must hear of,
  // empty when there is none. A file that could not be read, or whose open
  // file is read-only, is always named; a file without an open file or
  // without the language only when no page resulted at all. A file with
  // nothing new is never named.
  QString SkippedReport() const;
  void SetOnAccepted(const TAccepted& AOnAccepted) { FOnAccepted = AOnAccepted; }

  TImportSession& Session() const { return *FSession; }
  int PageCount() const;
  // The grid "Grid" of page Index (-1: the active page); nullptr without such a page.
  TLngGridView* PageGrid(int Index) const;
  QTabWidget* PageControl() const { return FPageControl; }
  QLabel* LbImportDesc() const { return FLbImportDesc; }
  QCheckBox* ChkEval() const { return FChkEval; }
  QPushButton* BtnAdjust() const { return FBtnAdjust; }
  QPushButton* BtnOK() const { return FBtnOK; }
  QPushButton* BtnCancel() const { return FBtnCancel; }
  QMenu* PopMnuGrid() const { return FPopMnuGrid; }
  QAction* MitDelete() const { return FMitDelete; }

  // "Accept file": the active page goes into its open file and is removed.
  void BtnOKClick();
  // "Evaluate references" for every page's grid.
  void ChkEvalClick();
  // Every page's grid: the item column fitted, the language columns equal.
  void BtnAdjustClick();
  // The grid's menu, opened at APos (viewport coordinates of AGrid) only
  // when that is the current cell of the active page's grid.
  void PopMnuGridPopup(TLngGridView* AGrid, const QPoint& APos);
  // "Delete Item": the selected lines of the active page are not imported.
  void MitDeleteClick();

private:
  // Puts a grid view over the session's page Index at tab position Index.
  void insertPageView(int Index);
  void AcceptPage();

  std::unique_ptr<TImportSession> FSession;
  TAccepted FOnAccepted;
  QLabel* FLbImportDesc = nullptr;
  QTabWidget* FPageControl = nullptr;
  QCheckBox* FChkEval = nullptr;
  QPushButton* FBtnAdjust = nullptr;
  QPushButton* FBtnOK = nullptr;
  QPushButton* FBtnCancel = nullptr;
  QMenu* FPopMnuGrid = nullptr;
  QAction* FMitDelete = nullptr;
};
