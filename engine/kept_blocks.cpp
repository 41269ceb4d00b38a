/*
 * Keeps runs of blocks in memory by giving each block its own map entry, with its offset and a
 * share in the run's bytes.
 */
#include "engine/kept_blocks.h"

#include <algorithm>
#include <cassert>
#include <new>

bool BlockRun::Make(std::size_t length, std::shared_ptr<BlockRun>& out) {
  try {
    out = std::make_shared<BlockRun>();
    out->bytes.reset(new std::uint8_t[length]);
    out->size = length;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool KeptBlocks::Find(std::size_t key, const std::uint8_t*& block,
                      std::shared_ptr<const void>& keep) const {
  const auto found = kept_.find(key);
  if (found == kept_.end()) return false;
  block = found->second.run->data() + found->second.at;
  // The share keeps the bytes valid for the caller even after Clear drops the map's entries.
  keep = found->second.run;
  return true;
}

void KeptBlocks::Keep(std::size_t key, std::size_t n, const std::shared_ptr<const BlockRun>& run,
                      std::size_t blockSize, std::size_t budget) {
  assert(run != nullptr && n >= 1 && (n - 1) * blockSize < run->size);
  // With a budget of 100, a run of 40 coming to 70 kept bytes clears those 70 and leaves 40.
  if (bytes_ + run->size > budget) Clear();
  bytes_ += run->size;
  for (std::size_t j = 0; j < n; ++j) {
    assert(!Holds(key + j));  // a block is read only when it is not kept
    kept_[key + j] = Kept{run, j * blockSize};
  }
  assert(bytes_ <= std::max(budget, run->size));
}

void KeptBlocks::Clear() {
  kept_.clear();
  bytes_ = 0;
}
