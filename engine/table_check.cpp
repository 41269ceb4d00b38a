/*
 * Checks the bytes of a table and of its memo file against their own structure and gathers what is
 * wrong as pairs of place and text, going on after a problem where it can. The memo file is walked
 * first, which gives the offsets where its blocks start. The table's blocks are then followed link
 * by link from the header's first block, comparing neighbouring keys and testing each record's
 * references against those offsets. The header's totals are compared last, and only when the chain
 * was followed to its end.
 */
#include "engine/table_check.h"

#include <algorithm>

#include "engine/code_page.h"
#include "engine/memo_file.h"
#include "engine/table_checks.h"
#include "engine/table_file.h"

namespace {

// Low byte first: bytes 34 12 (hex) give 0x1234. Reading byte by byte works at odd offsets too;
// the caller makes sure that two bytes are there.
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
// The upper half is widened to unsigned before the shift, so a high bit in it cannot overflow a
// signed int.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(Le16(p)) | static_cast<std::uint32_t>(Le16(p + 2)) << 16;
}

std::string BlockPlace(std::size_t block) {
  return "block " + std::to_string(block);
}

std::string PlaceOfRecord(std::size_t ordinal, std::size_t block) {
  return "record " + std::to_string(ordinal) + " (block " + std::to_string(block) + ")";
}

// The memo file's blocks: where each starts, and what is wrong with them.
class MemoBlocks {
 public:
  // Without memo bytes nothing is walked and walkedTo_ stays 0, so MayStartAt accepts every
  // offset. The memo is held by reference and must outlive this object; check is used only during
  // construction.
  MemoBlocks(const MemoFileBytes& memo, TableCheck& check) : memo_(memo) {
    if (memo.bytes != nullptr) Walk(check);
  }

  // Whether offset may start a block: a block of the memo file's walk starts there, or it lies
  // past where the walk had to stop.
  bool MayStartAt(std::size_t offset) const {
    // The binary search relies on starts_ being in ascending order, which holds because the walk
    // only moves forward.
    return offset >= walkedTo_ || std::binary_search(starts_.begin(), starts_.end(), offset);
  }

 private:
  std::string Place(std::size_t offset) const {
    return memo_.name + " block at " + std::to_string(offset);
  }

  void Walk(TableCheck& check) {
    const std::vector<std::uint8_t>& m = *memo_.bytes;
    if (m.size() < kMemoBlockSize) {
      check.Add(memo_.name, "shorter than its header block");
      return;
    }
    // A wrong header kind or a ragged end is reported without stopping the walk, which needs
    // neither to find the next block.
    if (m[0] != kMemoHeaderBlock) check.Add(Place(0), "not the header of a memo file");
    if (m.size() % kMemoBlockSize != 0)
      check.Add(memo_.name,
                "ends " + std::to_string(m.size() % kMemoBlockSize) + " bytes into a block");
    // Starts behind the header block. The condition keeps a full kMemoBlockSize readable at each
    // step, so an incomplete tail is not walked.
    for (std::size_t at = kMemoBlockSize; at + kMemoBlockSize <= m.size();) {
      const std::uint8_t kind = m[at];
      const std::size_t blocks = Le16(m.data() + at + 1);
      // Past a block whose size is not known, where the next one starts is not known either.
      walkedTo_ = at;
      if (kind != kMemoSingleValueBlock && kind != kMemoSharedBlock && kind != kMemoFreeBlock) {
        check.Add(Place(at), "a block of unknown kind " + std::to_string(kind));
        return;
      }
      // A size of zero would leave the walk at the same offset for ever.
      if (blocks == 0) {
        check.Add(Place(at), "says it takes no blocks");
        return;
      }
      const std::size_t bytes = blocks * kMemoBlockSize;
      // Compared by subtraction: at is below the file's size here, so the difference cannot wrap.
      if (bytes > m.size() - at) {
        check.Add(Place(at),
                  "its " + std::to_string(blocks) + " blocks run past the end of the file");
        return;
      }
      // The size of the block is known even if its value's length does not fit, so the walk goes
      // on to the next block.
      if (kind == kMemoSingleValueBlock && Le32(m.data() + at + 3) > bytes - kMemoSingleValueStart)
        check.Add(Place(at), "holds a value of " + std::to_string(Le32(m.data() + at + 3)) +
                                 " bytes in " + std::to_string(blocks) + " blocks");
      // Free blocks are recorded as well: starts_ says where blocks begin, not whether they are in
      // use.
      starts_.push_back(at);
      at += bytes;
    }
    walkedTo_ = m.size();
  }

  const MemoFileBytes& memo_;
  std::vector<std::size_t> starts_;
  std::size_t walkedTo_ = 0;  // where the walk stopped: the file's size when it went through
};

// The references of a record's memo, binary, OLE and graphic fields into the memo file.
class MemoReferences {
 public:
  MemoReferences(const TableData& t, const MemoFileBytes& memo, const MemoBlocks& blocks)
      : t_(t), memo_(memo), blocks_(blocks) {}

  void Check(const std::uint8_t* record, const std::string& place, TableCheck& check) {
    for (const FieldInfo& f : t_.fields) {
      if (!IsBlobField(f.type)) continue;
      const BlobReference ref = DecodeBlobReference(record + f.offset, f.width);
      if (ref.length == 0) continue;
      if (memo_.bytes == nullptr) {
        // Only the first place is kept and the rest are counted, so that a missing memo file does
        // not use up the problem list; Finish makes one entry of them.
        if (missing_++ == 0) firstMissing_ = place + ", field " + FieldName(f);
        continue;
      }
      const std::string at = place + ", field " + FieldName(f);
      std::string value, why;
      // The block's start is tested only for a value that could be read, so a reference gets at
      // most one problem. The pointer's low byte is masked off first: 0x1205 refers to the block
      // at 0x1200.
      if (!ReadBlobValue(*memo_.bytes, ref, value, why)) {
        check.Add(at, why);
      } else if (const std::size_t block = ref.pointer & ~std::uint32_t{0xFF};
                 !blocks_.MayStartAt(block)) {
        check.Add(
            at, "the memo file's block at " + std::to_string(block) + " lies inside another block");
      }
    }
  }

  // One problem for all the references into a memo file that is not there.
  void Finish(TableCheck& check) const {
    if (missing_ == 0) return;
    check.Add(memo_.name, "missing, and " + std::to_string(missing_) +
                              (missing_ == 1 ? " value refers" : " values refer") +
                              " to it (the first: " + firstMissing_ + ")");
  }

 private:
  std::string FieldName(const FieldInfo& f) const {
    return "\"" + CodePageToUtf8(f.name, t_.codePage) + "\"";
  }

  const TableData& t_;
  const MemoFileBytes& memo_;
  const MemoBlocks& blocks_;
  std::size_t missing_ = 0;
  std::string firstMissing_;
};

}  // namespace

// Keeps the first kMaxProblems problems and only counts those after them, so the order of the
// checks decides which are shown.
void TableCheck::Add(std::string place, std::string what) {
  if (problems.size() < kMaxProblems)
    problems.push_back(TableProblem{std::move(place), std::move(what)});
  else
    ++moreProblems;
}

TableCheck CheckTableStructure(const std::uint8_t* data, std::size_t size,
                               const MemoFileBytes& memo) {
  TableCheck check;
  TableData t;
  TableGeometry g;
  // Everything below depends on the geometry read here, so a header that cannot be parsed is the
  // only problem reported.
  const EngineResult header = ParseTableHeader(data, size, t, g);
  if (header != kEngineOk) {
    check.Add("header", EngineErrorText(header));
    return check;
  }
  const std::size_t blocks = BlocksAddressable(size, g);
  if (g.blocksInFile > blocks)
    check.Add("header", "it says the file holds " + std::to_string(g.blocksInFile) +
                            " blocks, the file holds " + std::to_string(blocks));

  // The memo file's own problems wait here until the end, so that those of the table come first in
  // the limited list.
  TableCheck memoCheck;
  const MemoBlocks memoBlocks(memo, memoCheck);
  MemoReferences references(t, memo, memoBlocks);
  const std::size_t keyBytes = KeyPrefixBytes(t, t.keyFieldCount);
  ChainWalk walk(blocks);
  std::size_t previous = 0;
  std::size_t highest = 0;  // the chain's block of the highest number
  const std::uint8_t* lastRecord = nullptr;
  bool whole = true;  // the chain was followed to its end
  // Blocks are numbered from 1; a link of 0 ends the chain, and a first block of 0 means an empty
  // one.
  for (std::size_t b = g.firstBlock; b != 0;) {
    // Nothing is read from block b until Visit has accepted its number. After a refusal there is
    // no next link to follow, so the walk ends.
    const EngineResult reached = walk.Visit(b);
    if (reached != kEngineOk) {
      check.Add(previous == 0 ? "header" : BlockPlace(previous),
                EngineErrorText(reached) + " (" + (previous == 0 ? "first block " : "next link ") +
                    std::to_string(b) + ")");
      whole = false;
      break;
    }
    ++check.blocks;
    highest = std::max(highest, b);
    // With a header of 2048 bytes and blocks of 4096, block 3 starts at 2048 + 2 * 4096 = 10240.
    const std::uint8_t* block = data + g.headerSize + (b - 1) * g.blockSize;
    if (PreviousBlockOf(block) != previous)
      check.Add(BlockPlace(b), "its previous link names block " +
                                   std::to_string(PreviousBlockOf(block)) +
                                   (previous == 0 ? ", but it comes first in the chain"
                                                  : ", but block " + std::to_string(previous) +
                                                        " comes before it in the chain"));
    // A negative count marks a block whose records cannot be located. It is taken as empty, and
    // the walk still follows its next link.
    long inBlock = RecordsInBlock(block, t.recordSize, g.blockSize);
    if (inBlock < 0) {
      check.Add(BlockPlace(b), EngineErrorText(kEngineBadBlockOffset));
      inBlock = 0;
      lastRecord = nullptr;  // the keys go on from the next block readable
    }
    for (long i = 0; i < inBlock; ++i) {
      const std::uint8_t* record = data + g.headerSize + (b - 1) * g.blockSize + kBlockHeaderBytes +
                                   static_cast<std::size_t>(i) * t.recordSize;
      ++check.records;
      const std::string place = PlaceOfRecord(check.records, b);
      // lastRecord carries over from block to block, so the first record of a block is compared
      // with the last one of the block before.
      if (keyBytes > 0 && lastRecord != nullptr) {
        const KeyStep step = StepOfKeys(lastRecord, record, keyBytes);
        if (step == KeyStep::kRepeats)
          check.Add(place, EngineErrorText(kEngineRepeatedKey) + " (as record " +
                               std::to_string(check.records - 1) + ")");
        else if (step == KeyStep::kFalls)
          check.Add(place, EngineErrorText(kEngineKeysOutOfOrder) + " (its key is below record " +
                               std::to_string(check.records - 1) + "'s)");
      }
      // Set even after a key problem, so each record is compared with its direct neighbour: keys
      // 1, 5, 3, 4 give one problem, at 3.
      lastRecord = record;
      references.Check(record, place, check);
    }
    previous = b;
    b = NextBlockOf(block);
  }
  // After a broken chain the counts cover only part of the table, and comparing them would report
  // differences that follow from the break.
  if (whole) {
    if (CheckRecordCount(check.records, g.recordCount) != kEngineOk)
      check.Add("header", EngineErrorText(kEngineRecordCountMismatch) + " (it counts " +
                              std::to_string(g.recordCount) + ", the blocks hold " +
                              std::to_string(check.records) + ")");
    if (g.blocksInUse != check.blocks)
      check.Add("header", "it counts " + std::to_string(g.blocksInUse) +
                              " blocks in use, the chain holds " + std::to_string(check.blocks));
    // A header count below the file's real size is accepted as long as the chain stays within it:
    // with 6 blocks in the file, a header saying 4 passes unless the chain reaches block 5 or 6.
    if (g.blocksInFile < highest && g.blocksInFile <= blocks)
      check.Add("header", "it says the file holds " + std::to_string(g.blocksInFile) +
                              " blocks, the chain reaches block " + std::to_string(highest));
    if (g.lastBlock != previous)
      check.Add("header", "it names block " + std::to_string(g.lastBlock) +
                              " as the last, the chain ends " +
                              (previous == 0 ? std::string("before any block")
                                             : "at block " + std::to_string(previous)));
  }
  references.Finish(check);
  for (TableProblem& p : memoCheck.problems) check.Add(std::move(p.place), std::move(p.what));
  // Adds the problems memoCheck had already dropped; those that found no room in the loop above
  // were counted by Add.
  check.moreProblems += memoCheck.moreProblems;
  return check;
}
