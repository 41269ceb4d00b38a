// Rounding to the nearest whole number, halves away from zero (as lround does), without the
// maths library: the programs need no other call of it, and a program that does not call it
// does not load it.
#pragma once

#include <cstdint>

// value is at least 0 and below 2^63; the result is exact (value minus its whole part is
// computed without error).
constexpr std::uint64_t RoundNonNegative(double value) {
  auto whole = static_cast<std::uint64_t>(value);
  if (value - static_cast<double>(whole) >= 0.5) ++whole;
  return whole;
}

// The same for a value of either sign whose magnitude is below 2^63.
constexpr std::int64_t RoundHalfAwayFromZero(double value) {
  return value < 0 ? -static_cast<std::int64_t>(RoundNonNegative(-value))
                   : static_cast<std::int64_t>(RoundNonNegative(value));
}
