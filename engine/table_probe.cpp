#include "engine/table_probe.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "base/compare_bytes.h"
#include "engine/table_checks.h"

namespace {

constexpr std::size_t kBlockHeader = kBlockHeaderBytes;
// A key the blocks near the last place given do not hold: the search goes over the file.
constexpr EngineResult kNotNear = 0xFFFE;
// How far past the last place's block a search walks before it searches the file: at most
// this many blocks, of which at most kNearReads reads (runs of blocks, once reads go on in
// order). Blocks not read before are read on the way only while the places given lie at most
// kDenseBlocks apart: further apart, walking would read more than a search does.
constexpr std::size_t kNearBlocks = 16;
constexpr std::size_t kNearReads = 2;
constexpr std::size_t kDenseBlocks = 4;

}  // namespace

EngineResult ProbedChain::Make(std::shared_ptr<const TableSource> source,
                               const TableGeometry& geometry, std::size_t recordSize,
                               std::size_t keyBytes, std::size_t blocks, std::size_t capacity,
                               std::size_t mostKept, std::unique_ptr<ProbedChain>& out) {
  assert(keyBytes > 0 && blocks > 0 && geometry.recordCount <= blocks * capacity);
  std::unique_ptr<ProbedChain> p(new (std::nothrow) ProbedChain());
  if (p == nullptr) return kEngineOutOfMemory;
  try {
    p->info_.resize(blocks + 1);
    // Left uninitialised: only the keys of blocks read are ever written or read.
    p->keys_.reset(new std::uint8_t[2 * (blocks + 1) * keyBytes]);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  p->source_ = std::move(source);
  p->geometry_ = geometry;
  p->recordSize_ = recordSize;
  p->keyBytes_ = keyBytes;
  p->count_ = geometry.recordCount;
  p->blocks_ = blocks;
  p->capacity_ = capacity;
  p->mostKept_ = mostKept;
  out = std::move(p);
  return kEngineOk;
}

EngineResult ProbedChain::First(RecordPlace& at, bool& found) {
  provenEnd_ = 0;
  return Proven(MovedTo(ProbeFirst(at, found), at, found), at, found);
}

EngineResult ProbedChain::Next(RecordPlace& at, bool& found) {
  provenEnd_ = 0;
  return Proven(MovedTo(ProbeNext(at, found), at, found), at, found);
}

EngineResult ProbedChain::LowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                                     bool& found) {
  provenEnd_ = 0;
  return Proven(ProbeNearThenSearch(key, n, at, found), at, found);
}

// An answer rests on what was proven for it (reader_mode.h): a record given lies in a block
// proven in the chain; none given, on the chain's end proven by the call.
EngineResult ProbedChain::Proven(EngineResult r, [[maybe_unused]] const RecordPlace& at,
                                 const bool& found) const {
  if (r != kEngineOk) return r;
  if (found) {
    assert(at.block >= 1 && at.block <= blocks_ && info_[at.block].inChain);
    assert(at.slot < static_cast<std::size_t>(std::max<int>(info_[at.block].count, 0)));
  } else {
    assert(provenEnd_ != 0 && provenEnd_ == geometry_.lastBlock && info_[provenEnd_].next == 0 &&
           info_[provenEnd_].inChain);
  }
  return r;
}

EngineResult ProbedChain::Record(const RecordPlace& at, const std::uint8_t*& record,
                                 std::shared_ptr<const void>& keep) {
  if (at.block == 0 || at.block > blocks_ ||
      at.slot >= static_cast<std::size_t>(std::max<int>(info_[at.block].count, 0)))
    return kEngineNoCurrentRecord;
  assert(at.slot < capacity_);
  const std::size_t offset = kBlockHeader + at.slot * recordSize_;
  if (current_ != nullptr && currentBlock_ == at.block) {
    record = current_ + offset;
    if (keep != currentKeep_) keep = currentKeep_;
    return kEngineOk;
  }
  const std::uint8_t* block = nullptr;
  std::shared_ptr<const void> held;
  const EngineResult r = ProbedBlock(at.block, block, held);
  if (r != kEngineOk) return r;
  record = block + offset;
  keep = std::move(held);
  return kEngineOk;
}

// Reads block b (with the blocks after it while the reads go on in order), learning what each
// block holds the first time it is read. kNeedsMap for a block past the file, one whose
// records run past its end, or one whose keys do not go up.
EngineResult ProbedChain::ProbedBlock(std::size_t b, const std::uint8_t*& block,
                                      std::shared_ptr<const void>& keep) {
  if (b == 0 || b > blocks_) return kNeedsMap;
  if (!kept_.Find(b, block, keep)) {
    const TableGeometry& g = geometry_;
    const std::size_t recordSize = recordSize_;
    // A block read again, once it was let go: lookups here and there over more blocks than are
    // kept. After as many such reads as a quarter of the table, blocks are kept for the whole
    // table (within mostKept_), so that it is read about once.
    if (info_[b].count >= 0 && ++readsAgain_ > blocks_ / 4)
      keptBudget_ = std::max(keptBudget_, std::min<std::uint64_t>(source_->Size(), mostKept_));
    assert(keptBudget_ <= std::max(kKeptAtFirst, mostKept_));
    // In order: the block after the current one, the one after the last read (a pass reads
    // the block after the next for its proof before it gets there), or, while the places given
    // lie close together, one a little past the last read (lookups in ascending order skip the
    // blocks they do not need).
    const bool inOrder =
        (currentBlock_ != 0 && b == currentBlock_ + 1) || (readEnd_ != 0 && b == readEnd_) ||
        (walkAhead_ && readEnd_ != 0 && b >= readEnd_ && b - readEnd_ < kDenseBlocks);
    run_ = NextRunLength(inOrder, run_, g.blockSize);
    const std::size_t want = std::max(run_, aroundGuess_);
    aroundGuess_ = 0;
    std::size_t n = 1;
    while (n < want && b + n <= blocks_ && !kept_.Holds(b + n)) ++n;
    const std::size_t length = n * g.blockSize;
    std::shared_ptr<BlockRun> bytes;
    if (!kept_.NewRun(length, g.blockSize, bytes)) return kEngineOutOfMemory;
    // A block read before must read the same: it may not while another program writes the
    // file within one tick of its clock.
    auto sameAsLearnt = [&](std::size_t j) {
      const BlockInfo& info = info_[b + j];
      const std::uint8_t* p = bytes->data() + j * g.blockSize;
      if (info.count < 0) return true;
      if (NextBlockOf(p) != info.next || PreviousBlockOf(p) != info.prev ||
          RecordsInBlock(p, recordSize, g.blockSize) != info.count)
        return false;
      if (info.count == 0) return true;
      const std::uint8_t* last = p + kBlockHeader + (info.count - 1) * recordSize;
      return CompareBytes(p + kBlockHeader, FirstKey(b + j), keyBytes_) == 0 &&
             CompareBytes(last, LastKey(b + j), keyBytes_) == 0;
    };
    const EngineResult read = ReadRunAgreeing(*source_, BlockOffset(g, b), *bytes, [&] {
      for (std::size_t j = 0; j < n; ++j)
        if (!sameAsLearnt(j)) return false;
      return true;
    });
    if (read != kEngineOk) return read;
    readEnd_ = b + n;
    bool learnt = false;
    for (std::size_t j = 0; j < n; ++j) {
      BlockInfo& info = info_[b + j];
      if (info.count >= 0) continue;
      const std::uint8_t* p = bytes->data() + j * g.blockSize;
      const long inBlock = RecordsInBlock(p, recordSize, g.blockSize);
      const std::uint8_t* rec = p + kBlockHeader;
      // Records whose keys rise strictly, as a probe relies on them to.
      if (inBlock < 0 || FirstKeyNotRising(rec, static_cast<std::size_t>(inBlock), recordSize,
                                           keyBytes_) < static_cast<std::size_t>(inBlock)) {
        if (j == 0) return kNeedsMap;
        n = j;  // the blocks read with it that are not usable are not kept
        break;
      }
      info.next = static_cast<std::uint16_t>(NextBlockOf(p));
      info.prev = static_cast<std::uint16_t>(PreviousBlockOf(p));
      info.count = static_cast<std::int16_t>(inBlock);
      assert(static_cast<std::size_t>(inBlock) <= capacity_);
      missing_ += capacity_ - static_cast<std::size_t>(inBlock);
      learnt = true;
      if (inBlock > 0) {
        std::uint8_t* keys = keys_.get() + 2 * (b + j) * keyBytes_;
        std::memcpy(keys, rec, keyBytes_);
        std::memcpy(keys + keyBytes_, rec + (inBlock - 1) * recordSize, keyBytes_);
      }
    }
    kept_.Keep(b, n, bytes, g.blockSize, keptBudget_);
    readEnd_ = b + n;
    block = bytes->data();
    keep = std::move(bytes);
    MakeCurrent(b, block, keep);
    return learnt ? CheckCountsCanAddUp() : kEngineOk;
  }
  MakeCurrent(b, block, keep);
  return kEngineOk;
}

void ProbedChain::MakeCurrent(std::size_t b, const std::uint8_t* block,
                              const std::shared_ptr<const void>& keep) {
  assert(b >= 1 && b <= blocks_ && block != nullptr && keep != nullptr);
  current_ = block;
  currentKeep_ = keep;
  currentBlock_ = b;
}

// The blocks learnt so far must leave room for the records the header counts: the chain holds
// at most every block of the file, each at most full. A table whose blocks are full but the
// last (as writers leave them) has a short block nowhere else, so the first short block met
// has the file's last block learnt too: then a block that lost records shows it at once.
EngineResult ProbedChain::CheckCountsCanAddUp() {
  if (!CountsCanAddUp(missing_, blocks_, capacity_, geometry_.recordCount)) return kNeedsMap;
  if (missing_ == 0 || info_[blocks_].count >= 0) return kEngineOk;
  const std::uint8_t* current = current_;
  std::shared_ptr<const void> currentKeep = currentKeep_;
  const std::size_t currentBlock = currentBlock_;
  const EngineResult r = Learn(blocks_);  // checks again once it is learnt
  current_ = current;
  currentKeep_ = std::move(currentKeep);
  currentBlock_ = currentBlock;
  return r;
}

EngineResult ProbedChain::Learn(std::size_t b) {
  if (b == 0 || b > blocks_) return kNeedsMap;
  if (info_[b].count >= 0) return kEngineOk;
  const std::uint8_t* block = nullptr;
  std::shared_ptr<const void> keep;
  return ProbedBlock(b, block, keep);
}

// Whether the chain may go from block b to block c (both learnt, with records; b 0: c is the
// first block; c 0: b is the last) as a chain in key order that holds every block of the file
// does: the links agree both ways, the keys rise across the step, and the blocks after b and
// after c in the file (block 1 for b 0), which must stand somewhere in such a chain, are b or
// c or lie wholly below b or wholly above c. kNeedsMap when it may not: then a block out of
// its place shows even where the chain is not followed through it.
EngineResult ProbedChain::CheckStep(std::size_t b, std::size_t c, bool afterC) {
  if (b != 0 && c != 0 &&
      (info_[b].next != c || info_[c].prev != b ||
       StepOfKeys(LastKey(b), FirstKey(c), keyBytes_) != KeyStep::kRises))
    return kNeedsMap;
  for (const std::size_t x : {b + 1, c == 0 || !afterC ? 0 : c + 1}) {
    if (x == 0 || x == b || x == c || x > blocks_) continue;
    const EngineResult r = Learn(x);
    if (r != kEngineOk) return r;
    if (info_[x].count <= 0) return kNeedsMap;
    const bool below = b != 0 && StepOfKeys(LastKey(x), FirstKey(b), keyBytes_) == KeyStep::kRises;
    const bool above = c != 0 && StepOfKeys(LastKey(c), FirstKey(x), keyBytes_) == KeyStep::kRises;
    if (!below && !above) return kNeedsMap;
  }
  return kEngineOk;
}

// Block b (read, with records) is in the chain: it is the first block, or its previous block
// links back to it and ends below its first key.
EngineResult ProbedChain::ProveInChain(std::size_t b) {
  if (info_[b].inChain) return kEngineOk;
  if (b != geometry_.firstBlock) {
    const std::size_t p = info_[b].prev;
    if (p == b) return kNeedsMap;
    EngineResult r = Learn(p);
    if (r != kEngineOk) return r;
    if (info_[p].count <= 0) return kNeedsMap;
    r = CheckStep(p, b);
    if (r != kEngineOk) return r;
  }
  info_[b].inChain = true;
  return kEngineOk;
}

// Block b (in the chain, with records) ends the chain: it links to no block, it is the block
// the header names as the last, and the block after it in the file lies wholly below it.
EngineResult ProbedChain::ProveEnd(std::size_t b) {
  assert(b >= 1 && b <= blocks_ && info_[b].inChain && info_[b].count > 0);
  if (info_[b].next != 0 || b != geometry_.lastBlock) return kNeedsMap;
  const EngineResult r = CheckStep(b, 0);
  if (r == kEngineOk) provenEnd_ = b;
  return r;
}

EngineResult ProbedChain::StepTo(std::size_t b, std::size_t c, bool afterC) {
  const EngineResult r = Learn(c);
  if (r != kEngineOk) return r;
  if (info_[c].count <= 0) return kNeedsMap;
  const EngineResult step = CheckStep(b, c, afterC);
  if (step != kEngineOk) return step;
  info_[c].inChain = true;
  return kEngineOk;
}

EngineResult ProbedChain::ProbeFirst(RecordPlace& at, bool& found) {
  const std::size_t b = geometry_.firstBlock;
  const EngineResult r = StepTo(0, b);
  if (r != kEngineOk) return r;
  at = RecordPlace{b, 0, 0};
  found = true;
  return kEngineOk;
}

// Along the real next link; the keys must go up from one block to the next, so no move can
// come back to a block it left.
EngineResult ProbedChain::ProbeNext(RecordPlace& at, bool& found) {
  const std::size_t b = at.block;
  if (b == 0 || b > blocks_ || info_[b].count <= 0 || !info_[b].inChain) return kNeedsMap;
  // A whole pass that meets more records than the header counts, or fewer, has found damage.
  const std::size_t ordinal =
      at.ordinal == RecordPlace::kUnknown ? RecordPlace::kUnknown : at.ordinal + 1;
  const bool more = ordinal != RecordPlace::kUnknown && ordinal >= count_;
  if (at.slot + 1 < static_cast<std::size_t>(info_[b].count)) {
    if (more) return kNeedsMap;
    ++at.slot;
    at.ordinal = ordinal;
    found = true;
    assert(ordinal == RecordPlace::kUnknown || ordinal < count_);
    return kEngineOk;
  }
  const std::size_t c = info_[b].next;
  if (c == 0) {
    if (ordinal != RecordPlace::kUnknown && ordinal != count_) return kNeedsMap;
    return ProveEnd(b);
  }
  if (more) return kNeedsMap;
  const EngineResult r = StepTo(b, c);
  if (r != kEngineOk) return r;
  at = RecordPlace{c, 0, ordinal};
  found = true;
  assert(info_[c].count > 0 && info_[c].inChain);
  return kEngineOk;
}

// found is read once the probe has run: a reference, as the probe is an argument of the
// same call.
EngineResult ProbedChain::MovedTo(EngineResult r, const RecordPlace& at, const bool& found) {
  if (r == kEngineOk && found) near_ = at.block;
  return r;
}

EngineResult ProbedChain::ProbeNearThenSearch(const std::uint8_t* key, std::size_t n,
                                              RecordPlace& at, bool& found) {
  EngineResult r = ProbeNear(key, n, at, found);
  if (r == kNotNear) r = ProbeLowerBound(key, n, at, found);
  if (r != kEngineOk || !found) return r;
  // How far apart the answers of searches lie, on the average of the last few (moves, which go
  // on to the next record, say nothing of that).
  const std::size_t gap =
      near_ != 0 && at.block >= near_ ? std::min(at.block - near_, kNearBlocks) : kNearBlocks;
  gapAverage_ = (3 * gapAverage_ + 4 * gap) / 4;  // in quarters of a block, the last counting 1/4
  walkAhead_ = gapAverage_ <= 4 * kDenseBlocks;
  near_ = at.block;
  return r;
}

// Lookups in ascending key order, and the search for the next class once a class's records are
// read, land in the block of the last place given or just after it: those are tried first,
// along the real next links as a move goes (reads that go on in order read ahead then), before
// a search over the file. A block ahead not read before is read only while the places given
// keep falling near one another.
EngineResult ProbedChain::ProbeNear(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                                    bool& found) {
  std::size_t b = near_;
  if (b == 0 || b > blocks_ || !info_[b].inChain || info_[b].count <= 0 ||
      CompareBytes(FirstKey(b), key, n) >= 0)
    return kNotNear;
  for (std::size_t step = 0, reads = 0;; ++step) {
    if (CompareBytes(LastKey(b), key, n) >= 0) {
      // In this block, after its first record (which is below the key).
      const std::uint8_t* block = nullptr;
      std::shared_ptr<const void> keep;
      const EngineResult r = ProbedBlock(b, block, keep);
      if (r != kEngineOk) return r;
      const auto inB = static_cast<std::size_t>(info_[b].count);
      at = RecordPlace{b, LowerBoundOfKey(block + kBlockHeader, inB, recordSize_, key, n)};
      found = true;
      return kEngineOk;
    }
    const std::size_t c = info_[b].next;
    if (c == 0) return ProveEnd(b);  // every record is below the key
    if (step == kNearBlocks || c > blocks_) return kNotNear;
    // The step reads c, and the block after b in the file where that is not c: the links
    // agreeing both ways prove that c follows b, and that block that nothing was left out
    // between them. (The block after c, which a move's step also looks at, proves nothing more
    // of where the key lies.)
    const bool unread =
        info_[c].count < 0 || (c != b + 1 && b + 1 <= blocks_ && info_[b + 1].count < 0);
    if (unread && (!walkAhead_ || reads++ == kNearReads)) return kNotNear;
    const EngineResult r = StepTo(b, c, false);
    if (r != kEngineOk) return r;
    if (CompareBytes(FirstKey(c), key, n) >= 0) {
      at = RecordPlace{c, 0};
      found = true;
      return kEngineOk;
    }
    b = c;
  }
}

// Where between blocks lo - 1 and hi (both read, the first keys below and not below the key)
// the key's block lies if the keys between them are spread evenly: the key's place between
// the two first keys, taken from the bytes after the part they share, a run of digits as a
// decimal number (IDs are mostly numbers) and other bytes as bytes. 0 when the two are not
// both known or the guess says nothing.
std::size_t ProbedChain::GuessBlock(const std::uint8_t* key, std::size_t n, std::size_t lo,
                                    std::size_t hi) const {
  if (lo < 2 || hi > blocks_ || hi - lo < 2 || info_[lo - 1].count <= 0 || info_[hi].count <= 0)
    return 0;
  const std::uint8_t* below = FirstKey(lo - 1);
  const std::uint8_t* above = FirstKey(hi);
  std::size_t i = 0;
  while (i < n && below[i] == above[i]) ++i;
  auto isDigit = [](std::uint8_t c) { return c >= '0' && c <= '9'; };
  double vKey = 0, vBelow = 0, vAbove = 0, weight = 1;
  for (std::size_t end = std::min(n, i + 12); i < end; ++i) {
    const bool decimal = isDigit(key[i]) && isDigit(below[i]) && isDigit(above[i]);
    const double radix = decimal ? 10 : 256;
    const int zero = decimal ? '0' : 0;
    weight /= radix;
    vKey += (key[i] - zero) * weight;
    vBelow += (below[i] - zero) * weight;
    vAbove += (above[i] - zero) * weight;
  }
  if (!(vAbove > vBelow)) return 0;
  const double fraction = std::clamp((vKey - vBelow) / (vAbove - vBelow), 0.0, 1.0);
  const auto g = (lo - 1) + static_cast<std::size_t>(fraction * static_cast<double>(hi - lo + 1));
  return std::clamp(g, lo, hi - 1);
}

EngineResult ProbedChain::ProbeLowerBound(const std::uint8_t* key, std::size_t n, RecordPlace& at,
                                          bool& found) {
  // The last block in file order whose first key is below the key. The ends of the file
  // first (read once), then a guess where the keys' spread puts the key, read with the
  // blocks beside it (which prove it or end the search); halving the range where a guess did
  // not.
  std::size_t lo = 1, hi = blocks_ + 1;
  bool halve = blocks_ < 8;
  for (const std::size_t end : {blocks_, std::size_t{1}}) {
    if (halve || lo >= hi) break;
    const EngineResult r = Learn(end);
    if (r != kEngineOk) return r;
    if (info_[end].count <= 0) return kNeedsMap;
    if (CompareBytes(FirstKey(end), key, n) < 0)
      lo = std::max(lo, end + 1);
    else
      hi = std::min(hi, end);
  }
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    const std::size_t guess = halve ? 0 : GuessBlock(key, n, lo, hi);
    if (guess != 0) {
      mid = guess;
      if (info_[mid].count < 0 && !kept_.Holds(mid - 1)) {
        aroundGuess_ = 3;  // with the blocks before and after it, which prove the answer
        const EngineResult r = Learn(mid - 1);
        if (r != kEngineOk) return r;
      }
    }
    const std::size_t range = hi - lo;
    const EngineResult r = Learn(mid);
    if (r != kEngineOk) return r;
    if (info_[mid].count <= 0) return kNeedsMap;
    if (CompareBytes(FirstKey(mid), key, n) < 0)
      lo = mid + 1;
    else
      hi = mid;
    if (guess != 0) {
      // A close guess ends the search: the key lies in the block guessed (in a chain in key
      // order the blocks after it begin above its last key), or the block read before it
      // holds it or ends below it.
      if (lo == mid + 1 && CompareBytes(LastKey(mid), key, n) >= 0)
        hi = lo;
      else if (lo == mid + 1 && lo < hi && info_[lo].count > 0 &&
               CompareBytes(FirstKey(lo), key, n) >= 0)
        hi = lo;
      else if (hi == mid && lo < hi && info_[mid - 1].count > 0 &&
               CompareBytes(FirstKey(mid - 1), key, n) < 0)
        lo = mid;
    }
    halve = guess != 0 && 2 * (hi - lo) > range;
  }
  std::size_t b = lo - 1;
  if (b == 0) {
    // None: the answer is the chain's first record, if it is not below the key.
    b = geometry_.firstBlock;
    EngineResult r = Learn(b);
    if (r != kEngineOk) return r;
    if (info_[b].count <= 0 || CompareBytes(FirstKey(b), key, n) < 0) return kNeedsMap;
    r = CheckStep(0, b);
    if (r != kEngineOk) return r;
    info_[b].inChain = true;
    at = RecordPlace{b, 0};
    found = true;
    return kEngineOk;
  }
  EngineResult r = ProveInChain(b);
  if (r != kEngineOk) return r;
  const std::size_t inB = static_cast<std::size_t>(info_[b].count);
  if (CompareBytes(LastKey(b), key, n) >= 0) {
    // In this block, after its first record (which is below the key).
    const std::uint8_t* block = nullptr;
    std::shared_ptr<const void> keep;
    r = ProbedBlock(b, block, keep);
    if (r != kEngineOk) return r;
    const std::size_t recordSize = recordSize_;
    at = RecordPlace{b, LowerBoundOfKey(block + kBlockHeader, inB, recordSize, key, n)};
    found = true;
    return kEngineOk;
  }
  // Every record of the block is below the key: the answer starts the next block.
  const std::size_t c = info_[b].next;
  if (c == 0) return ProveEnd(b);
  r = Learn(c);
  if (r != kEngineOk) return r;
  if (info_[c].count <= 0 || CompareBytes(FirstKey(c), key, n) < 0) return kNeedsMap;
  r = CheckStep(b, c);
  if (r != kEngineOk) return r;
  info_[c].inChain = true;
  at = RecordPlace{c, 0};
  found = true;
  return kEngineOk;
}
