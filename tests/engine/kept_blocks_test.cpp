// The blocks a reader keeps: each found where its run holds it, the bytes kept within the
// budget (a run larger than the budget kept alone), and the runs read in order growing.
#include "engine/kept_blocks.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kBlock = 100;

std::shared_ptr<const BlockRun> RunOf(std::size_t blocks, std::uint8_t first) {
  std::shared_ptr<BlockRun> run;
  EXPECT_TRUE(BlockRun::Make(blocks * kBlock, run));
  for (std::size_t j = 0; j < blocks; ++j) run->bytes[j * kBlock] = first + j;
  return run;
}

// The first byte of the block kept under key; -1 when none is.
int FirstByteOf(const KeptBlocks& kept, std::size_t key) {
  const std::uint8_t* block = nullptr;
  std::shared_ptr<const void> keep;
  if (!kept.Find(key, block, keep)) return -1;
  EXPECT_NE(keep, nullptr);
  return block[0];
}

TEST(KeptBlocks, KeepsWithinTheBudgetAndLetsAllGoWhenARunWouldNotFit) {
  KeptBlocks kept;
  const std::size_t budget = 3 * kBlock;
  kept.Keep(1, 2, RunOf(2, 10), kBlock, budget);
  kept.Keep(5, 1, RunOf(1, 50), kBlock, budget);
  EXPECT_EQ(FirstByteOf(kept, 1), 10);
  EXPECT_EQ(FirstByteOf(kept, 2), 11);  // the second block of its run
  EXPECT_EQ(FirstByteOf(kept, 5), 50);
  // A fourth block would pass the budget: what was kept goes, the new run stays.
  kept.Keep(7, 1, RunOf(1, 70), kBlock, budget);
  EXPECT_EQ(FirstByteOf(kept, 1), -1);
  EXPECT_EQ(FirstByteOf(kept, 5), -1);
  EXPECT_EQ(FirstByteOf(kept, 7), 70);
  // A run larger than the budget is kept, alone.
  kept.Keep(20, 4, RunOf(4, 200), kBlock, budget);
  EXPECT_EQ(FirstByteOf(kept, 7), -1);
  EXPECT_EQ(FirstByteOf(kept, 23), 203);
  kept.Clear();
  EXPECT_TRUE(kept.Empty());
}

TEST(KeptBlocks, RunsReadInOrderDoubleUpToTheLongestRun) {
  struct Case {
    bool inOrder;
    std::size_t run, blockSize, next;
  };
  for (const Case& c : {Case{false, 8, 2048, 1}, Case{true, 1, 2048, 2}, Case{true, 4, 2048, 8},
                        Case{true, 16, 2048, 32}, Case{true, 32, 2048, 32},
                        Case{true, 1, 128 * 1024, 1}, Case{true, 1, 32 * 1024, 2}}) {
    EXPECT_EQ(NextRunLength(c.inOrder, c.run, c.blockSize), c.next)
        << c.inOrder << " " << c.run << " " << c.blockSize;
  }
}

}  // namespace
