// Blocks of a table read in runs (several blocks one after another in the file, read at once)
// and kept for reading again, within a budget of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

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

// Blocks read in one go (left uninitialised until read).
struct BlockRun {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
  const std::uint8_t* data() const { return bytes.get(); }

  // Room for length bytes; false when there is none.
  static bool Make(std::size_t length, std::shared_ptr<BlockRun>& out);
};

// Blocks kept by a key (an entry of a chain's map, or a block number). The bytes kept never
// exceed the budget given, but for a single run larger than it, which is then kept alone.
class KeptBlocks {
 public:
  // The block kept under key, held by keep; false when none is.
  bool Find(std::size_t key, const std::uint8_t*& block, std::shared_ptr<const void>& keep) const;
  bool Holds(std::size_t key) const { return kept_.count(key) != 0; }
  // Keeps the n blocks of a run (each blockSize bytes apart) under key .. key+n-1, none of which
  // is kept; lets every block kept go first when the run would not fit in the budget.
  void Keep(std::size_t key, std::size_t n, const std::shared_ptr<const BlockRun>& run,
            std::size_t blockSize, std::size_t budget);
  void Clear();
  bool Empty() const { return kept_.empty(); }

 private:
  struct Kept {
    std::shared_ptr<const BlockRun> run;
    std::size_t at = 0;  // where the block starts in the run
  };
  std::unordered_map<std::size_t, Kept> kept_;
  std::size_t bytes_ = 0;  // of the runs kept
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
