/*
 * Turns a packed decimal into text by collecting all 32 digits, then cutting them at the decimal
 * point: 2 places and digits ending in 0012340 give 123.4.
 */
#include "engine/bcd_value.h"

#include "engine/table_file.h"

BcdDecode DecodeBcd(const std::uint8_t* p, std::string& text) {
  const bool positive = (p[0] & 0x80) != 0;
  const int places = p[0] & 0x3F;
  constexpr int kDigits = 32;
  bool digitsZero = true;
  for (int i = 1; i < kBcdWidth; ++i) digitsZero = digitsZero && p[i] == 0;
  // Must precede the digit loop, which would complement these zeros to 15 and return kBad.
  if (!positive && digitsZero) return BcdDecode::kBlank;
  if (places > kDigits) return BcdDecode::kBad;
  std::string digits;
  for (int i = 0; i < kDigits; ++i) {
    int nibble = (p[1 + i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0x0F;
    if (!positive) nibble = 0x0F - nibble;
    if (nibble > 9) return BcdDecode::kBad;
    digits += static_cast<char>('0' + nibble);
  }
  std::string whole = digits.substr(0, kDigits - places);
  std::string fraction = digits.substr(kDigits - places);
  whole.erase(0, whole.find_first_not_of('0'));
  if (whole.empty()) whole = "0";
  // For an all-zero fraction npos + 1 wraps to 0, so everything is erased.
  fraction.erase(fraction.find_last_not_of('0') + 1);
  const bool zero = whole == "0" && fraction.empty();
  text = (!positive && !zero ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
  return BcdDecode::kValue;
}
