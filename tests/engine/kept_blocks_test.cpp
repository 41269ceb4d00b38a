// The blocks a reader keeps: each found where its run holds it, the bytes kept within the
// budget (a run larger than the budget kept alone), runs let go read into again only when
// nothing holds them, and the runs read in order growing.
#include "engine/kept_blocks.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kBlock = 100;

std::shared_ptr<BlockRun> RunOf(std::size_t blocks, std::uint8_t first) {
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

// A run let go for room is read into again only when nothing else holds it: a block given out
// (a record read from it) keeps its bytes while it is held, whatever is read after.
TEST(KeptBlocks, ReadsIntoARunLetGoOnlyWhenNothingElseHoldsIt) {
  KeptBlocks kept;
  const std::size_t budget = 2 * kBlock;
  std::shared_ptr<BlockRun> held, free;
  ASSERT_TRUE(kept.NewRun(kBlock, kBlock, held));
  ASSERT_TRUE(kept.NewRun(kBlock - 10, kBlock, free));  // a short block: room for a whole one
  EXPECT_EQ(free->size, kBlock - 10);
  held->bytes[0] = 1;
  free->bytes[0] = 2;
  const BlockRun* freeRun = free.get();
  kept.Keep(1, 1, held, kBlock, budget);
  kept.Keep(2, 1, std::move(free), kBlock, budget);
  const std::uint8_t* block = nullptr;
  std::shared_ptr<const void> keep;
  ASSERT_TRUE(kept.Find(1, block, keep));
  held.reset();
  // A third block lets both go; the next two reads get the free run again, then a new one.
  std::shared_ptr<BlockRun> third;
  ASSERT_TRUE(kept.NewRun(kBlock, kBlock, third));
  kept.Keep(3, 1, std::move(third), kBlock, budget);
  EXPECT_FALSE(kept.Holds(1));
  std::shared_ptr<BlockRun> again, fresh;
  ASSERT_TRUE(kept.NewRun(kBlock, kBlock, again));
  ASSERT_TRUE(kept.NewRun(kBlock, kBlock, fresh));
  EXPECT_EQ(again.get(), freeRun);
  EXPECT_EQ(again->size, kBlock);
  EXPECT_NE(fresh->data(), block);
  again->bytes[0] = 7;
  fresh->bytes[0] = 8;
  EXPECT_EQ(block[0], 1);  // still held: never read into
  // A run of more blocks is not read into one of fewer.
  std::shared_ptr<BlockRun> two;
  ASSERT_TRUE(kept.NewRun(2 * kBlock, kBlock, two));
  EXPECT_EQ(two->capacity, 2 * kBlock);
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

// Blocks kept under keys far apart (a probe here and there in a large table), more of them
// than the slots the table starts with: each is found under its own key and no other, and a
// run that passes the budget lets them all go at once.
TEST(KeptBlocks, FindsBlocksUnderKeysFarApartAndLetsThemAllGo) {
  KeptBlocks kept;
  const std::size_t count = 300;
  const std::size_t budget = count * kBlock;
  for (std::size_t i = 0; i < count; ++i)
    kept.Keep(i * 9973, 1, RunOf(1, static_cast<std::uint8_t>(i)), kBlock, budget);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(FirstByteOf(kept, i * 9973), static_cast<std::uint8_t>(i)) << i;
    EXPECT_EQ(FirstByteOf(kept, i * 9973 + 1), -1) << i;
  }
  kept.Keep(7, 1, RunOf(1, 70), kBlock, budget);
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(FirstByteOf(kept, i * 9973), -1) << i;
  EXPECT_EQ(FirstByteOf(kept, 7), 70);
}
