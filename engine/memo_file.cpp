#include "engine/memo_file.h"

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
  BlobReference ref;
  const std::size_t leader = width - kBlobReferenceBytes;
  ref.leader = std::string_view(reinterpret_cast<const char*>(p), leader);
  ref.pointer = Le32(p + leader);
  ref.length = Le32(p + leader + 4);
  ref.modification = static_cast<std::uint16_t>(p[leader + 8] | p[leader + 9] << 8);
  return ref;
}

bool ReadBlobValue(const std::vector<std::uint8_t>& memoFile, const BlobReference& ref,
                   std::string& value, std::string& why) {
  value.clear();
  if (ref.length == 0) return true;
  const std::size_t size = memoFile.size();
  const std::size_t block = ref.pointer & ~std::uint32_t{0xFF};
  const unsigned index = ref.pointer & 0xFF;
  if (block == 0 || block % kMemoBlockSize != 0 || block >= size) {
    why = "the memo file has no block at " + std::to_string(block);
    return false;
  }
  const std::uint8_t* b = memoFile.data() + block;
  const std::size_t room = size - block;
  std::size_t start = 0;
  if (index == 0xFF) {
    if (b[0] != kMemoSingleValueBlock || room < kMemoSingleValueStart) {
      why = "the memo file's block at " + std::to_string(block) + " holds no value";
      return false;
    }
    if (Le32(b + 3) != ref.length) {
      why = "the memo file's block at " + std::to_string(block) + " holds " +
            std::to_string(Le32(b + 3)) + " bytes, where the record says " +
            std::to_string(ref.length);
      return false;
    }
    start = kMemoSingleValueStart;
  } else {
    const std::size_t entryAt = kSharedEntriesAt + kSharedEntryBytes * index;
    if (b[0] != kMemoSharedBlock || room < entryAt + kSharedEntryBytes) {
      why = "the memo file's block at " + std::to_string(block) + " holds no small values";
      return false;
    }
    const std::uint8_t* e = b + entryAt;
    const std::size_t units = e[1];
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
  if (start > room || ref.length > room - start) {
    why = "the value at " + std::to_string(block + start) + " runs past the end of the memo file";
    return false;
  }
  value.assign(reinterpret_cast<const char*>(b + start), ref.length);
  return true;
}
