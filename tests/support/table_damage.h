// Damages to the structure of a table file, for the tests that search for wrong answers from
// damaged tables: each changes the links, counts or block numbers, or moves whole blocks,
// never a record's data, and says what it did.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

namespace tabledamage {

// Whether the tests are built with the address sanitizer, under which a case costs some thirty
// times as much: the searches run fewer cases by default then.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

inline std::size_t FromEnvironment(const char* name, std::size_t fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  return static_cast<std::size_t>(std::strtoull(v, nullptr, 10));
}

// The little-endian word at at.
inline std::size_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::size_t>(b[at] | b[at + 1] << 8);
}
inline void PutWord(std::vector<std::uint8_t>& b, std::size_t at, std::size_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// The damages to a table's structure; each changes bytes only where the structure is kept.
struct Damage {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&, std::mt19937&, std::ostringstream&)> apply;
};

inline std::size_t HeaderSize(const std::vector<std::uint8_t>& b) {
  return Word(b, 0x02);
}
inline std::size_t BlockSize(const std::vector<std::uint8_t>& b) {
  return b[0x05] * 1024u;
}
inline std::size_t Blocks(const std::vector<std::uint8_t>& b) {
  return (b.size() - HeaderSize(b)) / BlockSize(b);
}
inline std::size_t BlockAt(const std::vector<std::uint8_t>& b, std::size_t n) {
  return HeaderSize(b) + (n - 1) * BlockSize(b);
}

inline std::size_t Pick(std::mt19937& random, std::size_t lo, std::size_t hi) {
  return std::uniform_int_distribution<std::size_t>(lo, hi)(random);
}

// A value for a link or a block number: one near the block's own, 0, the last, one past the
// end, or any.
inline std::size_t BlockNumberNear(std::mt19937& random, std::size_t b, std::size_t blocks) {
  switch (Pick(random, 0, 7)) {
    case 0:
      return 0;
    case 1:
      return b + 2;
    case 2:
      return b > 1 ? b - 1 : b + 3;
    case 3:
      return b;
    case 4:
      return blocks;
    case 5:
      return blocks + 1;
    case 6:
      return b + 1 + Pick(random, 2, 20);
    default:
      return Pick(random, 1, blocks);
  }
}

inline std::vector<Damage> Damages() {
  return {
      {"next link",
       [](auto& b, auto& random, auto& said) {
         const std::size_t n = Blocks(b), k = Pick(random, 1, n);
         const std::size_t v = BlockNumberNear(random, k, n);
         said << "block " << k << " next " << v;
         PutWord(b, BlockAt(b, k), static_cast<std::uint16_t>(v));
       }},
      {"previous link",
       [](auto& b, auto& random, auto& said) {
         const std::size_t n = Blocks(b), k = Pick(random, 1, n);
         const std::size_t v = BlockNumberNear(random, k, n);
         said << "block " << k << " previous " << v;
         PutWord(b, BlockAt(b, k) + 2, static_cast<std::uint16_t>(v));
       }},
      {"last-record offset",
       [](auto& b, auto& random, auto& said) {
         const std::size_t n = Blocks(b), k = Pick(random, 1, n);
         const int size = Word(b, 0x00);
         const int last = static_cast<std::int16_t>(Word(b, BlockAt(b, k) + 4));
         const int choices[] = {last - size,
                                last + size,
                                -size,
                                0,
                                last - 2 * size,
                                last + 1,
                                static_cast<int>(Pick(random, 0, 0x7FFF))};
         const int v = choices[Pick(random, 0, std::size(choices) - 1)];
         said << "block " << k << " last offset " << v;
         PutWord(b, BlockAt(b, k) + 4, static_cast<std::uint16_t>(v));
       }},
      {"header",
       [](auto& b, auto& random, auto& said) {
         const std::size_t n = Blocks(b);
         struct HeaderWord {
           std::size_t at;
           const char* name;
         };
         const HeaderWord words[] = {{0x06, "record count"},   {0x0A, "blocks in use"},
                               {0x0C, "blocks in file"}, {0x0E, "first block"},
                               {0x10, "last block"},     {0x23, "key fields"}};
         const HeaderWord& w = words[Pick(random, 0, std::size(words) - 1)];
         const std::size_t now = Word(b, w.at);
         std::size_t v = 0;
         switch (Pick(random, 0, 4)) {
           case 0:
             v = now + 1;
             break;
           case 1:
             v = now > 0 ? now - 1 : 2;
             break;
           case 2:
             v = 0;
             break;
           case 3:
             v = Pick(random, 1, n);
             break;
           default:
             v = BlockNumberNear(random, now, n);
             break;
         }
         said << w.name << " " << now << " to " << v;
         PutWord(b, w.at, static_cast<std::uint16_t>(v));
       }},
      {"blocks swapped",
       [](auto& b, auto& random, auto& said) {
         const std::size_t n = Blocks(b), k = Pick(random, 1, n);
         const std::size_t j = Pick(random, 0, 1) ? std::min(n, k + 1) : Pick(random, 1, n);
         said << "blocks " << k << " and " << j << " swapped";
         std::swap_ranges(b.begin() + static_cast<long>(BlockAt(b, k)),
                          b.begin() + static_cast<long>(BlockAt(b, k) + BlockSize(b)),
                          b.begin() + static_cast<long>(BlockAt(b, j)));
       }},
      {"block copied over another",
       [](auto& b, auto& random, auto& said) {
         const std::size_t n = Blocks(b), k = Pick(random, 1, n);
         const std::size_t j =
             Pick(random, 0, 1) ? (k > 1 ? k - 1 : std::min(n, k + 1)) : Pick(random, 1, n);
         said << "block " << k << " copied over block " << j;
         std::copy_n(b.begin() + static_cast<long>(BlockAt(b, k)), BlockSize(b),
                     b.begin() + static_cast<long>(BlockAt(b, j)));
       }},
      {"two links",
       [](auto& b, auto& random, auto& said) {
         // A block left out of the chain with both links around it made to agree.
         const std::size_t n = Blocks(b);
         if (n < 4) return;
         const std::size_t k = Pick(random, 2, n - 1);
         said << "block " << k << " left out, links agreeing";
         PutWord(b, BlockAt(b, k - 1), static_cast<std::uint16_t>(k + 1));
         PutWord(b, BlockAt(b, k + 1) + 2, static_cast<std::uint16_t>(k - 1));
       }},
  };
}

}  // namespace tabledamage
