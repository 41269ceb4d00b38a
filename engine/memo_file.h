// Values of memo, binary, formatted memo, OLE and graphic fields, which live in the table's
// memo file (NAME.MB). The record holds a leader (for a memo, the start of its text) and a
// reference: a 4-byte pointer, a 4-byte length and a 2-byte modification number, all
// little-endian. The memo file is made of 4096-byte blocks, block 0 its header; a pointer's
// low byte 0xFF names a block holding one value, any other low byte an entry of a block
// shared by several small values.
//
// Nothing in the memo file is trusted: a reference that leaves the file, names a block of
// the wrong kind or a length the block does not hold gives a reason, never a read out of
// bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kBlobReferenceBytes = 10;
inline constexpr std::size_t kMemoBlockSize = 4096;
// Byte 0 of a memo file block gives its kind; bytes 1 and 2 (little-endian) the blocks of
// kMemoBlockSize it takes, itself included (in the memo files we know).
inline constexpr std::uint8_t kMemoHeaderBlock = 0;       // block 0
inline constexpr std::uint8_t kMemoSingleValueBlock = 2;  // one value: length at 3, bytes from 9
inline constexpr std::uint8_t kMemoSharedBlock = 3;       // small values, entries from byte 12
inline constexpr std::uint8_t kMemoFreeBlock = 4;
inline constexpr std::size_t kMemoSingleValueStart = 9;
// A graphic value starts with a header of this many bytes before the picture itself.
inline constexpr std::size_t kGraphicHeaderBytes = 8;

struct BlobReference {
  std::string_view leader;  // the bytes before the reference
  std::uint32_t pointer = 0;
  std::uint32_t length = 0;  // 0: an empty value
  std::uint16_t modification = 0;
};

// The reference at the end of a field of width bytes (width >= kBlobReferenceBytes).
BlobReference DecodeBlobReference(const std::uint8_t* p, std::size_t width);

// Reads up to n bytes of the memo file at offset into out; gives how many it read, or -1 when
// the file cannot be read.
using MemoFileRead =
    std::function<std::int64_t(std::uint64_t offset, std::uint8_t* out, std::size_t n)>;

// The value a reference points at, read from the memo file of size bytes (only the bytes it
// needs). False with the reason in why when the memo file does not hold it as the reference
// says.
bool ReadBlobValue(const MemoFileRead& read, std::uint64_t size, const BlobReference& ref,
                   std::string& value, std::string& why);
// The same out of the memo file's bytes.
bool ReadBlobValue(const std::vector<std::uint8_t>& memoFile, const BlobReference& ref,
                   std::string& value, std::string& why);
