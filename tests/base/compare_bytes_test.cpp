#include "base/compare_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

int Sign(int c) {
  return (c > 0) - (c < 0);
}

}  // namespace

// Every length a word, a half word or the byte loop takes (and the last word read back over
// bytes already compared), with the one difference at every place in it, either way round and
// with the high bit set (unsigned order): the answer is memcmp's sign.
TEST(BaseCompareBytes, OrdersAsMemcmpWhereverTheDifferenceLies) {
  for (std::size_t n = 0; n <= 40; ++n) {
    const std::vector<unsigned char> base(n, 'k');
    EXPECT_EQ(CompareBytes(base.data(), base.data(), n), 0) << n;
    for (std::size_t at = 0; at < n; ++at) {
      for (const unsigned char other :
           {static_cast<unsigned char>('j'), static_cast<unsigned char>('l'),
            static_cast<unsigned char>(0xE9)}) {
        std::vector<unsigned char> b = base;
        b[at] = other;
        // A later byte that would decide the other way if the first difference were missed.
        if (at + 1 < n) b[at + 1] = other < 'k' ? 0xFF : 0x00;
        const int expected = Sign(std::memcmp(base.data(), b.data(), n));
        EXPECT_EQ(CompareBytes(base.data(), b.data(), n), expected) << n << " at " << at;
        EXPECT_EQ(CompareBytes(b.data(), base.data(), n), -expected) << n << " at " << at;
      }
    }
  }
}

// Only the first n bytes count.
TEST(BaseCompareBytes, LooksNoFurtherThanTheLengthGiven) {
  const unsigned char a[] = "S000123A";
  const unsigned char b[] = "S000123B";
  EXPECT_EQ(CompareBytes(a, b, 7), 0);
  EXPECT_EQ(CompareBytes(a, b, 8), -1);
}
