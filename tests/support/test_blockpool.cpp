// Fixed-size blocks: every block is distinct and aligned, a block given back
// is handed out again, and a slab whose blocks are all free goes back to the
// system (one empty slab is kept).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/blockpool.h"

TEST(BlockPoolTest, BlocksAreDistinctAlignedAndKeepTheirContent) {
  TBlockPool pool(61);
  EXPECT_EQ(pool.BlockSize(), 64u);
  // More than one slab's worth, so that blocks come from several slabs.
  const std::size_t n = 3 * TBlockPool::kSlabSize / pool.BlockSize();
  std::vector<unsigned char*> blocks;
  for (std::size_t i = 0; i < n; ++i) {
    auto* b = static_cast<unsigned char*>(pool.Allocate());
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % 8, 0u);
    std::memset(b, int(i & 0xFF), pool.BlockSize());
    blocks.push_back(b);
  }
  EXPECT_EQ(pool.LiveBlocks(), n);
  EXPECT_GE(pool.SlabCount(), 3u);
  std::vector<unsigned char*> sorted = blocks;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], 64) << "blocks overlap";
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < pool.BlockSize(); ++k) ASSERT_EQ(blocks[i][k], (i & 0xFF)) << "block " << i;
  for (unsigned char* b : blocks) pool.Release(b);
  EXPECT_EQ(pool.LiveBlocks(), 0u);
}

TEST(BlockPoolTest, FreedBlocksAreReusedAndEmptySlabsGoBack) {
  TBlockPool pool(64);
  const std::size_t perSlab = TBlockPool::kSlabSize / pool.BlockSize() - 1;
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < 4 * perSlab; ++i) blocks.push_back(pool.Allocate());
  const std::size_t full = pool.SlabCount();
  EXPECT_GE(full, 4u);

  // One block given back in the middle: the next allocation takes it again.
  void* middle = blocks[blocks.size() / 2];
  pool.Release(middle);
  EXPECT_EQ(pool.Allocate(), middle);
  EXPECT_EQ(pool.SlabCount(), full);

  // Everything given back: one empty slab stays for the next allocations.
  for (void* b : blocks) pool.Release(b);
  EXPECT_EQ(pool.LiveBlocks(), 0u);
  EXPECT_EQ(pool.SlabCount(), 1u);
  void* again = pool.Allocate();
  EXPECT_EQ(pool.SlabCount(), 1u);
  pool.Release(again);
  pool.Release(nullptr);
  EXPECT_EQ(pool.LiveBlocks(), 0u);
}
