/*
 * Holds messages in the order they were added until Sort rearranges them, and builds the one-line
 * text for showing one. The owned messages and the numbers they got when added sit in two parallel
 * vectors, so whatever erases or moves an entry must do the same to both. A change ends in
 * changed(), which calls OnChange only once both vectors agree again.
 */
#include "grid/msglist.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

void TMsgList::AddMsg(const QString& Msg, const void* Obj, int Info1, int Info2, TMsgType MType) {
  auto info = std::make_unique<TMsgInfo>();
  info->Msg = Msg;
  info->Obj = Obj;
  info->MType = MType;
  info->Info1 = Info1;
  info->Info2 = Info2;
  FItems.push_back(std::move(info));
  FAddedAt.push_back(FNextAdded++);
  changed();
}

void TMsgList::ClearObj(const void* Obj) {
  bool removed = false;
  // Going from the end keeps the indexes still to be visited right after an erase.
  for (int i = Count() - 1; i >= 0; --i) {
    if (FItems[std::size_t(i)]->Obj != Obj) continue;
    FItems.erase(FItems.begin() + i);
    FAddedAt.erase(FAddedAt.begin() + i);
    removed = true;
  }
  if (removed) changed();
}

// The pointer stays the list's own: it survives Sort, which moves only the owners, and ends when
// its message is removed.
TMsgInfo* TMsgList::FindMsg(const void* Obj, int Info1, int Info2) const {
  for (const auto& info : FItems)
    if (info->Obj == Obj && info->Info1 == Info1 && info->Info2 == Info2) return info.get();
  return nullptr;
}

void TMsgList::Remove(const TMsgInfo* AMsg) {
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i].get() != AMsg) continue;
    FItems.erase(FItems.begin() + std::ptrdiff_t(i));
    FAddedAt.erase(FAddedAt.begin() + std::ptrdiff_t(i));
    changed();
    return;
  }
}

void TMsgList::Clear() {
  FItems.clear();
  FAddedAt.clear();
  changed();
}

void TMsgList::Sort() {
  // An object's group stands where its earliest message still in the list was
  // added, so the group order does not depend on addresses or earlier sorts.
  std::unordered_map<const void*, std::uint64_t> groupRank;
  // Added A, B, A get 0, 1, 2, so A ranks 0 and B 1; with the first A removed, A ranks 2 and B's
  // group comes first.
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    auto it = groupRank.find(FItems[i]->Obj);
    if (it == groupRank.end())
      groupRank.emplace(FItems[i]->Obj, FAddedAt[i]);
    else
      it->second = std::min(it->second, FAddedAt[i]);
  }
  std::vector<std::size_t> order(FItems.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const TMsgInfo& x = *FItems[a];
    const TMsgInfo& y = *FItems[b];
    // The enum rises with severity, so the greater value goes first.
    if (x.MType != y.MType) return x.MType > y.MType;
    const std::uint64_t rx = groupRank[x.Obj];
    const std::uint64_t ry = groupRank[y.Obj];
    if (rx != ry) return rx < ry;
    return x.Msg.compare(y.Msg, Qt::CaseInsensitive) < 0;
  });
  std::vector<std::unique_ptr<TMsgInfo>> items;
  std::vector<std::uint64_t> addedAt;
  items.reserve(order.size());
  addedAt.reserve(order.size());
  for (std::size_t i : order) {
    // FItems holds null pointers from here until the new vector takes its place.
    items.push_back(std::move(FItems[i]));
    addedAt.push_back(FAddedAt[i]);
  }
  FItems = std::move(items);
  FAddedAt = std::move(addedAt);
  changed();
}

void TMsgList::changed() {
  if (OnChange) OnChange();
}

namespace {

// Each run of CR/LF goes; a run that starts with CR leaves one blank between words.
QString singleLine(QStringView AText) {
  QString out;
  out.reserve(AText.size());
  qsizetype i = 0;
  while (i < AText.size()) {
    const QChar ch = AText[i];
    if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n')) {
      out += ch;
      ++i;
      continue;
    }
    const bool startsWithCR = ch == QLatin1Char('\r');
    while (i < AText.size() && (AText[i] == QLatin1Char('\r') || AText[i] == QLatin1Char('\n'))) ++i;
    if (startsWithCR && !out.isEmpty() && !out.endsWith(QLatin1Char(' '))) out += QLatin1Char(' ');
  }
  return out;
}

}  // namespace

QString MessageLineText(const QString& AMsg) {
  constexpr qsizetype maxLength = 240;
  // The cut comes before line breaks are folded, so the result can be shorter than 240 characters
  // plus the dots.
  if (AMsg.size() > maxLength) return singleLine(QStringView(AMsg).left(maxLength)) + QStringLiteral("...");
  return singleLine(AMsg);
}
