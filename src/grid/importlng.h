#pragma once
// The import of one language from returned translation files: each file is
// compared with the open file of the same unit, the items whose caption in
// that language is new or differs are listed on a review page, and accepting
// a page writes them into the open file. GUI-free: the import dialog shows
// the pages, korvex-lng accepts them all.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "grid/stringgridlng.h"

// Why a file to import gave no page.
enum TImportSkip : std::uint8_t {
  isNone,              // a page was added
  isError,             // the file could not be read (or compared); Message names the file and the reason
  isNoTarget,          // no target has the file's name as its unit identifier
  isTargetReadOnly,    // the target was read only in part: it must never be saved, so it takes nothing
  isSourceNoLanguage,  // the file lacks the language to import
  isTargetNoLanguage,  // the target lacks the language to import
  isNothingToImport    // every caption equals the target's (text and counter)
};

struct TImportSkipInfo {
  QString FileName;  // as given
  TImportSkip Reason = isNone;
  QString Message;  // "FILE: reason", one line
};

// What an import with every page accepted did.
struct TImportResult {
  std::vector<int> Imported;  // captions written per target, in target order
  // Sources that gave no page (isNothingToImport included: not a fault) or
  // whose accept stopped (isError, e.g. "Invalid ID!"), in that order.
  std::vector<TImportSkipInfo> Skipped;
  QStringList Warnings;  // sources read only in part
};

// The review files of one import, one page per file, and the accept rule.
// The target grids belong to the caller and must outlive the session; the
// page grids and their review files belong to the session.
class TImportSession {
public:
  // Languages of a review file, in column order.
  static const QString& MainColumn();      // "ENU": the target's source text
  static const QString& OriginalColumn();  // "Original": the target's caption
  static const QString& ToImportColumn();  // "ToImport": the imported caption

  TImportSession(const QString& ALang, std::vector<TStringGridLng*> AGrdLst);
  ~TImportSession();
  TImportSession(const TImportSession&) = delete;
  TImportSession& operator=(const TImportSession&) = delete;

  const QString& Lang() const { return FLang; }
  const std::vector<TStringGridLng*>& GrdLst() const { return FGrdLst; }

  // The first grid whose unit identifier equals Name without folder and
  // extension (ignoring case); nullptr when none.
  TStringGridLng* FindTargetGrid(const QString& Name) const;

  // Adds the review page of FileName when it has something to import; false
  // otherwise, with the reason appended to Skipped(). Never throws: reading
  // errors are reported there ("FILE: reason"), not passed on.
  bool AddReviewPage(const QString& FileName);
  // AddReviewPage for every file in list order; returns the number of pages added.
  int AddReviewPages(const QStringList& FileList);
  // The same for a source already in memory (a file of another format read
  // into the form of a language file): its target is the grid whose unit
  // identifier equals ASource's whole (ignoring case). AFileName names it in
  // messages and on the page.
  bool AddReviewSource(const QString& AFileName, std::unique_ptr<TLanguage> ASource);
  // The first grid whose unit identifier equals AUnit whole (ignoring case).
  TStringGridLng* FindTargetUnit(const QString& AUnit) const;
  // Records a file that gives no page for a reason found outside the session.
  void Skip(const QString& AFileName, TImportSkip AReason, const QString& AMessage) { skip(AFileName, AReason, AMessage); }
  // Files that gave no page, in the order they were tried.
  const std::vector<TImportSkipInfo>& Skipped() const { return FSkipped; }
  // Files read only in part (a reading error after some items): "FILE: reading stopped early: reason".
  const QStringList& Warnings() const { return FWarnings; }

  int PageCount() const { return int(FPages.size()); }
  // The review grid of page Index (-1: the active page); nullptr outside the pages.
  TStringGridLng* PageGrid(int Index) const;
  // The open file that accepting page Index writes into; nullptr when it is gone.
  TStringGridLng* PageTarget(int Index) const;
  // The imported file's unit identifier.
  QString PageCaption(int Index) const;
  // The file the page was built from, as given.
  QString PageFileName(int Index) const;
  int ActivePage() const { return FActivePage; }
  void SetActivePage(int Index);

  // Reference evaluation of every page's grid, present and future.
  bool EvaluateRef() const { return FEvaluateRef; }
  void SetEvaluateRef(bool AValue);

  // Writes the "ToImport" captions of page Index (-1: the active page) into
  // its target, appending items the target lacks, marks the target modified,
  // rebuilds it and removes the page. Returns the number of captions written;
  // -1 (page kept) when there is no such page or its target is gone. An item
  // name the target refuses throws ("Invalid ID!"): the captions written
  // before stay, the target is marked modified and rebuilt, the page stays.
  int AcceptPage(int Index = -1);
  // Accepts the pages from the first on; returns the captions written in all.
  // A page that cannot be accepted stays; an exception stops the loop.
  int AcceptAll();

private:
  struct TPage {
    QString FCaption;
    QString FFileName;
    std::unique_ptr<TStringGridLng> FGrid;
  };

  void skip(const QString& AFileName, TImportSkip AReason, const QString& AMessage);
  std::unique_ptr<TLanguage> loadSource(const QString& AFileName);
  std::unique_ptr<TLanguage> buildReview(TLanguage& ASource, TLanguage& ATarget);
  bool targetReadable(const QString& AFileName, TStringGridLng* ATarget);
  bool addPage(const QString& AFileName, TStringGridLng* ATarget, std::unique_ptr<TLanguage> ASource);
  int pageIndex(int Index) const;
  TStringGridLng* targetOf(const TLanguage& AReview) const;
  bool acceptPage(int Index, int& AWritten);

  friend void AcceptEveryPage(TImportSession&, const std::vector<TStringGridLng*>&, TImportResult&);

  QString FLang;
  std::vector<TStringGridLng*> FGrdLst;
  std::vector<TPage> FPages;
  std::vector<TImportSkipInfo> FSkipped;
  QStringList FWarnings;
  int FActivePage = -1;
  bool FEvaluateRef = false;
};

// The command-line import: every source goes to its target (see
// FindTargetGrid), every page is accepted. Targets are changed in memory and
// marked modified where something was written; saving is the caller's.
TImportResult ImportLanguageFiles(const std::vector<TStringGridLng*>& ATargets, const QStringList& ASources,
                                  const QString& ALang);
// Accepts every page of ASession and adds what it wrote, the skipped files
// and the warnings to AResult (whose Imported follows ATargets' order).
void AcceptEveryPage(TImportSession& ASession, const std::vector<TStringGridLng*>& ATargets, TImportResult& AResult);
