// BCD field values (type '#'): 17 bytes of packed decimal. Byte 0 holds the sign (bit 7 set
// for a positive value) and the count of decimal places (bits 0-5); 32 digit nibbles
// follow, the last ones the fraction. A negative value has every digit nibble complemented.
#pragma once

#include <cstdint>
#include <string>

enum class BcdDecode {
  kValue,  // text holds the value
  kBlank,  // no value: all zero, or no sign with all digits zero
  kBad,    // a nibble that is no digit, or more decimal places than digits
};

// The value as decimal text: an optional '-', the integer digits without leading zeros
// ("0" when none), and a '.' with the fraction when it is not zero, trailing zeros dropped.
BcdDecode DecodeBcd(const std::uint8_t* p, std::string& text);
