// Three-way comparison of byte strings of one length in memcmp's order (unsigned bytes, the
// first that differs decides), made inline: the keys and names the programs compare are a few
// to a few dozen bytes, where a call of the C library's memcmp costs more than the comparison.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace compare_bytes_detail {

template <typename Word>
inline Word BigEndianWord(const unsigned char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof(Word) == 8)
      w = __builtin_bswap64(w);
    else
      w = __builtin_bswap32(w);
  }
  return w;
}

template <typename Word>
inline int CompareWords(const unsigned char* a, const unsigned char* b) {
  const Word x = BigEndianWord<Word>(a), y = BigEndianWord<Word>(b);
  return x == y ? 0 : x < y ? -1 : 1;
}

}  // namespace compare_bytes_detail

// -1, 0 or 1 as the first n bytes at a are below, equal to or above those at b. Eight bytes
// at a time as big-endian words, the last word read back over the bytes already found equal
// (so a difference it finds lies in the bytes not yet compared).
inline int CompareBytes(const void* a, const void* b, std::size_t n) {
  using compare_bytes_detail::CompareWords;
  auto p = static_cast<const unsigned char*>(a);
  auto q = static_cast<const unsigned char*>(b);
  if (n >= 8) {
    for (; n > 8; p += 8, q += 8, n -= 8)
      if (const int c = CompareWords<std::uint64_t>(p, q); c != 0) return c;
    return CompareWords<std::uint64_t>(p + n - 8, q + n - 8);
  }
  if (n >= 4) {
    if (const int c = CompareWords<std::uint32_t>(p, q); c != 0) return c;
    return CompareWords<std::uint32_t>(p + n - 4, q + n - 4);
  }
  for (; n > 0; ++p, ++q, --n)
    if (*p != *q) return *p < *q ? -1 : 1;
  return 0;
}
