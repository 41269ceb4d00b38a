/*
 * Runs one table of doubles through both rounding functions, so RoundNonNegative must match
 * RoundHalfAwayFromZero for every row that is not negative.
 */
#include "base/rounding.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The row 0.49999999999999994 is the largest double below 0.5: adding 0.5 gives exactly 1.0, so
// adding a half and truncating would return 1, not 0.
struct RoundingCase {
  double value;
  std::int64_t rounded;
};

// Halves go away from zero on both sides; everything else to the nearest whole number.
constexpr RoundingCase kCases[] = {
    {0.0, 0},
    {0.49999999999999994, 0},
    {0.5, 1},
    {1.5, 2},
    {2.5, 3},
    {2.4999, 2},
    {-0.4, 0},
    {-0.5, -1},
    {-2.5, -3},
    {-2.6, -3},
    {1000.0004, 1000},
    {86400000.0, 86400000},
    {-1e17, -100000000000000000},
    {4503599627370495.5, 4503599627370496},
};

TEST(Rounding, HalvesAwayFromZeroOnBothSides) {
  for (const RoundingCase& c : kCases)
    EXPECT_EQ(RoundHalfAwayFromZero(c.value), c.rounded) << c.value;
}

TEST(Rounding, NonNegativeAgreesWithTheSignedForm) {
  for (const RoundingCase& c : kCases) {
    if (c.value < 0) continue;
    EXPECT_EQ(static_cast<std::int64_t>(RoundNonNegative(c.value)), c.rounded) << c.value;
  }
}

}  // namespace
