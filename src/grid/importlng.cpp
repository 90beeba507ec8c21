/*
 * Carries captions of one language from source files into open target grids in two stages. Adding
 * a page finds the target by unit identifier, loads the source and builds a small review file of
 * the items that are new or differ; accepting a page copies its import column back into the target
 * and drops the page. Between the stages the review holds no pointer to its target, only the
 * target's unit identifier, which is looked up again on accept. Sources that give no page leave an
 * entry in the skipped list instead.
 */
#include "grid/importlng.h"

#include "language/languagefiles.h"

#include <QFileInfo>
#include <algorithm>

#include "support/exceptions.h"

namespace {

// Reads that create no record: comparing must not change the target or the source.
const TCaptionRecord* recordOf(const TLangItem* AItem, const QString& ACode) { return AItem->Captions().Find(ACode); }

// A missing source record is copied as a default one, so whatever ADest held before is overwritten
// in either case.
void copyRecord(TCaptionRecord* ADest, const TCaptionRecord* ASource) {
  if (ASource)
    ADest->Assign(*ASource);
  else
    ADest->Assign(TCaptionRecord());
}

// Records are keyed by the exact code while the language list is searched
// without regard to case: take the code as this file spells it, so that an
// import of "deu" into a file holding "DEU" reads and writes the "DEU" records.
QString spelledIn(const TLanguage& ALanguage, const QString& ACode) {
  // A code the file does not list comes back unchanged, so the result can be used as a key without
  // a further check.
  const int i = ALanguage.LanguageToIndex(ACode);
  return i < 0 ? ACode : ALanguage.GetLanguage(i);
}

bool hasLanguage(const TLanguage& ALanguage, const QString& ACode) { return ALanguage.LanguageToIndex(ACode) >= 0; }

// The file name without folder (either separator) and without its last extension.
QString unitNameOf(const QString& AName) {
  // Without a separator both searches give -1, so the copy starts at 0 and keeps the whole name.
  // With "a/b\Main.deu.lng" the later separator is at 3 and "Main.deu.lng" remains.
  QString base = AName.mid(std::max(AName.lastIndexOf(QLatin1Char('/')), AName.lastIndexOf(QLatin1Char('\\'))) + 1);
  // Just the last dot counts: "Main.deu.lng" becomes "Main.deu", which can still match a unit
  // identifier that contains a dot.
  const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) base.truncate(dot);
  return base;
}

// Names the target in messages; a grid without a file name is shown by its unit identifier, so the
// quoted name is not left blank for that reason.
QString targetName(const TStringGridLng& AGrid) {
  return AGrid.FileName().isEmpty() ? AGrid.Language()->LngFileID() : AGrid.FileName();
}

}  // namespace

const QString& TImportSession::MainColumn() { return ReferenceLanguage(); }

const QString& TImportSession::OriginalColumn() {
  static const QString code = QStringLiteral("Original");
  return code;
}

const QString& TImportSession::ToImportColumn() {
  static const QString code = QStringLiteral("ToImport");
  return code;
}

TImportSession::TImportSession(const QString& ALang, std::vector<TStringGridLng*> AGrdLst)
    : FLang(ALang), FGrdLst(std::move(AGrdLst)) {}

TImportSession::~TImportSession() = default;

TStringGridLng* TImportSession::FindTargetGrid(const QString& Name) const {
  // The extension is cut from Name alone; the grids' identifiers are compared as they are. Null
  // grids and grids without a language are passed over.
  const QString unit = unitNameOf(Name);
  for (TStringGridLng* grid : FGrdLst)
    if (grid && grid->Language() && grid->Language()->LngFileID().compare(unit, Qt::CaseInsensitive) == 0) return grid;
  return nullptr;
}

void TImportSession::skip(const QString& AFileName, TImportSkip AReason, const QString& AMessage) {
  FSkipped.push_back({AFileName, AReason, QStringLiteral("%1: %2").arg(AFileName, AMessage)});
}

std::unique_ptr<TLanguage> TImportSession::loadSource(const QString& AFileName) {
  auto source = std::make_unique<TLanguageEx>();
  QString reason;
  // A failed load ends here with a skip entry, and the null result tells AddReviewPage to stop
  // without adding a second one.
  if (!LoadLanguageQuietly(*source, AFileName, reason)) {
    skip(AFileName, isError, reason);
    return nullptr;
  }
  // A source read in part is still used, since the items it did yield can be imported; it only
  // earns a warning. A target read in part is refused by targetReadable.
  if (!source->LoadError().isEmpty())
    FWarnings.append(QStringLiteral("%1: reading stopped early: %2").arg(AFileName, source->LoadError()));
  return source;
}

std::unique_ptr<TLanguage> TImportSession::buildReview(TLanguage& ASource, TLanguage& ATarget) {
  // The review takes the target's unit identifier, not the source's, because targetOf finds the
  // grid to write into by this value.
  auto review = std::make_unique<TLanguageEx>(ATarget.LngFileID());
  // A new file starts with the manager's valid languages; the review has exactly its three.
  review->Languages() = QStringList{MainColumn(), OriginalColumn(), ToImportColumn()};
  const QString sourceCode = spelledIn(ASource, FLang);
  const QString targetCode = spelledIn(ATarget, FLang);
  for (int i = 0; i < ASource.ItemCount(); ++i) {
    TLangItem* s = ASource.Item(i);
    // Comment lines are no translations: importing them would add ordinary
    // items named after the comment, or fail on a name beginning with ";".
    if (s->IsComment()) continue;
    TLangItem* t = ATarget.FindItem(s->Name());
    if (t) {
      // A record that does not exist counts as an empty caption with counter 0, so an item lacking
      // it on both sides is left out. Equal text is not enough: "Open" with counter 3 against
      // "Open" with counter 2 is listed.
      const TCaptionRecord* sr = recordOf(s, sourceCode);
      const TCaptionRecord* tr = recordOf(t, targetCode);
      const bool sameCounter = (sr ? sr->Counter : 0u) == (tr ? tr->Counter : 0u);
      if (sameCounter && (sr ? sr->Caption : QString()) == (tr ? tr->Caption : QString())) continue;
    }
    TLangItem* c = review->AddCopy(*s);
    // The copy's captions came through SetCaption; the records themselves are
    // what the page shows and what accepting writes.
    copyRecord(c->CapItem(MainColumn()), recordOf(t ? t : s, MainColumn()));
    // An item the target has gets an "Original" record even if its caption is missing there; an
    // item new to the target has that record removed, which keeps the two cases apart.
    if (t)
      copyRecord(c->CapItem(OriginalColumn()), recordOf(t, targetCode));
    else
      c->RemoveLanguage(OriginalColumn());
    copyRecord(c->CapItem(ToImportColumn()), recordOf(s, sourceCode));
  }
  return review;
}

bool TImportSession::targetReadable(const QString& AFileName, TStringGridLng* ATarget) {
  // A file whose reading stopped early lacks the items after the fault; saving
  // it would lose them, so nothing may be imported into it.
  if (const QString& why = ATarget->Language()->LoadError(); !why.isEmpty()) {
    skip(AFileName, isTargetReadOnly,
         QStringLiteral("the target file \"%1\" was not read completely (%2); nothing is imported into it")
             .arg(targetName(*ATarget), why));
    return false;
  }
  return true;
}

bool TImportSession::AddReviewPage(const QString& FileName) {
  TStringGridLng* target = FindTargetGrid(FileName);
  if (!target) {
    skip(FileName, isNoTarget,
         QStringLiteral("no target file with the unit identifier \"%1\"").arg(unitNameOf(FileName)));
    return false;
  }
  // Tested before loading, so a source whose target cannot take anything is not read at all.
  if (!targetReadable(FileName, target)) return false;
  std::unique_ptr<TLanguage> source = loadSource(FileName);
  if (!source) return false;
  return addPage(FileName, target, std::move(source));
}

bool TImportSession::AddReviewSource(const QString& AFileName, std::unique_ptr<TLanguage> ASource) {
  TStringGridLng* target = FindTargetUnit(ASource->LngFileID());
  if (!target) {
    skip(AFileName, isNoTarget,
         QStringLiteral("no target file with the unit identifier \"%1\"").arg(ASource->LngFileID()));
    return false;
  }
  if (!targetReadable(AFileName, target)) return false;
  return addPage(AFileName, target, std::move(ASource));
}

TStringGridLng* TImportSession::FindTargetUnit(const QString& AUnit) const {
  for (TStringGridLng* grid : FGrdLst)
    if (grid && grid->Language() && grid->Language()->LngFileID().compare(AUnit, Qt::CaseInsensitive) == 0)
      return grid;
  return nullptr;
}

// Common end of both ways to add a page. The source is needed only until the review is built and
// is freed on return; the page keeps copies. When both files lack the language, the source is the
// one reported.
bool TImportSession::addPage(const QString& FileName, TStringGridLng* target, std::unique_ptr<TLanguage> source) {
  if (!hasLanguage(*source, FLang)) {
    skip(FileName, isSourceNoLanguage, QStringLiteral("the file has no language %1").arg(FLang));
    return false;
  }
  if (!hasLanguage(*target->Language(), FLang)) {
    skip(FileName, isTargetNoLanguage,
         QStringLiteral("the target file \"%1\" has no language %2").arg(targetName(*target), FLang));
    return false;
  }
  std::unique_ptr<TLanguage> review;
  // The exception becomes a skip entry, so one bad source does not stop AddReviewPages from going
  // on with the rest of its list.
  try {
    review = buildReview(*source, *target->Language());
  } catch (const Exception& e) {
    // A reference cycle met while the captions are copied.
    skip(FileName, isError, e.Message());
    return false;
  }
  if (review->ItemCount() == 0) {
    skip(FileName, isNothingToImport, QStringLiteral("nothing to import"));
    return false;
  }
  TPage page;
  page.FCaption = source->LngFileID();
  page.FFileName = FileName;
  // The settings are taken from the session before the review is handed over; from SetLanguage on
  // the grid owns the review, and the local pointer must not be used again.
  page.FGrid = std::make_unique<TStringGridLng>();
  page.FGrid->AllowReferenceItemEdit = true;
  page.FGrid->EvaluateRef = FEvaluateRef;
  page.FGrid->SetLanguage(std::move(review));
  page.FGrid->ShowAllLanguages();
  FPages.push_back(std::move(page));
  // The first page becomes the active one; later pages leave the choice alone.
  if (FActivePage < 0) FActivePage = 0;
  return true;
}

int TImportSession::AddReviewPages(const QStringList& FileList) {
  int added = 0;
  for (const QString& file : FileList)
    if (AddReviewPage(file)) ++added;
  return added;
}

int TImportSession::pageIndex(int Index) const {
  // With no pages FActivePage is -1 as well, so the range test below still rejects the index.
  if (Index == -1) Index = FActivePage;
  return Index >= 0 && Index < PageCount() ? Index : -1;
}

TStringGridLng* TImportSession::PageGrid(int Index) const {
  const int i = pageIndex(Index);
  return i < 0 ? nullptr : FPages[std::size_t(i)].FGrid.get();
}

TStringGridLng* TImportSession::PageTarget(int Index) const {
  const TStringGridLng* page = PageGrid(Index);
  return page && page->Language() ? targetOf(*page->Language()) : nullptr;
}

QString TImportSession::PageCaption(int Index) const {
  const int i = pageIndex(Index);
  return i < 0 ? QString() : FPages[std::size_t(i)].FCaption;
}

QString TImportSession::PageFileName(int Index) const {
  const int i = pageIndex(Index);
  return i < 0 ? QString() : FPages[std::size_t(i)].FFileName;
}

void TImportSession::SetActivePage(int Index) {
  // An index outside the pages is ignored and the active page stays, so -1 cannot be used to
  // deselect.
  if (Index >= 0 && Index < PageCount()) FActivePage = Index;
}

void TImportSession::SetEvaluateRef(bool AValue) {
  // Kept as well as passed on, because addPage reads it for pages added later.
  FEvaluateRef = AValue;
  for (TPage& page : FPages) page.FGrid->EvaluateRef = AValue;
}

// The review file carries the target's unit identifier as it is; comparing it
// whole (not as a file name) keeps identifiers with a dot findable.
TStringGridLng* TImportSession::targetOf(const TLanguage& AReview) const {
  for (TStringGridLng* grid : FGrdLst)
    if (grid && grid->Language() &&
        grid->Language()->LngFileID().compare(AReview.LngFileID(), Qt::CaseInsensitive) == 0)
      return grid;
  return nullptr;
}

// AWritten is counted up by reference so that the caller still learns the number when an exception
// leaves the loop. It must come in as 0, since the handler takes a positive value to mean that the
// target was changed.
bool TImportSession::acceptPage(int Index, int& AWritten) {
  const int i = pageIndex(Index);
  if (i < 0) return false;
  TLanguage* review = FPages[std::size_t(i)].FGrid->Language();
  TStringGridLng* target = review ? targetOf(*review) : nullptr;
  if (!target) return false;
  TLanguage& lng = *target->Language();
  // The spelling is taken from the target here, as its records are the ones written; the review
  // has its own fixed column codes.
  const QString code = spelledIn(lng, FLang);
  try {
    for (int k = 0; k < review->ItemCount(); ++k) {
      TLangItem* c = review->Item(k);
      if (c->IsComment()) continue;
      TLangItem* t = lng.FindItem(c->Name());
      if (!t) t = target->AddItem(c->Name(), false, -1, false);
      // Text and counter travel together, so the target's confirmation
      // follows the imported file's.
      t->CapItem(code)->Assign(*c->CapItem(ToImportColumn()));
      ++AWritten;
    }
  } catch (...) {
    // Captions already written are not rolled back, so the target has to be marked and rebuilt
    // before the exception goes on. The page is not erased on this path.
    if (AWritten > 0) {
      target->SetModified(true);
      target->RebuildGrid();
    }
    throw;
  }
  target->SetModified(true);
  target->RebuildGrid();
  FPages.erase(FPages.begin() + i);
  // Keeps the same page active when an earlier one goes: active 2, page 0 removed, gives 1.
  // Removing the active last page moves to the one before, and removing the only page gives -1. If
  // the active page goes and others follow, the index stays and means the next page.
  if (FActivePage > i || FActivePage >= PageCount()) --FActivePage;
  return true;
}

int TImportSession::AcceptPage(int Index) {
  int written = 0;
  return acceptPage(Index, written) ? written : -1;
}

int TImportSession::AcceptAll() {
  int total = 0;
  int i = 0;
  // An accepted page is erased, so the next one slides into position i; the index advances only
  // past a page that was refused. Otherwise every second page would be missed.
  while (i < PageCount()) {
    int written = 0;
    if (acceptPage(i, written))
      total += written;
    else
      ++i;
  }
  return total;
}

void AcceptEveryPage(TImportSession& session, const std::vector<TStringGridLng*>& ATargets, TImportResult& result) {
  // Existing counts are kept and new places start at 0, so the numbers below add to what the
  // result already holds.
  result.Imported.resize(ATargets.size(), 0);
  int i = 0;
  while (i < session.PageCount()) {
    // Looked up before accepting, because success erases the page and its review with it.
    const TStringGridLng* target = session.targetOf(*session.PageGrid(i)->Language());
    int written = 0;
    bool accepted = false;
    try {
      accepted = session.acceptPage(i, written);
    } catch (const Exception& e) {
      // The page still exists after the exception, so its file name can be read. The loop then
      // goes on with the next page, unlike AcceptAll, which lets the exception out.
      session.skip(session.PageFileName(i), isError, e.Message());
    }
    const auto at = std::find(ATargets.begin(), ATargets.end(), target);
    // Added even when the accept stopped halfway, since those captions are already in the target.
    if (at != ATargets.end()) result.Imported[std::size_t(at - ATargets.begin())] += written;
    if (!accepted) ++i;
  }
  // Copied after the loop so that the entries added while accepting are included, behind those
  // from adding the pages.
  result.Skipped.insert(result.Skipped.end(), session.Skipped().begin(), session.Skipped().end());
  result.Warnings += session.Warnings();
}

TImportResult ImportLanguageFiles(const std::vector<TStringGridLng*>& ATargets, const QStringList& ASources,
                                  const QString& ALang) {
  TImportResult result;
  // The session lives only for this call: a page that could not be accepted is dropped with it,
  // while the targets keep what was written.
  TImportSession session(ALang, ATargets);
  session.AddReviewPages(ASources);
  AcceptEveryPage(session, ATargets, result);
  return result;
}
