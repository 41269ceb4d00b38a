// Blocks of a table read in runs (several blocks one after another in the file, read at once)
// and kept for reading again, within a budget of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/table_source.h"

// Bytes read at once at most while the reads go on in order.
constexpr std::size_t kLongestRun = 64 * 1024;

// Blocks the next read takes: twice as many as the last while the reads go on in order, up to
// kLongestRun bytes; else one.
inline std::size_t NextRunLength(bool inOrder, std::size_t run, std::size_t blockSize) {
  const std::size_t most = kLongestRun / blockSize > 1 ? kLongestRun / blockSize : 1;
  return inOrder ? (run * 2 < most ? run * 2 : most) : 1;
}

// Blocks read in one go (left uninitialised until read): size bytes, in room for capacity.
struct BlockRun {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
  std::size_t capacity = 0;
  const std::uint8_t* data() const { return bytes.get(); }

  // Room for length bytes; false when there is none.
  static bool Make(std::size_t length, std::shared_ptr<BlockRun>& out);
};

// Blocks kept by a key (an entry of a chain's map, or a block number). The bytes kept never
// exceed the budget given, but for a single run larger than it, which is then kept alone.
// Runs let go for room that nothing else holds are read into again (NewRun) rather than
// allocated anew: with those, the bytes held stay within the budget too.
class KeptBlocks {
 public:
  // The block kept under key, held by keep; false when none is.
  bool Find(std::size_t key, const std::uint8_t*& block, std::shared_ptr<const void>& keep) const;
  bool Holds(std::size_t key) const { return SlotOf(key) != nullptr; }
  // A run of length bytes to read blocks of blockSize into: one let go that nothing holds
  // any more, or a new one; false when there is no room.
  bool NewRun(std::size_t length, std::size_t blockSize, std::shared_ptr<BlockRun>& out);
  // Keeps the n blocks of a run (each blockSize bytes apart) under key .. key+n-1, none of which
  // is kept; lets every block kept go first when the run would not fit in the budget.
  void Keep(std::size_t key, std::size_t n, std::shared_ptr<BlockRun> run, std::size_t blockSize,
            std::size_t budget);
  // Lets every block kept go, and the runs kept for reading into again.
  void Clear();
  bool Empty() const { return runs_.empty(); }

 private:
  // Where a block is kept, found by its key in a table of open addressing: the table's size
  // follows the blocks kept, not the keys (a probe of a large table keeps a few blocks here and
  // there among tens of thousands), and letting every block go is a new generation.
  struct Slot {
    std::size_t key = 0;
    std::uint32_t generation = 0;  // the slot holds a block while this is the table's
    std::uint32_t run = 0;         // 1 + the run's place in runs_
    std::uint32_t at = 0;          // where the block starts in the run
  };
  const Slot* SlotOf(std::size_t key) const;
  Slot& NewSlot(std::size_t key);
  void Grow();
  struct KeptRun {
    std::shared_ptr<BlockRun> run;
    std::size_t key = 0;  // of its first block
    std::size_t n = 0;    // blocks kept under key ..
  };
  // Lets the blocks kept go, keeping the runs nothing else holds for reading into again.
  void MakeRoom();
  // Lets runs kept for reading into go until they and the runs kept take at most budget bytes.
  void TrimSpare(std::size_t budget);

  std::vector<KeptRun> runs_;
  std::vector<Slot> slots_;       // a power of two of them, at most half in use, or none
  std::uint32_t generation_ = 1;  // of the slots in use
  std::size_t used_ = 0;          // slots in use
  std::size_t bytes_ = 0;         // of the runs kept
  std::size_t blockSize_ = 0;
  // Runs let go that nothing held, by the blocks they have room for, and their bytes.
  std::vector<std::vector<std::shared_ptr<BlockRun>>> spare_;
  std::size_t spareBytes_ = 0;
};

// Reads run's bytes from offset until all were read and agrees() holds (what was read before
// reads the same). A file changed since it was opened gives kEngineTableChangedWhileRead; one
// whose status has not changed (written again within one tick of its clock) is read again
// after a pause, for about a second.
template <typename Agrees>
EngineResult ReadRunAgreeing(const TableSource& source, std::uint64_t offset, BlockRun& run,
                             Agrees agrees) {
  for (int attempt = 0;; ++attempt) {
    const std::int64_t got = source.ReadAt(offset, run.bytes.get(), run.size);
    if (got < 0) return kEngineCannotRead;
    // Written since: a block of the new file must not mix with records read before.
    if (ChecksAfterEveryRead() && source.ChangedSinceOpened()) return kEngineTableChangedWhileRead;
    if (static_cast<std::size_t>(got) == run.size && agrees()) return kEngineOk;
    if (!ChecksAfterEveryRead() && source.ChangedSinceOpened()) return kEngineTableChangedWhileRead;
    if (!PauseBeforeReadingAgain(attempt)) return kEngineTableChangedWhileRead;
  }
}
