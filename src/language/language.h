#pragma once
// The in-memory model of one language file: an ordered list of named items,
// each with one caption per language code, a revision counter per caption
// (confirmation) and a validation state per caption (placeholders, links).
// Ownership: TLanguage owns its items, each item its caption records.

#include "language/captionformat.h"
#include "persist/typeinfo.h"
#include "persist/xmlserializer.h"

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TXMLFileDocProp;
class TXmlRewindableSink;

class TLanguage;
class TLangItem;
class TReferenceChains;

KX_ENUM_NAMES(TItemCaptionState, icValid, icEmpty, icFormatChanged, icFormatError, icLinkTagError);

enum TItemOption : std::uint8_t { ioHotKey, ioInvalidName, ioReference };
KX_ENUM_NAMES(TItemOption, ioHotKey, ioInvalidName, ioReference);
using TItemOptions = TSet<TItemOption>;

// The reference (source) language of every item.
inline const QString& ReferenceLanguage() {
  static const QString enu = QStringLiteral("ENU");
  return enu;
}

// One caption of one item in one language. A file holds hundreds of
// thousands of them: they come from a pool of blocks of their exact size, and
// their item finishes them after reading (see TLangItem::storeReadRecords).
class TCaptionRecord : public TPersistentObject {
  KX_OBJECT(TCaptionRecord)
public:
  TCaptionRecord() = default;
  static void* operator new(std::size_t ASize);
  static void operator delete(void* ABlock, std::size_t ASize) noexcept;
  explicit TCaptionRecord(const QString& AID) : FID(AID) {}
  const QString& ID() const { return FID; }
  // Copies caption, counter and state, not the code.
  void Assign(const TCaptionRecord& ASource);

  // Persisted in the order code, counter, caption (see the type description);
  // laid out so that counter and state share one word.
  QString FID;
  QString Caption;
  std::uint32_t Counter = 0;
  TItemCaptionState State = icEmpty;

  // After reading: line breaks as CR LF, and the state of a caption just read.
  void FinishRead();
};

// The captions of one item keyed by exact (case-sensitive) language code; owns them.
class TCaptionList {
public:
  // The record of LngID, created empty when missing.
  TCaptionRecord* Value(const QString& LngID);
  TCaptionRecord* Find(const QString& LngID) const;
  // Stores ARecord under its code; throws EListError "Duplicates not allowed".
  void Add(std::unique_ptr<TCaptionRecord> ARecord);
  bool Remove(const QString& LngID);
  void Clear() {
    FRecords.clear();
    FIndex.reset();
  }
  void Reserve(std::size_t ACount) { FRecords.reserve(ACount); }
  int Count() const { return int(FRecords.size()); }
  TCaptionRecord* At(int i) const { return FRecords[std::size_t(i)].get(); }
  // The record pointers in list order (for a reader that wants them in cache early).
  const std::unique_ptr<TCaptionRecord>* Data() const { return FRecords.data(); }

private:
  friend class TLangItem;
  friend class TItemSnapshot;
  // Stores ARecord, whose code the list does not hold yet.
  void append(std::unique_ptr<TCaptionRecord> ARecord);

  std::vector<std::unique_ptr<TCaptionRecord>> FRecords;
  // Code -> record, only for an item of very many languages; a usual item
  // (a few dozen codes) is searched in order and carries no index.
  std::unique_ptr<QHash<QString, TCaptionRecord*>> FIndex;
};

// The caption records of an item while it is read or written.
class TCaptionSaveList : public TPersistentObject, public IXMLListHandler {
  KX_OBJECT(TCaptionSaveList)
public:
  ~TCaptionSaveList() override;
  void Clear() override;
  TPersistentObject* AddItem(const TXNode&, TXMLSerializer&) override;
  int Count() const override { return int(FItems.size()); }
  TPersistentObject* GetItem(int Index) const override { return FItems[std::size_t(Index)]; }
  const TTypeInfo* ItemClass() const override { return TCaptionRecord::staticType(); }

  std::vector<TCaptionRecord*> FItems;
  bool FOwnsItems = false;  // records created while reading belong to it until stored
};

// One item: a name and one caption per language (none for a comment line).
class TLangItem : public TPersistentObject, public IXMLPersistNotify {
  KX_OBJECT(TLangItem)
public:
  TLangItem();
  explicit TLangItem(TLanguage* ALanguage);
  ~TLangItem() override;

  TLanguage* Language() const { return FLanguage; }
  const QString& Name() const { return FName; }
  void SetName(const QString& AName);
  bool IsComment() const { return FIsComment; }
  TItemOptions Options() const { return FOptions; }
  bool AutoModified() const { return FAutoModified; }
  std::uint32_t MaxTranslatedCounter() const { return FMaxTranslatedCounter; }
  const TCaptionList& Captions() const { return FCapList; }

  TCaptionRecord* CapItem(const QString& LngID);
  TCaptionRecord* RefItem() { return CapItem(QString()); }
  QString DoGetCaption(const QString& LngID) { return GetCaption(LngID, false); }
  // The caption of LngID; with SolveRef reference tags are resolved.
  // Throws Exception("Recursion detected: …") on a reference cycle.
  QString GetCaption(const QString& LngID, bool SolveRef);
  // GetCaption that creates no record: a missing language reads as empty.
  QString PeekCaption(const QString& LngID, bool SolveRef);
  QString ReferenceCaption() { return GetCaption(QString(), true); }
  bool GetCaptionIsRef(const QString& LngID);
  // The one edit operation: counters, propagation and states.
  void SetCaption(const QString& LngID, const QString& ACaption);
  // "\n" (backslash, n) becomes CR LF, then SetCaption.
  void SetCaptionAsOneLine(const QString& LngID, const QString& Value);
  TItemCaptionState GetCaptionState(const QString& LngID) { return CapItem(LngID)->State; }
  bool GetCaptionValid(const QString& LngID);
  std::uint32_t GetCounter(const QString& LngID);
  void SetCounter(const QString& LngID, std::uint32_t Value);
  bool GetCaptionConfirmed(const QString& LngID);
  // State and confirmation read without creating a record: a missing caption
  // is empty, with counter 0.
  TItemCaptionState PeekCaptionState(const QString& LngID) const;
  bool PeekCaptionConfirmed(const QString& LngID) const;
  void SetCaptionConfirmed(const QString& LngID, bool Value);
  bool IsConstant() const { return FName.startsWith(QLatin1Char('*')); }
  void Assign(TLangItem& ASource);
  void RenameLanguage(const QString& OldID, const QString& NewID);
  void RemoveLanguage(const QString& LngID);
  void UpdateOptions();

  void XMLLoadNotify(TXMLSerializer&, TNodeFunction&, bool&, int Step) override;

private:
  friend class TLanguage;
  friend class TItemList;
  friend class TReferenceChains;
  friend class TItemSnapshot;  // copies and puts back the exact state of items (undo)
  // The link a caption holds: "!$!Kind!Target"; a kind of "SHRef" (any case)
  // removes the hot keys from what the target gives.
  struct TRefLink {
    bool Shortcut = false;
    QString Target;
  };
  void storeReadRecords();
  void shareEqualCaption(TCaptionRecord& ARecord) const;
  QString resolveCaption(const QString& LngID, bool SolveRef, bool ACreate);
  // Whether AText (a caption of this item) is followed as a link, and where to.
  bool referenceLink(const QString& AText, TRefLink& ALink) const;
  // The item ATarget names: in this item's file, else in the general unit.
  // AInFile tells which.
  TLangItem* linkTarget(const QString& ATarget, bool& AInFile) const;
  // The stored caption of LngID ("" when missing); creates no record.
  const QString& peekText(const QString& LngID) const;

  TLanguage* FLanguage = nullptr;
  QString FName;
  std::unique_ptr<TCaptionSaveList> FSaveList;
  TCaptionList FCapList;
  std::uint32_t FMaxTranslatedCounter = 0;
  TItemOptions FOptions;
  bool FIsComment = false;
  bool FAutoModified = false;
  bool FInGetCaption = false;  // on the chain being evaluated (cycle guard)
};

// The items of a file in file order; owns them. Name lookups are ASCII
// case-insensitive: linear until SortByName, by bisection after it.
class TItemList : public TPersistentObject, public IXMLListHandler {
  KX_OBJECT(TItemList)
public:
  explicit TItemList(TLanguage* AOwner);
  ~TItemList() override;

  int IndexOfName(const QString& AName) const;
  void SortByName();
  bool Sorted() const { return FSorted; }
  TLangItem* Items(int i) const { return FItems[std::size_t(i)].get(); }
  void Insert(int AIndex, std::unique_ptr<TLangItem> AItem);
  std::unique_ptr<TLangItem> Extract(int AIndex);
  void Move(int AFrom, int ATo);

  void Clear() override {
    FItems.clear();
    invalidateIndex();
  }
  TPersistentObject* AddItem(const TXNode&, TXMLSerializer&) override;
  int Count() const override { return int(FItems.size()); }
  TPersistentObject* GetItem(int Index) const override { return FItems[std::size_t(Index)].get(); }
  const TTypeInfo* ItemClass() const override { return TLangItem::staticType(); }

private:
  friend class TLangItem;
  friend class TItemSnapshot;
  // Names change or items move: the name index is built anew on the next lookup.
  void invalidateIndex() const;

  TLanguage* FOwner;
  std::vector<std::unique_ptr<TLangItem>> FItems;
  bool FSorted = false;
  // Name index of the unsorted list: ASCII upper-cased name -> first index.
  // Items appended since it was built are added on the next lookup, so
  // reading a file never rebuilds it.
  mutable QHash<QString, int> FIndex;
  mutable int FIndexedCount = 0;
};

// One language file (a language unit). Registers with the languages manager
// for its lifetime.
class TLanguage : public TPersistentObject, public IXMLPersistNotify {
  KX_OBJECT(TLanguage)
public:
  explicit TLanguage(const QString& ALoadID = QString());
  ~TLanguage() override;
  TLanguage(const TLanguage&) = delete;
  TLanguage& operator=(const TLanguage&) = delete;

  QStringList& Languages() { return FLanguages; }
  const QStringList& Languages() const { return FLanguages; }
  const QString& LngFileID() const { return FLoadID; }
  void SetLngFileID(const QString& AID) { FLoadID = AID; }
  bool ExportOptimized() const { return FExportOptimized; }
  void SetExportOptimized(bool AValue) { FExportOptimized = AValue; }
  bool MainCaptionUpdate() const { return FMainCaptionUpdate; }
  void SetMainCaptionUpdate(bool AValue) { FMainCaptionUpdate = AValue; }
  TStringList& Header() { return FHeader; }
  TItemList& Items() { return FList; }
  const TItemList& Items() const { return FList; }
  TLangItem* Item(int i) const { return FList.Items(i); }

  void Clear();
  void AddLanguage(const QString& ALanguage);
  void DeleteLanguage(const QString& ALanguage);
  void DeleteLanguage(int AIndex) { DeleteLanguage(GetLanguage(AIndex)); }
  int LanguageToIndex(const QString& ALanguage) const;
  QString GetLanguage(int Index) const;
  int LangCount() const { return int(FLanguages.size()); }
  void SetLangOrder(const QStringList& AList);
  void RenameLanguage(const QString& OldID, const QString& NewID);
  void GetLanguagesDisplay(QStringList& AList, bool IncludeExt) const;
  QStringList GetLanguagesDisplayArray(bool IncludeExt) const;

  TLangItem* Add(const QString& AName, bool IsComment);
  TLangItem* InsertItem(const QString& AName, bool IsComment, int AIndex);
  TLangItem* AddCopy(TLangItem& ASourceItem);
  bool HasItem(const QString& AName) const { return IndexOf(AName) >= 0; }
  TLangItem* FindItem(const QString& AName) const;
  int IndexOf(const QString& AName) const { return FList.IndexOfName(AName); }
  void RemoveItem(int AIndex);
  int ItemCount() const { return FList.Count(); }
  int GetMaxLenIndent() const;

  // The file format; all give true on success. Saving writes the text as it
  // is produced (no document of the whole file in memory).
  bool SaveToStream(QIODevice* AStream);
  // Replaces the file atomically: on failure the old file is intact and the
  // result is false (SaveError says why). Throws when the file cannot be created.
  bool SaveToFile(const QString& AFileName);
  // Format options and header of a new file's document.
  static void PrepareDocument(TXMLFileDocProp& ADoc);
  // The file's text into ASink through ADoc (prepared, no root yet).
  bool SaveTo(TXMLFileDocProp& ADoc, TXmlRewindableSink& ASink);
  // The same text built as a whole document in ADoc (prepared, no root yet):
  // the way of the XML library, to check the streamed text against.
  std::string DocumentText(TXMLFileDocProp& ADoc);
  bool LoadFromStream(QIODevice* AStream);
  // The same, with the item list of a file of at least APiecesFrom bytes
  // (0: never) parsed in runs of AItemsPerPiece items.
  bool LoadFromStream(QIODevice* AStream, std::size_t APiecesFrom, std::size_t AItemsPerPiece);
  // Shows "Could not find language file …" for a missing file; throws when it cannot be opened.
  bool LoadFromFile(const QString& AFileName);
  bool AutoLoad(const QString& ALoadID);
  // Why the last load gave false or was cut short ("invalid format", "version mismatch …").
  const QString& LoadError() const { return FLoadError; }
  // Texts of the last load that were not valid UTF-8: the number of malformed
  // sequences, each read (and saved again) as U+FFFD; 0 when none.
  std::size_t InvalidUtf8Count() const { return FInvalidUtf8; }
  const QString& SaveError() const { return FSaveError; }

  // Writes the constants ("*" items) as a Pascal unit; throws when the file cannot be written.
  void ExportAsPascal(const QString& AFileName);

  void XMLLoadNotify(TXMLSerializer&, TNodeFunction&, bool&, int Step) override;

private:
  friend class TLangItem;
  struct TLoadState;
  // LoadFromStream without giving the freed document's memory back.
  bool readFrom(QIODevice* AStream, std::size_t APiecesFrom, std::size_t AItemsPerPiece);
  bool readDocument(QIODevice* AStream, std::size_t APiecesFrom, std::size_t AItemsPerPiece);
  // Adds ALanguage while reading (exact matches are found without case
  // folding) and returns the list's text of it when it matches exactly.
  QString addLoadedLanguage(const QString& ALanguage);
  // The source captions' chains of the items read so far (only while reading).
  TReferenceChains* loadingChains() const;

  QStringList FLanguages;
  QString FLoadID;
  QString FActiveLng;
  bool FExportOptimized = false;
  bool FMainCaptionUpdate = false;
  TStringList FHeader;
  TItemList FList;
  QString FLoadError;
  std::size_t FInvalidUtf8 = 0;
  QString FSaveError;
  // What reading a file keeps between its items; none outside LoadFromStream.
  std::unique_ptr<TLoadState> FLoading;
};

// Recomputes the state of every existing caption record against its item's
// evaluated source caption, as if each had just been set; creates no record.
// With ALanguages, only the records of those languages (the main language's
// among them only when it is listed).
void RecomputeCaptionStates(TLanguage& ALanguage, const QStringList* ALanguages = nullptr);

// Moves the entries of Order that List holds (case-insensitive) to its front,
// in Order's order; a code Order names twice stays where it was first placed.
void ApplyLanguageOrder(QStringList& List, const QStringList& Order);

// Title and version of language files.
inline const QString& LanguageFileTitle() {
  static const QString title = QStringLiteral("Korvex Language File");
  return title;
}
constexpr std::uint16_t LanguageFileVersion = 512;
