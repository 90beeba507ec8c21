#include "memory/opentexts.h"

#include "memory/memoryfill.h"
#include "memory/memorytext.h"
#include "language/language.h"

#include <QSet>
#include <algorithm>
#include <atomic>

namespace {

// The items of one block: an edit of one item takes its block's pairs again.
constexpr int kBlockItems = 256;

enum : quint8 { skComment = 1, skNoEnglish = 2, skNoText = 4, skLinking = 8 };

quint64 nextSerial() {
  static std::atomic<quint64> serials{0};
  return ++serials;
}

int indexOf(const TCaptionList& ACaps, const TCaptionRecord* ARecord) {
  for (int k = 0; k < ACaps.Count(); ++k)
    if (ACaps.At(k) == ARecord) return k;
  return -1;
}

// Equal texts; a text still in the buffer it was kept from is told at once.
bool sameText(const QString& A, const QString& B) {
  return A.size() == B.size() && (A.constData() == B.constData() || A == B);
}

// The record of ACode when it still stands at AAt (else none: the item is
// taken as changed, which is never wrong).
const TCaptionRecord* recordAt(const TCaptionList& ACaps, int AAt, const QString& ACode) {
  if (AAt < 0 || AAt >= ACaps.Count()) return nullptr;
  const TCaptionRecord* r = ACaps.At(AAt);
  return sameText(r->FID, ACode) ? r : nullptr;
}

TOpenTextsSeen seenOf(TLangItem& AItem, const QString& ACode) {
  TOpenTextsSeen seen;
  seen.Item = &AItem;
  seen.Name = AItem.Name();
  if (AItem.IsComment()) {
    seen.Kind = skComment;
    return seen;
  }
  const TCaptionList& caps = AItem.Captions();
  if (const TCaptionRecord* ref = caps.Find(ReferenceLanguage())) {
    seen.English = ref->Caption;
    seen.EnglishCounter = ref->Counter;
    seen.EnglishAt = indexOf(caps, ref);
  } else {
    seen.Kind |= skNoEnglish;
  }
  if (const TCaptionRecord* r = caps.Find(ACode)) {
    seen.Text = r->Caption;
    seen.TextCounter = r->Counter;
    seen.TextAt = indexOf(caps, r);
  } else {
    seen.Kind |= skNoText;
  }
  if (AItem.Options().Contains(ioReference) || IsReferenceTag(seen.English) || IsReferenceTag(seen.Text))
    seen.Kind |= skLinking;
  return seen;
}

// Whether AItem is as ASeen tells, read in place (nothing copied: most items are).
bool sameSeen(const TOpenTextsSeen& ASeen, TLangItem& AItem, const QString& ACode) {
  if (ASeen.Item != &AItem || !sameText(ASeen.Name, AItem.Name())) return false;
  if (AItem.IsComment()) return ASeen.Kind == skComment;
  if (ASeen.Kind & skComment) return false;
  const TCaptionList& caps = AItem.Captions();
  // A record seen is looked for where it stood, a missing one in the whole list.
  const bool noEnglish = ASeen.Kind & skNoEnglish, noText = ASeen.Kind & skNoText;
  const TCaptionRecord* ref =
      noEnglish ? caps.Find(ReferenceLanguage()) : recordAt(caps, ASeen.EnglishAt, ReferenceLanguage());
  const TCaptionRecord* r = noText ? caps.Find(ACode) : recordAt(caps, ASeen.TextAt, ACode);
  if (!ref != noEnglish || !r != noText) return false;
  if (ref && (ref->Counter != ASeen.EnglishCounter || !sameText(ref->Caption, ASeen.English))) return false;
  if (r && (r->Counter != ASeen.TextCounter || !sameText(r->Caption, ASeen.Text))) return false;
  // The same texts: the same links; only the item's options may differ.
  return AItem.Options().Contains(ioReference) == bool(ASeen.Kind & skLinking) || (ASeen.Kind & skLinking);
}

std::shared_ptr<const TOpenTextsBlock> takeBlock(TLanguage& ALanguage, const QString& AUnit, const QString& ACode,
                                                 int AFirst) {
  auto block = std::make_shared<TOpenTextsBlock>();
  block->Serial = nextSerial();
  block->First = AFirst;
  const int end = std::min(ALanguage.ItemCount(), AFirst + kBlockItems);
  block->Seen.reserve(std::size_t(end - AFirst));
  for (int i = AFirst; i < end; ++i) block->Seen.push_back(seenOf(*ALanguage.Item(i), ACode));
  // The runs of items that follow no link.
  for (int i = AFirst; i < end;) {
    if (block->Seen[std::size_t(i - AFirst)].Kind & skLinking) {
      ++i;
      continue;
    }
    int run = i;
    while (run < end && !(block->Seen[std::size_t(run - AFirst)].Kind & skLinking)) ++run;
    std::vector<TMemoryPair> pairs = ConfirmedPairs(ALanguage, AUnit, 0, ACode, i, run - i);
    block->Pairs.insert(block->Pairs.end(), std::make_move_iterator(pairs.begin()), std::make_move_iterator(pairs.end()));
    i = run;
  }
  return block;
}

// The pairs of the items of ABlocks that follow links.
std::shared_ptr<const TOpenTextsBlock> takeLinked(TLanguage& ALanguage, const QString& AUnit, const QString& ACode,
                                                  const std::vector<std::shared_ptr<const TOpenTextsBlock>>& ABlocks) {
  auto linked = std::make_shared<TOpenTextsBlock>();
  linked->Serial = nextSerial();
  linked->First = -1;
  for (const auto& block : ABlocks)
    for (std::size_t k = 0; k < block->Seen.size(); ++k)
      if (block->Seen[k].Kind & skLinking) {
        std::vector<TMemoryPair> pairs = ConfirmedPairs(ALanguage, AUnit, 0, ACode, block->First + int(k), 1);
        for (TMemoryPair& p : pairs) linked->Pairs.push_back(std::move(p));
      }
  return linked;
}

// Whether the items of ABlock are as they were when it was taken.
bool unchanged(const TOpenTextsBlock& ABlock, TLanguage& ALanguage, const QString& ACode) {
  for (std::size_t k = 0; k < ABlock.Seen.size(); ++k)
    if (!sameSeen(ABlock.Seen[k], *ALanguage.Item(ABlock.First + int(k)), ACode)) return false;
  return true;
}

std::shared_ptr<TOpenTexts> emptyCopy(TLanguage& ALanguage, const QString& AUnit, const QString& ACode) {
  auto texts = std::make_shared<TOpenTexts>();
  texts->Serial = nextSerial();
  texts->Unit = AUnit;
  texts->Language = ACode;
  texts->File = &ALanguage;
  texts->ItemCount = ALanguage.ItemCount();
  texts->Listed = !ACode.isEmpty() && ACode != ReferenceLanguage() && ALanguage.Languages().contains(ACode);
  return texts;
}

}  // namespace

std::size_t TOpenTexts::PairCount() const {
  std::size_t n = 0;
  for (const auto& b : Blocks) n += b->Pairs.size();
  return n;
}

std::shared_ptr<const TOpenTexts> CopyOpenTexts(TLanguage& ALanguage, const QString& AUnit,
                                                const QString& ALanguageCode) {
  auto texts = emptyCopy(ALanguage, AUnit, ALanguageCode);
  for (int first = 0; first < texts->ItemCount; first += kBlockItems)
    texts->Blocks.push_back(takeBlock(ALanguage, AUnit, ALanguageCode, first));
  texts->Blocks.push_back(takeLinked(ALanguage, AUnit, ALanguageCode, texts->Blocks));
  return texts;
}

std::shared_ptr<const TOpenTexts> UpdateOpenTexts(const std::shared_ptr<const TOpenTexts>& AOld,
                                                  TLanguage& ALanguage, const QString& AUnit,
                                                  const QString& ALanguageCode) {
  auto texts = emptyCopy(ALanguage, AUnit, ALanguageCode);
  // Items inserted or removed shift every block after them: all is taken again.
  if (!AOld || AOld->File != &ALanguage || AOld->Unit != AUnit || AOld->Language != ALanguageCode ||
      AOld->ItemCount != texts->ItemCount || AOld->Listed != texts->Listed)
    return CopyOpenTexts(ALanguage, AUnit, ALanguageCode);
  bool same = true;
  texts->Blocks.reserve(AOld->Blocks.size());
  for (const auto& block : AOld->Blocks) {
    if (block->First < 0) continue;
    if (unchanged(*block, ALanguage, ALanguageCode)) {
      texts->Blocks.push_back(block);
    } else {
      texts->Blocks.push_back(takeBlock(ALanguage, AUnit, ALanguageCode, block->First));
      same = false;
    }
  }
  if (same) return AOld;
  // Any change may reach an item that follows links.
  texts->Blocks.push_back(takeLinked(ALanguage, AUnit, ALanguageCode, texts->Blocks));
  return texts;
}

QVector<int> TOpenTextsMatcher::number(const QStringList& AWords) {
  QVector<int> numbers;
  numbers.reserve(AWords.size());
  for (const QString& w : AWords) {
    auto it = FNumbers.constFind(w);
    if (it == FNumbers.cend()) it = FNumbers.insert(w, int(FNumbers.size()));
    numbers.append(*it);
  }
  return numbers;
}

const std::vector<QVector<int>>& TOpenTextsMatcher::wordsOf(const TOpenTextsBlock& ABlock) {
  auto found = FWords.find(ABlock.Serial);
  if (found != FWords.end()) return found->second;
  std::vector<QVector<int>> words;
  words.reserve(ABlock.Pairs.size());
  for (const TMemoryPair& p : ABlock.Pairs) words.push_back(number(MemoryWordTexts(p.Source)));
  return FWords.emplace(ABlock.Serial, std::move(words)).first->second;
}

void TOpenTextsMatcher::forgetOthers(const TOpenTextsList& AKept) {
  // Copies replaced since (a file edited, closed) are never asked again.
  std::size_t blocks = 0;
  for (const auto& t : AKept) blocks += t->Blocks.size();
  if (FWords.size() <= 2 * blocks + 4) return;
  QSet<quint64> kept;
  for (const auto& t : AKept)
    for (const auto& b : t->Blocks) kept.insert(b->Serial);
  for (auto it = FWords.begin(); it != FWords.end();)
    it = kept.contains(it->first) ? std::next(it) : FWords.erase(it);
  if (FNumbers.size() > 1000000) {
    FNumbers.clear();
    FWords.clear();
  }
}

std::vector<TMemorySuggestion> TOpenTextsMatcher::Suggestions(const TOpenTextsList& AFiles, const QString& ASource,
                                                              int AMinScore, const QString& ASkipUnit,
                                                              const QString& ASkipItem) {
  forgetOthers(AFiles);
  std::vector<TMemorySuggestion> list;
  const QVector<int> numbers = number(MemoryWordTexts(ASource));
  const qsizetype n = numbers.size();
  const int minScore = std::max(1, AMinScore);
  for (const auto& file : AFiles) {
    const bool skipping = !ASkipItem.isEmpty() && file->Unit == ASkipUnit;
    for (const auto& block : file->Blocks) {
    const std::vector<QVector<int>>& words = wordsOf(*block);
    for (std::size_t i = 0; i < block->Pairs.size(); ++i) {
      const TMemoryPair& p = block->Pairs[i];
      if (skipping && p.Item == ASkipItem) continue;
      int score = 100;
      if (p.Source != ASource) {
        // A text of m words scores at most 100 * min(n, m) / max(n, m), and at
        // most 100 * k / max(n, m) when only k of its words occur in the text looked up.
        const QVector<int>& theirs = words[i];
        const qsizetype m = theirs.size();
        if (m * 100 < n * minScore || n * 100 < m * minScore) continue;
        qsizetype shared = 0;
        for (const int w : theirs) shared += numbers.contains(w) ? 1 : 0;
        if (shared * 100 < std::max(n, m) * minScore) continue;
        score = MatchScore(numbers, theirs);
      }
      if (score < AMinScore) continue;
      list.push_back({score, p.Source, p.Language, p.Translation, p.Unit, p.Item, 1, 0});
    }
    }
  }
  std::sort(list.begin(), list.end(), SuggestionBefore);
  return list;
}
