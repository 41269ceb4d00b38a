/*
 * Looks field types up in kFieldTypes, whose rows are indexed by code at compile time. A code goes
 * through the 256 entries of kRowOfCode to its row, while a letter is searched for row by row. An
 * unknown code or letter yields no type, whereas TraitsOf expects a FieldType that has a row.
 */
#include "engine/field_type.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <iterator>

namespace {

constexpr bool EveryTypeHasItsRow() {
  for (std::size_t i = 0; i < std::size(kFieldTypes); ++i)
    for (std::size_t j = i + 1; j < std::size(kFieldTypes); ++j)
      if (kFieldTypes[i].type == kFieldTypes[j].type ||
          kFieldTypes[i].letter == kFieldTypes[j].letter)
        return false;
  return true;
}
static_assert(EveryTypeHasItsRow(), "each type and each letter has one row");

// For each code, the index of its row in kFieldTypes, or -1.
constexpr std::array<std::int8_t, 256> kRowOfCode = [] {
  std::array<std::int8_t, 256> rows{};
  // Zero is a valid row, the one of kAlpha, so a code without a row needs -1.
  rows.fill(-1);
  for (std::size_t i = 0; i < std::size(kFieldTypes); ++i)
    rows[FieldTypeCode(kFieldTypes[i].type)] = static_cast<std::int8_t>(i);
  return rows;
}();

}  // namespace

const FieldTypeTraits& TraitsOf(FieldType type) {
  const std::int8_t row = kRowOfCode[FieldTypeCode(type)];
  assert(row >= 0 && "every FieldType has its row in kFieldTypes");
  // With asserts compiled out, a value without a row gets the kAlpha row instead of an index of
  // -1.
  return kFieldTypes[row < 0 ? 0 : row];
}

std::optional<FieldType> FieldTypeFromCode(std::uint8_t code) {
  const std::int8_t row = kRowOfCode[code];
  if (row < 0) return std::nullopt;
  return kFieldTypes[row].type;
}

std::optional<FieldType> FieldTypeFromLetter(char letter) {
  for (const FieldTypeTraits& traits : kFieldTypes)
    if (traits.letter == letter) return traits.type;
  return std::nullopt;
}

bool IsValidFieldSize(FieldType type, std::uint8_t s) {
  const FieldTypeTraits& traits = TraitsOf(type);
  switch (traits.sizeRule) {
    case SizeRule::kCharacters:
      return s >= 1;
    case SizeRule::kFixed:
      return s == traits.size;
    case SizeRule::kBlob:
      return s >= 10;
    case SizeRule::kDigits:
      return s <= 32;
  }
  return false;
}
