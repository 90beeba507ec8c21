/*
 * Keeps one item's captions per language code, with a revision counter and a validation state for
 * each, and follows captions that are links to other items. Edits pass through SetCaption, which
 * stores the text, moves the counters and then checks states against the resolved source caption.
 * Reading gathers records in a temporary save list that storeReadRecords empties into the caption
 * list; writing lends the item's own records to such a list. Reading only tells empty captions
 * from filled ones, while RecomputeCaptionStates does the comparison with the source for a whole
 * file.
 */
#include "language/language.h"

#include "language/languagesmanager.h"
#include "language/refchains.h"
#include "support/blockpool.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- captions

const TTypeInfo* TCaptionRecord::staticType() {
  // State is not among the fields, so it is not stored in the file; FinishRead sets it anew.
  static const TTypeInfo info =
      TTypeBuilder<TCaptionRecord, TPersistentObject>("TCaptionRecord")
          .describe(TXMLPersistAttribute("Val"))
          .field<&TCaptionRecord::FID>("FID", TXMLPersistAttribute("@Lng"))
          .field<&TCaptionRecord::Counter>("Counter", TXMLPersistAttribute::WithOptions("@Cnt", opt(xoSkip0)))
          .field<&TCaptionRecord::Caption>("Caption", TXMLPersistAttribute("@Cap"))
          .build();
  return &info;
}

void TCaptionRecord::Assign(const TCaptionRecord& ASource) {
  Caption = ASource.Caption;
  Counter = ASource.Counter;
  State = ASource.State;
}

namespace {
TBlockPool& recordPool() {
  // Never destroyed: records of models that live until exit are freed after
  // every static object is gone.
  static TBlockPool* pool = new TBlockPool(sizeof(TCaptionRecord));
  return *pool;
}
}  // namespace

// The pool's blocks fit exactly one size, so a derived class of another size goes to the global
// heap. operator delete must branch on the same test, or a block would return to the wrong
// allocator.
void* TCaptionRecord::operator new(std::size_t ASize) {
  return ASize == sizeof(TCaptionRecord) ? recordPool().Allocate() : ::operator new(ASize);
}

void TCaptionRecord::operator delete(void* ABlock, std::size_t ASize) noexcept {
  if (ASize == sizeof(TCaptionRecord)) recordPool().Release(ABlock);
  else ::operator delete(ABlock);
}

void TCaptionRecord::FinishRead() {
  // Every line break of a caption is CR LF in the model, whatever the file held.
  if (Caption.contains(QLatin1Char('\n')) || Caption.contains(QLatin1Char('\r'))) {
    // CR LF must be folded first: replacing lone CRs first would turn one CR LF into two breaks.
    // "a\r\nb\rc" becomes "a\nb\nc" here and "a\r\nb\r\nc" at the end.
    Caption.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Caption.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Caption.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  }
  // A record cannot see its item's source caption, so placeholders and link tags are not checked
  // at this point.
  State = Caption.isEmpty() ? icEmpty : icValid;
}

namespace {
// Codes are short and usually share their text with the file's language
// list, so identity and a plain memory compare settle nearly every test.
inline bool sameCode(const QString& a, const QString& b) {
  const qsizetype n = a.size();
  if (n != b.size()) return false;
  const QChar* pa = a.constData();
  const QChar* pb = b.constData();
  if (pa == pb) return true;
  for (qsizetype i = 0; i < n; ++i)
    if (pa[i] != pb[i]) return false;
  return true;
}
}  // namespace

namespace {
// Above this many codes an item's look-ups go through a hash index.
constexpr std::size_t kCaptionIndexFrom = 64;
}  // namespace

// Gives null for a code not held. The pointer stays good while the list grows, because the vector
// moves only its unique_ptrs; Remove and Clear end it.
TCaptionRecord* TCaptionList::Find(const QString& LngID) const {
  if (FIndex) return FIndex->value(LngID, nullptr);
  for (const auto& r : FRecords)
    if (sameCode(r->FID, LngID)) return r.get();
  return nullptr;
}

// The caller must have ruled out a duplicate: a second record of one code would stay in the vector
// but replace the first in the index.
void TCaptionList::append(std::unique_ptr<TCaptionRecord> ARecord) {
  FRecords.push_back(std::move(ARecord));
  if (FIndex) {
    FIndex->insert(FRecords.back()->FID, FRecords.back().get());
  } else if (FRecords.size() > kCaptionIndexFrom) {
    // The 65th record triggers this, and the index then covers all 65. Remove takes entries out
    // but keeps the index in use, however few records are left.
    FIndex = std::make_unique<QHash<QString, TCaptionRecord*>>();
    FIndex->reserve(qsizetype(FRecords.size()) * 2);
    for (const auto& r : FRecords) FIndex->insert(r->FID, r.get());
  }
}

// A miss adds a record, so even a query made through CapItem can grow the item. The Peek methods
// go through Find to avoid that.
TCaptionRecord* TCaptionList::Value(const QString& LngID) {
  if (TCaptionRecord* r = Find(LngID)) return r;
  append(std::make_unique<TCaptionRecord>(LngID));
  return FRecords.back().get();
}

// The test comes before the move, so a duplicate leaves the list as it was, and the rejected
// record is freed with the parameter.
void TCaptionList::Add(std::unique_ptr<TCaptionRecord> ARecord) {
  if (Find(ARecord->FID)) throw EListError(QStringLiteral("Duplicates not allowed"));
  append(std::move(ARecord));
}

bool TCaptionList::Remove(const QString& LngID) {
  for (auto it = FRecords.begin(); it != FRecords.end(); ++it)
    if (sameCode((*it)->FID, LngID)) {
      // This must precede the erase, which destroys the record the index entry points to, and
      // LngID too if the caller passed the record's own code.
      if (FIndex) FIndex->remove(LngID);
      FRecords.erase(it);
      return true;
    }
  return false;
}

const TTypeInfo* TCaptionSaveList::staticType() {
  static const TTypeInfo info = TTypeBuilder<TCaptionSaveList, TPersistentObject>("TCaptionSaveList").build();
  return &info;
}

TCaptionSaveList::~TCaptionSaveList() { Clear(); }

void TCaptionSaveList::Clear() {
  // Only records made by AddItem are freed. Those lent for writing still belong to the item's
  // caption list.
  if (FOwnsItems)
    for (TCaptionRecord* r : FItems) delete r;
  FItems.clear();
}

TPersistentObject* TCaptionSaveList::AddItem(const TXNode&, TXMLSerializer&) {
  FOwnsItems = true;
  FItems.push_back(new TCaptionRecord());
  return FItems.back();
}

// ---------------------------------------------------------------- item

const TTypeInfo* TLangItem::staticType() {
  static const TTypeInfo info = TTypeBuilder<TLangItem, TPersistentObject>("TLangItem")
                                    .describe(TXMLPersistAttribute("Item"))
                                    .field<&TLangItem::FName>("FName", TXMLPersistAttribute("@Name"))
                                    .field<&TLangItem::FSaveList>("FSaveList", TXMLPersistAttribute("Values"))
                                    .build();
  return &info;
}

// An empty name has neither dot nor star, so a new item starts with ioHotKey and ioInvalidName.
TLangItem::TLangItem() { UpdateOptions(); }

TLangItem::TLangItem(TLanguage* ALanguage) : FLanguage(ALanguage) { UpdateOptions(); }

TLangItem::~TLangItem() = default;

void TLangItem::SetName(const QString& AName) {
  FName = AName;
  // The index is keyed by the old name, and UpdateOptions may look up link targets by name, so it
  // is dropped first.
  if (FLanguage) FLanguage->Items().invalidateIndex();
  UpdateOptions();
}

TCaptionRecord* TLangItem::CapItem(const QString& LngID) {
  return FCapList.Value(LngID.isEmpty() ? ReferenceLanguage() : LngID);
}

bool TLangItem::GetCaptionValid(const QString& LngID) {
  const TItemCaptionState s = GetCaptionState(LngID);
  // A caption in state icFormatChanged still counts as valid.
  return s == icValid || s == icFormatChanged;
}

std::uint32_t TLangItem::GetCounter(const QString& LngID) {
  return FIsComment ? 0 : CapItem(LngID)->Counter;
}

void TLangItem::SetCounter(const QString& LngID, std::uint32_t Value) {
  CapItem(LngID)->Counter = Value;
  FMaxTranslatedCounter = std::max(FMaxTranslatedCounter, Value);
}

bool TLangItem::GetCaptionConfirmed(const QString& LngID) {
  return FIsComment || GetCounter(LngID) == RefItem()->Counter;
}

TItemCaptionState TLangItem::PeekCaptionState(const QString& LngID) const {
  const TCaptionRecord* r = FCapList.Find(LngID.isEmpty() ? ReferenceLanguage() : LngID);
  return r ? r->State : icEmpty;
}

bool TLangItem::PeekCaptionConfirmed(const QString& LngID) const {
  if (FIsComment) return true;
  const TCaptionRecord* ref = FCapList.Find(ReferenceLanguage());
  const TCaptionRecord* r = FCapList.Find(LngID.isEmpty() ? ReferenceLanguage() : LngID);
  // A missing record counts as counter 0, so a missing translation is confirmed while the source
  // is still at 0.
  return (r ? r->Counter : 0u) == (ref ? ref->Counter : 0u);
}

void TLangItem::SetCaptionConfirmed(const QString& LngID, bool Value) {
  const std::uint32_t ref = RefItem()->Counter;
  // Confirmed means equal to the source's counter: with the source at 5, true stores 5 and false
  // stores 4.
  SetCounter(LngID, Value ? ref : ref - 1u);
}

void TLangItem::SetCaption(const QString& LngID, const QString& ACaption) {
  FAutoModified = false;
  TCaptionRecord* ref = RefItem();
  TCaptionRecord* cap = CapItem(LngID);
  // Comparing records rather than codes catches both spellings of a source edit, the empty code
  // and the reference code. Both pointers hold even if the second CapItem call adds a record.
  const bool sourceEdit = ref == cap;
  const QString oldText = cap->Caption;
  cap->Caption = ACaption;

  // Example: source and translation stand at 3, and so does FMaxTranslatedCounter. A source edit
  // gives 4; a second one keeps 4, since 3 < 4. Translating then sets the translation and the
  // maximum to 4, so the next source edit gives 5.
  if (sourceEdit) {
    // Several source edits without a translation in between count as one revision.
    if (FMaxTranslatedCounter >= ref->Counter) ++ref->Counter;
  } else {
    cap->Counter = ref->Counter;
    FMaxTranslatedCounter = ref->Counter;
  }

  // Translations that still equal the old source text, empty ones included, follow the edit. Their
  // counters stay, so they read as unconfirmed once the source's counter has moved on.
  if (sourceEdit && FLanguage && FLanguage->MainCaptionUpdate()) {
    for (int i = 0; i < FCapList.Count(); ++i) {
      TCaptionRecord* r = FCapList.At(i);
      if (r != ref && r->Caption == oldText) {
        r->Caption = ACaption;
        FAutoModified = true;
      }
    }
  }

  // Links are resolved here, so translations of a linked source are checked against the text of
  // the link's target.
  const TFormatSignature signature = FormatSignature(ReferenceCaption());
  if (sourceEdit) {
    UpdateOptions();
    ref->State = IsEmptyCaption(ACaption) ? icEmpty : icValid;
    // A new source text may change the expected placeholders, so each translation is checked
    // again; editing a translation affects only its own state.
    for (int i = 0; i < FCapList.Count(); ++i) {
      TCaptionRecord* r = FCapList.At(i);
      if (r != ref) r->State = CaptionState(r->Caption, signature);
    }
  } else {
    cap->State = CaptionState(cap->Caption, signature);
  }
}

void TLangItem::SetCaptionAsOneLine(const QString& LngID, const QString& Value) {
  QString text = Value;
  text.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
  SetCaption(LngID, text);
}

bool TLangItem::GetCaptionIsRef(const QString& LngID) { return IsReferenceTag(CapItem(LngID)->Caption); }

QString TLangItem::GetCaption(const QString& LngID, bool SolveRef) { return resolveCaption(LngID, SolveRef, true); }

QString TLangItem::PeekCaption(const QString& LngID, bool SolveRef) { return resolveCaption(LngID, SolveRef, false); }

const QString& TLangItem::peekText(const QString& LngID) const {
  // Static because the function returns a reference, which must outlive the call.
  static const QString none;
  const TCaptionRecord* r = FCapList.Find(LngID.isEmpty() ? ReferenceLanguage() : LngID);
  return r ? r->Caption : none;
}

bool TLangItem::referenceLink(const QString& AText, TRefLink& ALink) const {
  if (!FOptions.Contains(ioReference) && !IsReferenceTag(AText)) return false;
  // For "!$!SHRef!Menu.Open" the rest is "SHRef!Menu.Open" and bang is 5, giving Shortcut true and
  // Target "Menu.Open". Only the first "!" splits, so a target may hold more of them. Without one,
  // the text is not a link.
  const QStringView rest = QStringView(AText).mid(3);
  const qsizetype bang = rest.indexOf(QLatin1Char('!'));
  if (bang < 0) return false;
  ALink.Shortcut = rest.left(bang).compare(QLatin1String("SHRef"), Qt::CaseInsensitive) == 0;
  ALink.Target = rest.mid(bang + 1).toString();
  return true;
}

TLangItem* TLangItem::linkTarget(const QString& ATarget, bool& AInFile) const {
  AInFile = true;
  if (TLangItem* item = FLanguage ? FLanguage->FindItem(ATarget) : nullptr) return item;
  AInFile = false;
  TLanguage* general = nullptr;
  try {
    general = LanguagesManager().GeneralLanguage();
  } catch (const Exception&) {
    // A missing general unit resolves nothing.
  }
  // The item's own file has been searched already, so it is not searched again when it is the
  // general unit itself.
  return general && general != FLanguage ? general->FindItem(ATarget) : nullptr;
}

// Links are followed in a loop, not by recursion: a chain may be as long as
// the file. Every item passed is marked; meeting a marked item again is a
// cycle, named after that item.
QString TLangItem::resolveCaption(const QString& LngID, bool SolveRef, bool ACreate) {
  if (FIsComment) return QString();
  std::vector<TLangItem*> passed;
  struct TGuards {
    std::vector<TLangItem*>& Items;
    // Runs on return and on throw alike. A mark left behind would make a later evaluation report a
    // cycle that does not exist.
    ~TGuards() {
      for (TLangItem* item : Items) item->FInGetCaption = false;
    }
  } guards{passed};
  int shortcuts = 0;
  QString result;
  for (TLangItem* cur = this;;) {
    if (cur->FIsComment) {
      result.clear();
      break;
    }
    // The same language is read at each item of the chain. With ACreate, each item visited gains a
    // record for it if it had none.
    const QString& stored = ACreate ? cur->CapItem(LngID)->Caption : cur->peekText(LngID);
    TRefLink link;
    if (!SolveRef || !cur->referenceLink(stored, link)) {
      result = stored;
      break;
    }
    bool inFile = true;
    TLangItem* next = cur->linkTarget(link.Target, inFile);
    // With A linking to B and B to A, both are marked on the way, and arriving at A again throws
    // with A's name.
    if (cur->FInGetCaption) throw Exception(QStringLiteral("Recursion detected: %1").arg(cur->FName));
    // A link that leads nowhere yields its own tag text, which is how callers can tell it was not
    // resolved.
    if (!next) {
      result = stored;
      break;
    }
    cur->FInGetCaption = true;
    passed.push_back(cur);
    // Only counted here, because the text to strip is not known until the chain ends.
    if (link.Shortcut) ++shortcuts;
    cur = next;
  }
  // Removing hot keys again changes nothing once no "&" is left.
  for (; shortcuts > 0 && result.contains(QLatin1Char('&')); --shortcuts) result = RemoveHotKeys(result);
  return result;
}

void TLangItem::UpdateOptions() {
  TItemOptions o;
  if (!FName.contains(QLatin1String("hint"), Qt::CaseInsensitive)) o.Include(ioHotKey);
  const bool noDot = !FName.contains(QLatin1Char('.'));
  const bool star = FName.contains(QLatin1Char('*'));
  // A name is valid with a dot and no star ("Menu.Open") or with a star and no dot ("*cmOpen").
  // "Open" and "*Menu.Open" are both invalid.
  if (noDot != star) o.Include(ioInvalidName);
  // Stored before the source is evaluated, because referenceLink reads FOptions and an ioReference
  // left from an earlier text would influence the result.
  FOptions = o;
  if (FCapList.Count() > 0) {
    // Unresolvable sources (missing target, or a cycle) keep their tag text.
    // While a file is read, the chains of the items read so far are kept.
    QString resolved;
    bool solved = true;
    if (TReferenceChains* chains = FLanguage ? FLanguage->loadingChains() : nullptr) {
      solved = chains->Evaluate(this, resolved);
    } else {
      try {
        // Peeking keeps this update from adding a source record to an item that has none.
        resolved = PeekCaption(QString(), true);
      } catch (const Exception&) {
        solved = false;
      }
    }
    if (!solved) resolved = peekText(ReferenceLanguage());
    // A link that resolves to plain text does not set the flag; it marks a source whose final text
    // is still a tag.
    if (IsReferenceTag(resolved)) FOptions.Include(ioReference);
  }
}

void TLangItem::Assign(TLangItem& ASource) {
  FName = ASource.FName;
  if (FLanguage) FLanguage->Items().invalidateIndex();
  FIsComment = ASource.FIsComment;
  FCapList.Clear();
  if (FIsComment || !FLanguage) return;
  // Only the codes this item's file lists are copied. Link tags are taken unresolved, and
  // SetCaption works out counters and states anew instead of copying the source's.
  const QStringList codes = FLanguage->Languages();
  // Read without creating records: copying an item must not change it.
  for (const QString& code : codes) SetCaption(code, ASource.PeekCaption(code, false));
}

void TLangItem::RenameLanguage(const QString& OldID, const QString& NewID) {
  if (FIsComment) return;
  // The record is not re-keyed: caption, counter and state overwrite whatever NewID held, and the
  // old record is then removed. If OldID had no record, NewID ends up empty.
  CapItem(NewID)->Assign(*CapItem(OldID));
  RemoveLanguage(OldID);
}

void TLangItem::RemoveLanguage(const QString& LngID) { FCapList.Remove(LngID); }

void TLangItem::XMLLoadNotify(TXMLSerializer&, TNodeFunction&, bool&, int Step) {
  switch (Step) {
    case stBeforeRead:
      FSaveList = std::make_unique<TCaptionSaveList>();
      break;
    case stAfterRead:
      storeReadRecords();
      break;
    case stBeforeWrite:
      // The list borrows the records (FOwnsItems stays false), so dropping it after the write
      // frees none of them. Sorting by code orders the output without touching FCapList. A comment
      // item writes an empty list, which reads back as a comment.
      FSaveList = std::make_unique<TCaptionSaveList>();
      if (!FIsComment) {
        for (int i = 0; i < FCapList.Count(); ++i) FSaveList->FItems.push_back(FCapList.At(i));
        std::sort(FSaveList->FItems.begin(), FSaveList->FItems.end(),
                  [](const TCaptionRecord* a, const TCaptionRecord* b) { return a->FID < b->FID; });
      }
      break;
    case stAfterWrite:
      FSaveList.reset();
      break;
  }
}

// A caption equal to one the item already holds (a translation still a copy
// of its source, say) shares that text instead of keeping its own copy.
void TLangItem::shareEqualCaption(TCaptionRecord& ARecord) const {
  // Bounded, so that an item of very many codes (of captions of one length,
  // say) still reads in linear time: a copy usually has its source among the
  // first captions of the item, and few others of the same length.
  constexpr int kLooked = 32;
  constexpr int kCompared = 4;
  const qsizetype n = ARecord.Caption.size();
  if (n == 0) return;
  const int count = std::min(FCapList.Count(), kLooked);
  for (int i = 0, compared = 0; i < count && compared < kCompared; ++i) {
    const QString& other = FCapList.At(i)->Caption;
    // Captions of another length cost just this test and do not use up the four text comparisons.
    if (other.size() != n) continue;
    if (other.constData() == ARecord.Caption.constData()) return;
    ++compared;
    if (std::memcmp(other.constData(), ARecord.Caption.constData(), std::size_t(n) * sizeof(QChar)) == 0) {
      ARecord.Caption = other;
      return;
    }
  }
}

// Moves the records read into the caption list. A second record of one code
// stops the reading of the file ("Duplicates not allowed"); the records
// stored before it stay.
void TLangItem::storeReadRecords() {
  FCapList.Clear();
  FMaxTranslatedCounter = 0;
  // Held locally, so that an exception frees the records not yet taken over.
  std::unique_ptr<TCaptionSaveList> list = std::move(FSaveList);
  std::vector<TCaptionRecord*>& records = list->FItems;
  FCapList.Reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::unique_ptr<TCaptionRecord> r(records[i]);
    // The list owns what it read and deletes its entries when it goes; clearing the slot prevents
    // a second delete of a record now held by r.
    records[i] = nullptr;
    r->FinishRead();
    // The code shares its text with the file's language list.
    if (FLanguage) r->FID = FLanguage->addLoadedLanguage(r->FID);
    FMaxTranslatedCounter = std::max(FMaxTranslatedCounter, r->Counter);
    if (FCapList.Find(r->FID)) {
      // The item is completed just as after a full read, so its flags match the records already
      // stored when the exception leaves.
      FIsComment = FCapList.Count() == 0;
      UpdateOptions();
      throw EListError(QStringLiteral("Duplicates not allowed"));
    }
    shareEqualCaption(*r);
    FCapList.append(std::move(r));
  }
  // An item read without any caption is a comment line. This must be set before UpdateOptions,
  // since a comment's caption evaluates to empty.
  FIsComment = FCapList.Count() == 0;
  UpdateOptions();
}

void RecomputeCaptionStates(TLanguage& ALanguage, const QStringList* ALanguages) {
  TReferenceChains sources(ReferenceLanguage());
  for (int i = 0; i < ALanguage.ItemCount(); ++i) {
    TLangItem* item = ALanguage.Item(i);
    if (item->IsComment()) continue;
    const TCaptionList& caps = item->Captions();
    const TCaptionRecord* ref = caps.Find(ReferenceLanguage());
    QString source;
    // A missing or cyclic link falls back to the raw source text, as in UpdateOptions; an item
    // without a source record is checked against an empty text.
    if (!sources.Evaluate(item, source)) source = ref ? ref->Caption : QString();
    const TFormatSignature signature = FormatSignature(source);
    for (int k = 0; k < caps.Count(); ++k) {
      TCaptionRecord* r = caps.At(k);
      // Codes match in any letter case here, unlike in TCaptionList. Records passed over keep
      // their present state, and a null ALanguages selects them all.
      if (ALanguages && !ALanguages->contains(r->ID(), Qt::CaseInsensitive)) continue;
      // The source is not compared with itself, so it can only be empty or valid.
      if (r == ref) r->State = IsEmptyCaption(r->Caption) ? icEmpty : icValid;
      else r->State = CaptionState(r->Caption, signature);
    }
  }
}
