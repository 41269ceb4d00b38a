// Rounding of non-negative values to the nearest whole number, halves away from zero (as
// lround does), without the maths library: the programs need no other call of it.
#pragma once

#include <cstdint>

// value is at least 0 and below 2^63; the result is exact (value minus its whole part is
// computed without error).
constexpr std::uint64_t RoundNonNegative(double value) {
  auto whole = static_cast<std::uint64_t>(value);
  if (value - static_cast<double>(whole) >= 0.5) ++whole;
  return whole;
}
