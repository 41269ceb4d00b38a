/*
 * Splits a field's reference into its parts and follows it into the memo file, normally with one
 * read for the head of the block and one for the value. The pointer's low byte chooses between a
 * block with one value and a shared block; both branches only work out where the value starts,
 * then meet at a common check against the end of the file. The overload over bytes in memory wraps
 * them as a read function, so the same checks serve both.
 */
#include "engine/memo_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::size_t kSharedEntriesAt = 12;
constexpr std::size_t kSharedEntryBytes = 5;
constexpr std::size_t kSharedUnit = 16;

}  // namespace

BlobReference DecodeBlobReference(const std::uint8_t* p, std::size_t width) {
  // A memo-file field's bytes: its leader, then the reference.
  assert(p != nullptr && width >= kBlobReferenceBytes);
  BlobReference ref;
  const std::size_t leader = width - kBlobReferenceBytes;
  // A view into the caller's bytes, not a copy: it is valid only as long as they are.
  ref.leader = std::string_view(reinterpret_cast<const char*>(p), leader);
  ref.pointer = Le32(p + leader);
  ref.length = Le32(p + leader + 4);
  ref.modification = static_cast<std::uint16_t>(p[leader + 8] | p[leader + 9] << 8);
  return ref;
}

bool ReadBlobValue(const MemoFileRead& read, std::uint64_t size, const BlobReference& ref,
                   std::string& value, std::string& why) {
  assert(read != nullptr);
  // Cleared first, so that value is empty after every failure and for a reference of length 0,
  // whose pointer is not looked at.
  value.clear();
  if (ref.length == 0) return true;
  // Pointer 0x2003 gives block 0x2000 (8192) and entry 3; 0x2103 gives 0x2100, which is no
  // multiple of 4096 and is refused.
  const std::uint64_t block = ref.pointer & ~std::uint32_t{0xFF};
  const unsigned index = ref.pointer & 0xFF;
  if (block == 0 || block % kMemoBlockSize != 0 || block >= size) {
    why = "the memo file has no block at " + std::to_string(block);
    return false;
  }
  // At least 1, as block < size was checked above.
  const std::uint64_t room = size - block;
  // What the block holds before its values: its kind, and the length or the entries.
  std::uint8_t head[kSharedEntriesAt + kSharedEntryBytes * 256] = {};
  // Entry 3 needs 12 + 5 * 4 = 32 bytes. A block near the end of the file may give fewer, so each
  // branch checks have before it uses head.
  const std::size_t wanted =
      index == 0xFF ? kMemoSingleValueStart : kSharedEntriesAt + kSharedEntryBytes * (index + 1);
  assert(wanted <= sizeof head);
  const std::int64_t got = read(block, head, std::min<std::uint64_t>(wanted, room));
  if (got < 0) {
    why = "the memo file cannot be read";
    return false;
  }
  const auto have = static_cast<std::size_t>(got);
  std::size_t start = 0;
  if (index == 0xFF) {
    if (have < kMemoSingleValueStart || head[0] != kMemoSingleValueBlock) {
      why = "the memo file's block at " + std::to_string(block) + " holds no value";
      return false;
    }
    if (Le32(head + 3) != ref.length) {
      why = "the memo file's block at " + std::to_string(block) + " holds " +
            std::to_string(Le32(head + 3)) + " bytes, where the record says " +
            std::to_string(ref.length);
      return false;
    }
    start = kMemoSingleValueStart;
  } else {
    const std::size_t entryAt = kSharedEntriesAt + kSharedEntryBytes * index;
    if (have < entryAt + kSharedEntryBytes || head[0] != kMemoSharedBlock) {
      why = "the memo file's block at " + std::to_string(block) + " holds no small values";
      return false;
    }
    const std::uint8_t* e = head + entryAt;
    const std::size_t units = e[1];
    // The length must need exactly the units the entry gives: 3 units hold 33 to 48 bytes. Zero
    // units are refused first, since units - 1 would wrap.
    if (units == 0 || ref.length > units * kSharedUnit || ref.length <= (units - 1) * kSharedUnit) {
      why = "entry " + std::to_string(index) + " of the memo file's block at " +
            std::to_string(block) + " does not hold " + std::to_string(ref.length) + " bytes";
      return false;
    }
    start = std::size_t{e[0]} * kSharedUnit;
    if (start < entryAt + kSharedEntryBytes) {
      why = "entry " + std::to_string(index) + " of the memo file's block at " +
            std::to_string(block) + " points into the block's own entries";
      return false;
    }
  }
  // Comparing start first keeps room - start from wrapping. The check comes before the resize, so
  // a damaged length cannot ask for more memory than the file has bytes.
  if (start > room || ref.length > room - start) {
    why = "the value at " + std::to_string(block + start) + " runs past the end of the memo file";
    return false;
  }
  value.resize(ref.length);
  const std::int64_t taken =
      read(block + start, reinterpret_cast<std::uint8_t*>(value.data()), ref.length);
  // A short read fails too, and the bytes that did arrive are dropped.
  if (taken != static_cast<std::int64_t>(ref.length)) {
    value.clear();
    why = "the value at " + std::to_string(block + start) + " cannot be read";
    return false;
  }
  return true;
}

bool ReadBlobValue(const std::vector<std::uint8_t>& memoFile, const BlobReference& ref,
                   std::string& value, std::string& why) {
  const auto read = [&memoFile](std::uint64_t offset, std::uint8_t* out,
                                std::size_t n) -> std::int64_t {
    // Without this the subtraction below would wrap for an offset past the end.
    if (offset >= memoFile.size()) return 0;
    const auto take =
        static_cast<std::size_t>(std::min<std::uint64_t>(n, memoFile.size() - offset));
    std::memcpy(out, memoFile.data() + offset, take);
    return static_cast<std::int64_t>(take);
  };
  return ReadBlobValue(read, memoFile.size(), ref, value, why);
}
