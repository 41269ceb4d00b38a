#include "engine/kept_blocks.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace {

// Runs of more blocks than this are not read into again.
constexpr std::size_t kMostSpareBlocks = 64;

}  // namespace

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

bool KeptBlocks::Find(std::size_t key, const std::uint8_t*& block,
                      std::shared_ptr<const void>& keep) const {
  if (!Holds(key)) return false;
  const Slot& slot = slots_[key];
  const std::shared_ptr<BlockRun>& run = runs_[slot.run - 1].run;
  block = run->data() + slot.at;
  keep = run;
  return true;
}

bool KeptBlocks::NewRun(std::size_t length, std::size_t blockSize, std::shared_ptr<BlockRun>& out) {
  assert(length > 0 && blockSize > 0);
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
  if (bytes_ + run->size > budget) MakeRoom();
  bytes_ += run->size;
  if (slots_.size() < key + n) slots_.resize(key + n);
  runs_.push_back(KeptRun{std::move(run), key, n});
  const auto place = static_cast<std::uint32_t>(runs_.size());
  for (std::size_t j = 0; j < n; ++j) {
    assert(!Holds(key + j));  // a block is read only when it is not kept
    slots_[key + j] = Slot{place, static_cast<std::uint32_t>(j * blockSize)};
  }
  assert(bytes_ <= std::max(budget, runs_.back().run->size));
  TrimSpare(budget);
}

void KeptBlocks::MakeRoom() {
  for (KeptRun& kept : runs_) {
    for (std::size_t j = 0; j < kept.n; ++j) slots_[kept.key + j] = Slot{};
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
  bytes_ = 0;
}

void KeptBlocks::TrimSpare(std::size_t budget) {
  if (bytes_ + spareBytes_ <= budget) return;
  for (std::size_t blocks = spare_.size(); blocks-- > 0 && bytes_ + spareBytes_ > budget;) {
    std::vector<std::shared_ptr<BlockRun>>& runs = spare_[blocks];
    while (!runs.empty() && bytes_ + spareBytes_ > budget) {
      spareBytes_ -= runs.back()->capacity;
      runs.pop_back();
    }
  }
}

void KeptBlocks::Clear() {
  runs_.clear();
  slots_.clear();
  bytes_ = 0;
  spare_.clear();
  spareBytes_ = 0;
}
