#pragma once
// Fixed-size blocks for objects a model holds by the hundred thousand (the
// caption records of a file): each block costs its exact size, without the
// header and rounding of a heap block. Blocks are carved from 32 KB slabs
// aligned to their size, so a block finds its slab from its own address; a
// slab whose blocks are all free again goes back to the system (one empty
// slab is kept for the next allocations). Safe to use from several threads.

#include <cstddef>
#include <cstdint>
#include <mutex>

class TBlockPool {
public:
  // ABlockSize is rounded up to a multiple of 8 (the alignment of a block).
  explicit TBlockPool(std::size_t ABlockSize);
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;

  // Throws std::bad_alloc when no slab can be had.
  void* Allocate();
  // ABlock came from Allocate of this pool (null is ignored).
  void Release(void* ABlock) noexcept;

  std::size_t BlockSize() const { return FBlockSize; }
  // Slabs held (in use or the one kept empty), and blocks in use.
  std::size_t SlabCount() const;
  std::size_t LiveBlocks() const;

  static constexpr std::size_t kSlabSize = std::size_t(32) * 1024;

private:
  struct TSlab;
  TSlab* newSlab();
  void unlink(TSlab* ASlab) noexcept;
  void pushFront(TSlab* ASlab) noexcept;

  const std::size_t FBlockSize;
  std::uint32_t FCapacity = 0;  // blocks per slab
  mutable std::mutex FLock;
  TSlab* FAvailable = nullptr;  // slabs with a free block
  TSlab* FSpare = nullptr;      // an empty slab kept back
  std::size_t FSlabs = 0;
  std::size_t FLive = 0;
};
