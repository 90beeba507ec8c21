/*
 * Hands out equal blocks from slabs whose header sits at their start. FAvailable lists the slabs
 * that still have a free block: Allocate takes from the first and unlinks it when it fills up, and
 * Release puts a full slab back on the list, or retires a slab once its last block returns. Both
 * change the lists and counters under FLock, while the private helpers rely on the caller holding
 * it.
 */
#include "support/blockpool.h"

#include <cstdlib>
#include <new>

struct TBlockPool::TSlab {
  TSlab* Prev = nullptr;
  TSlab* Next = nullptr;
  void* Free = nullptr;      // blocks given back, linked through their first word
  std::uint32_t Live = 0;    // blocks in use
  std::uint32_t Carved = 0;  // blocks handed out at least once (the rest were never touched)
  bool Listed = false;       // in FAvailable
};

namespace {
// Rounded up to 16: with 8-byte pointers, 55 / 16 * 16 gives 48.
constexpr std::size_t kHeader = (sizeof(void*) * 3 + 16 + 15) / 16 * 16;

char* slabBlocks(void* ASlab) { return static_cast<char*>(ASlab) + kHeader; }

// Slabs come from the heap, so that a model read from a document takes over
// the memory the document gives back while it is read.
void* allocSlab() { return std::aligned_alloc(TBlockPool::kSlabSize, TBlockPool::kSlabSize); }
}  // namespace

TBlockPool::TBlockPool(std::size_t ABlockSize)
    : FBlockSize(ABlockSize < sizeof(void*) ? sizeof(void*) : (ABlockSize + 7) / 8 * 8) {
  static_assert(sizeof(TSlab) <= kHeader, "slab header");
  FCapacity = std::uint32_t((kSlabSize - kHeader) / FBlockSize);
}

void TBlockPool::unlink(TSlab* ASlab) noexcept {
  if (ASlab->Prev)
    ASlab->Prev->Next = ASlab->Next;
  else
    FAvailable = ASlab->Next;
  if (ASlab->Next) ASlab->Next->Prev = ASlab->Prev;
  ASlab->Prev = ASlab->Next = nullptr;
  ASlab->Listed = false;
}

void TBlockPool::pushFront(TSlab* ASlab) noexcept {
  ASlab->Prev = nullptr;
  ASlab->Next = FAvailable;
  if (FAvailable) FAvailable->Prev = ASlab;
  FAvailable = ASlab;
  ASlab->Listed = true;
}

TBlockPool::TSlab* TBlockPool::newSlab() {
  void* mem = FSpare;
  FSpare = nullptr;
  if (!mem) {
    mem = allocSlab();
    if (!mem) throw std::bad_alloc();
    // FSlabs counts the spare too, so it grows only for new memory.
    ++FSlabs;
  }
  return new (mem) TSlab();
}

void* TBlockPool::Allocate() {
  std::lock_guard<std::mutex> guard(FLock);
  TSlab* slab = FAvailable;
  if (!slab) {
    slab = newSlab();
    pushFront(slab);
  }
  void* block;
  // Returned blocks go first; a new one is carved only when there are none, leaving the rest of
  // the slab untouched.
  if (slab->Free) {
    block = slab->Free;
    slab->Free = *static_cast<void**>(block);
  } else {
    block = slabBlocks(slab) + std::size_t(slab->Carved) * FBlockSize;
    ++slab->Carved;
  }
  ++slab->Live;
  ++FLive;
  if (slab->Live == FCapacity) unlink(slab);
  return block;
}

void TBlockPool::Release(void* ABlock) noexcept {
  if (!ABlock) return;
  std::lock_guard<std::mutex> guard(FLock);
  // Clearing the low 15 bits gives the slab: 0x12345678 becomes 0x12340000. This needs slabs
  // aligned to kSlabSize, a power of two.
  auto* slab = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(ABlock) & ~std::uintptr_t(kSlabSize - 1));
  *static_cast<void**>(ABlock) = slab->Free;
  slab->Free = ABlock;
  --slab->Live;
  --FLive;
  if (slab->Live > 0) {
    if (!slab->Listed) pushFront(slab);
    return;
  }
  if (slab->Listed) unlink(slab);
  slab->~TSlab();
  // Keeping one empty slab spares a heap call when use swings around a slab boundary.
  if (!FSpare) {
    FSpare = slab;
    return;
  }
  std::free(slab);
  --FSlabs;
}

std::size_t TBlockPool::SlabCount() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FSlabs;
}

std::size_t TBlockPool::LiveBlocks() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FLive;
}
