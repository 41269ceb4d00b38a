/*
 * Keeps blocks already read in memory, within a byte budget, and finds them again by key. A caller
 * that finds a block missing gets a buffer from NewRun, fills it and passes it to Keep, which
 * enters each of its blocks in an open-addressing hash table whose slots point into runs_. When a
 * new run would pass the budget, the kept blocks are dropped all at once, and runs held by nobody
 * else become spares that NewRun hands out again.
 */
#include "engine/kept_blocks.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace {

// Runs of more blocks than this are not read into again.
constexpr std::size_t kMostSpareBlocks = 64;

}  // namespace

// The bytes start uninitialised, for the caller to fill. On false, out may already point to a run
// that got no bytes, so only the result tells whether it can be used.
bool BlockRun::Make(std::size_t length, std::shared_ptr<BlockRun>& out) {
  try {
    out = std::make_shared<BlockRun>();
    out->bytes.reset(new std::uint8_t[length]);
    out->size = length;
    out->capacity = length;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

namespace {

// The mask must be a power of two less one, which starting at 64 slots and doubling ensures.
// Multiplying and taking the upper half spreads neighbouring keys.
std::size_t HashOf(std::size_t key, std::size_t mask) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15u) >> 32) &
         mask;
}

}  // namespace

// Probes until the key or a slot of another generation, which counts as empty; one is always met
// because NewSlot keeps at least half the slots free. The test of used_ also covers a table with
// no slots, where the mask would wrap.
const KeptBlocks::Slot* KeptBlocks::SlotOf(std::size_t key) const {
  if (used_ == 0) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = HashOf(key, mask);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.generation != generation_) return nullptr;
    if (slot.key == key) return &slot;
  }
}

// A slot's place depends on the mask, so live slots are entered anew; those of earlier generations
// are left behind.
void KeptBlocks::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.generation != generation_) continue;
    std::size_t i = HashOf(slot.key, mask);
    while (slots_[i].generation == generation_) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

KeptBlocks::Slot& KeptBlocks::NewSlot(std::size_t key) {
  // Grows before more than half would be in use: with 64 slots, the 33rd key doubles them to 128.
  // Growing moves the slots, so a returned reference lasts only until the next NewSlot.
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = HashOf(key, mask);
  while (slots_[i].generation == generation_) i = (i + 1) & mask;
  ++used_;
  Slot& slot = slots_[i];
  slot.key = key;
  slot.generation = generation_;
  return slot;
}

bool KeptBlocks::Find(std::size_t key, const std::uint8_t*& block,
                      std::shared_ptr<const void>& keep) const {
  const Slot* slot = SlotOf(key);
  if (slot == nullptr) return false;
  // Runs are numbered from 1, as Keep takes the number after appending. Sharing the run through
  // keep lets the block outlive MakeRoom and Clear.
  const std::shared_ptr<BlockRun>& run = runs_[slot->run - 1].run;
  block = run->data() + slot->at;
  keep = run;
  return true;
}

bool KeptBlocks::NewRun(std::size_t length, std::size_t blockSize, std::shared_ptr<BlockRun>& out) {
  assert(length > 0 && blockSize > 0);
  // Rounds up: 10000 bytes in blocks of 4096 make 3 blocks, a capacity of 12288 with size still
  // 10000.
  const std::size_t blocks = (length + blockSize - 1) / blockSize;
  if (blocks < spare_.size() && !spare_[blocks].empty()) {
    out = std::move(spare_[blocks].back());
    spare_[blocks].pop_back();
    assert(out.use_count() == 1 && out->capacity == blocks * blockSize);
    spareBytes_ -= out->capacity;
    out->size = length;
    return true;
  }
  // Room for whole blocks, so that the run can take any read of as many blocks again.
  if (!BlockRun::Make(blocks * blockSize, out)) return false;
  out->size = length;
  return true;
}

void KeptBlocks::Keep(std::size_t key, std::size_t n, std::shared_ptr<BlockRun> run,
                      std::size_t blockSize, std::size_t budget) {
  assert(run != nullptr && n >= 1 && (n - 1) * blockSize < run->size);
  assert(blockSize_ == 0 || blockSize_ == blockSize);
  blockSize_ = blockSize;
  // Room is made before the new run is added, so it survives; a run larger than the whole budget
  // is still kept, alone.
  if (bytes_ + run->size > budget) MakeRoom();
  bytes_ += run->size;
  runs_.push_back(KeptRun{std::move(run), key, n});
  const auto place = static_cast<std::uint32_t>(runs_.size());
  for (std::size_t j = 0; j < n; ++j) {
    assert(!Holds(key + j));  // a block is read only when it is not kept
    Slot& slot = NewSlot(key + j);
    slot.run = place;
    slot.at = static_cast<std::uint32_t>(j * blockSize);
  }
  assert(bytes_ <= std::max(budget, runs_.back().run->size));
  TrimSpare(budget);
}

void KeptBlocks::MakeRoom() {
  // Every slot goes at once: a new generation (the slots are cleared when the count wraps).
  if (++generation_ == 0) {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    generation_ = 1;
  }
  used_ = 0;
  for (KeptRun& kept : runs_) {
    // Held elsewhere (a record given from it, the reader's current block): it goes when
    // that lets it go.
    if (kept.run.use_count() != 1) continue;
    const std::size_t blocks = kept.run->capacity / blockSize_;
    if (blocks == 0 || blocks > kMostSpareBlocks || kept.run->capacity != blocks * blockSize_)
      continue;
    try {
      if (spare_.size() <= blocks) spare_.resize(blocks + 1);
      spare_[blocks].push_back(std::move(kept.run));
      spareBytes_ += spare_[blocks].back()->capacity;
    } catch (const std::bad_alloc&) {
      // Not kept for reading into: it goes with the others.
    }
  }
  runs_.clear();
  // Runs still held elsewhere leave the count as well, so the budget covers what is kept here, not
  // what callers hold.
  bytes_ = 0;
}

void KeptBlocks::TrimSpare(std::size_t budget) {
  if (bytes_ + spareBytes_ <= budget) return;
  // Spares of the most blocks go first, and only until kept and spare bytes fit the budget
  // together.
  for (std::size_t blocks = spare_.size(); blocks-- > 0 && bytes_ + spareBytes_ > budget;) {
    std::vector<std::shared_ptr<BlockRun>>& runs = spare_[blocks];
    while (!runs.empty() && bytes_ + spareBytes_ > budget) {
      spareBytes_ -= runs.back()->capacity;
      runs.pop_back();
    }
  }
}

// blockSize_ stays set, so Keep still expects the same block size afterwards.
void KeptBlocks::Clear() {
  runs_.clear();
  slots_.clear();
  used_ = 0;
  bytes_ = 0;
  spare_.clear();
  spareBytes_ = 0;
}
