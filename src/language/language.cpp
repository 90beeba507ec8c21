#include "language/language.h"

#include "language/languagesmanager.h"
#include "language/locales.h"
#include "language/refchains.h"
#include "support/delimitedtext.h"
#include "support/exceptions.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- item list

const TTypeInfo* TItemList::staticType() {
  static const TTypeInfo info = TTypeBuilder<TItemList, TPersistentObject>("TItemList").build();
  return &info;
}

TItemList::TItemList(TLanguage* AOwner) : FOwner(AOwner) {}

TItemList::~TItemList() = default;

namespace {
QString nameKey(const QString& AName) {
  QString key = AName;
  char16_t* p = reinterpret_cast<char16_t*>(key.data());
  for (qsizetype i = 0; i < key.size(); ++i)
    if (p[i] >= 'a' && p[i] <= 'z') p[i] = char16_t(p[i] - 32);
  return key;
}
}  // namespace

void TItemList::invalidateIndex() const {
  FIndex.clear();
  FIndexedCount = 0;
}

int TItemList::IndexOfName(const QString& AName) const {
  const int n = int(FItems.size());
  if (!FSorted) {
    // The first item of a name in file order wins, as a linear search finds it.
    for (; FIndexedCount < n; ++FIndexedCount) {
      const QString key = nameKey(FItems[std::size_t(FIndexedCount)]->FName);
      if (!FIndex.contains(key)) FIndex.insert(key, FIndexedCount);
    }
    return FIndex.value(nameKey(AName), -1);
  }
  int lo = 0, hi = n - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareText(FItems[std::size_t(mid)]->FName, AName);
    if (c == 0) return mid;
    if (c < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

void TItemList::SortByName() {
  invalidateIndex();
  FSorted = true;
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
    return CompareText(a->FName, b->FName) < 0;
  });
}

void TItemList::Insert(int AIndex, std::unique_ptr<TLangItem> AItem) {
  if (AIndex < 0 || AIndex > Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  AItem->FLanguage = FOwner;
  if (AIndex < Count()) invalidateIndex();
  FItems.insert(FItems.begin() + AIndex, std::move(AItem));
}

std::unique_ptr<TLangItem> TItemList::Extract(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  std::unique_ptr<TLangItem> item = std::move(FItems[std::size_t(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
  invalidateIndex();
  return item;
}

void TItemList::Move(int AFrom, int ATo) {
  if (AFrom == ATo) return;
  Insert(ATo, Extract(AFrom));
}

TPersistentObject* TItemList::AddItem(const TXNode&, TXMLSerializer&) {
  FItems.push_back(std::make_unique<TLangItem>(FOwner));
  return FItems.back().get();
}

// ---------------------------------------------------------------- language

TLanguage::TLanguage(const QString& ALoadID) : FLoadID(ALoadID), FList(this) {
  LanguagesManager().RegisterLanguage(this);
}

TLanguage::~TLanguage() {
  if (LanguagesManagerAlive()) LanguagesManager().UnregisterLanguage(this);
}

void TLanguage::Clear() {
  FList.Clear();
  FLanguages.clear();
  FHeader.Lines.clear();
}

void TLanguage::AddLanguage(const QString& ALanguage) {
  if (FLanguages.isEmpty()) FLanguages.append(ReferenceLanguage());
  if (LanguageToIndex(ALanguage) < 0) FLanguages.append(ALanguage);
}

QString TLanguage::addLoadedLanguage(const QString& ALanguage) {
  if (!FLoading) {
    // Nearly every record of a file names a code the list already holds exactly.
    for (const QString& code : FLanguages)
      if (code.size() == ALanguage.size() &&
          std::memcmp(code.constData(), ALanguage.constData(), std::size_t(code.size()) * sizeof(QChar)) == 0)
        return code;
    AddLanguage(ALanguage);
    const int i = LanguageToIndex(ALanguage);
    return i >= 0 && FLanguages[i] == ALanguage ? FLanguages[i] : ALanguage;
  }
  // While a file is read the list is indexed, so that a file of very many
  // codes reads in linear time; the same answers as the search above.
  TLoadState& s = *FLoading;
  // A code read again shares its text with the list entry it matches (the
  // reader hands out one text per short value), so identity settles it.
  if (s.Next < FLanguages.size()) {
    const QString& next = FLanguages[s.Next];
    if (next.constData() == ALanguage.constData() && next.size() == ALanguage.size() && !next.isEmpty())
      return FLanguages[s.Next++];
  }
  auto index = [&] {
    if (s.Indexed > FLanguages.size()) {
      s.Exact.clear();
      s.Folded.clear();
      s.Indexed = 0;
    }
    for (; s.Indexed < FLanguages.size(); ++s.Indexed) {
      const QString& code = FLanguages[s.Indexed];
      if (!s.Exact.contains(code)) s.Exact.insert(code, s.Indexed);
      const QString key = nameKey(code);
      if (!s.Folded.contains(key)) s.Folded.insert(key, s.Indexed);
    }
  };
  index();
  if (const auto exact = s.Exact.constFind(ALanguage); exact != s.Exact.cend()) {
    s.Next = *exact + 1;
    return FLanguages[*exact];
  }
  if (FLanguages.isEmpty()) {
    FLanguages.append(ReferenceLanguage());
    index();
  }
  if (const auto folded = s.Folded.constFind(nameKey(ALanguage)); folded != s.Folded.cend())
    return FLanguages[*folded] == ALanguage ? FLanguages[*folded] : ALanguage;
  FLanguages.append(ALanguage);
  return ALanguage;
}

TReferenceChains* TLanguage::loadingChains() const { return FLoading ? &FLoading->Chains : nullptr; }

void TLanguage::DeleteLanguage(const QString& ALanguage) {
  // The list finds a code in any letter case; the records carry the file's own
  // spelling, so that is the one to remove (else they would outlive the list
  // entry and come back with the next load).
  const int i = LanguageToIndex(ALanguage);
  const QString code = i >= 0 ? FLanguages[i] : ALanguage;
  if (i >= 0) FLanguages.removeAt(i);
  for (int k = 0; k < FList.Count(); ++k) FList.Items(k)->RemoveLanguage(code);
}

int TLanguage::LanguageToIndex(const QString& ALanguage) const { return IndexOfText(FLanguages, ALanguage); }

QString TLanguage::GetLanguage(int Index) const {
  return Index < 0 || Index >= FLanguages.size() ? QString() : FLanguages[Index];
}

void TLanguage::SetLangOrder(const QStringList& AList) { ApplyLanguageOrder(FLanguages, AList); }

void TLanguage::RenameLanguage(const QString& OldID, const QString& NewID) {
  int i = LanguageToIndex(OldID);
  if (i < 0) {
    FLanguages.append(OldID);
    i = int(FLanguages.size()) - 1;
  }
  // The records carry the file's own spelling of the old code (see DeleteLanguage).
  const QString oldCode = FLanguages[i];
  FLanguages[i] = NewID;
  for (int k = 0; k < FList.Count(); ++k) FList.Items(k)->RenameLanguage(oldCode, NewID);
}

void TLanguage::GetLanguagesDisplay(QStringList& AList, bool IncludeExt) const {
  AList = GetLanguagesDisplayArray(IncludeExt);
}

QStringList TLanguage::GetLanguagesDisplayArray(bool IncludeExt) const {
  QStringList list;
  for (const QString& code : FLanguages) list.append(LanguageDisplayName(code, IncludeExt));
  return list;
}

TLangItem* TLanguage::Add(const QString& AName, bool IsComment) { return InsertItem(AName, IsComment, ItemCount()); }

TLangItem* TLanguage::InsertItem(const QString& AName, bool IsComment, int AIndex) {
  auto item = std::make_unique<TLangItem>(this);
  item->FName = AName;
  item->FIsComment = IsComment;
  item->UpdateOptions();  // the name decides them: shown valid or invalid at once
  TLangItem* result = item.get();
  FList.Insert(std::min(AIndex, ItemCount()), std::move(item));
  if (!IsComment)
    for (const QString& code : FLanguages) result->CapItem(code)->Caption = EmptyMarker();
  return result;
}

TLangItem* TLanguage::AddCopy(TLangItem& ASourceItem) {
  TLangItem* item = Add(ASourceItem.Name(), ASourceItem.IsComment());
  item->Assign(ASourceItem);
  return item;
}

TLangItem* TLanguage::FindItem(const QString& AName) const {
  const int i = IndexOf(AName);
  return i < 0 ? nullptr : FList.Items(i);
}

void TLanguage::RemoveItem(int AIndex) { FList.Extract(AIndex); }

int TLanguage::GetMaxLenIndent() const {
  int len = 0;
  for (int i = 0; i < FList.Count(); ++i) len = std::max(len, int(FList.Items(i)->Name().size()));
  return len;
}

void ApplyLanguageOrder(QStringList& List, const QStringList& Order) {
  int pos = 0;
  for (const QString& code : Order) {
    const int i = IndexOfText(List, code);
    // Before pos: placed already by an earlier entry of the same code.
    if (i < 0 || i < pos) continue;
    if (i != pos) List.move(i, pos);
    ++pos;
  }
}
