// The field types of a table, described once. A type's code is the byte its field descriptor
// holds; its traits are its letter (as tables are declared and `school_tables info` shows
// them), its name, the rule its size byte follows and whether a new table can declare it by
// its letter. A switch over FieldType names every type and has no default, so the compiler
// names a type that a piece of value code forgets; a new type is one row of kFieldTypes, its
// enumerator and its cases in the value code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

enum class FieldType : std::uint8_t {
  kAlpha = 0x01,          // text, NUL-padded
  kDate = 0x02,           // days, day 1 = 1 January 0001
  kShort = 0x03,          // 16-bit signed
  kLong = 0x04,           // 32-bit signed
  kMoney = 0x05,          // like number
  kNumber = 0x06,         // IEEE double
  kLogical = 0x09,        // 0x80 false, 0x81 true
  kMemo = 0x0C,           // reference into the .MB file
  kBinary = 0x0D,         //
  kFormattedMemo = 0x0E,  //
  kOle = 0x0F,            //
  kGraphic = 0x10,        //
  kTime = 0x14,           // milliseconds since midnight
  kTimestamp = 0x15,      // milliseconds, as a double
  kAutoInc = 0x16,        // like long
  kBcd = 0x17,            // packed decimal, 17 bytes
  kBytes = 0x18,          // raw bytes
};

// What a field's size byte may be.
enum class SizeRule : std::uint8_t {
  kCharacters,  // 1 to 255: the bytes of a text or of raw bytes
  kFixed,       // exactly FieldTypeTraits::size
  kBlob,        // 10 or more: a leading part of size - 10 bytes, then the reference
  kDigits,      // 0 to 32 digits of a BCD value, which always takes 17 bytes
};

struct FieldTypeTraits {
  FieldType type;
  char letter;  // 'A', 'D', 'S', 'I', '$', 'N', 'L', 'M', 'B', 'F', 'O', 'G', 'T', '@', '+', '#',
                // 'Y'
  std::string_view name;
  SizeRule sizeRule;
  std::uint8_t size;  // the size byte of a kFixed type, else 0
  bool declarable;    // a new table may declare it by its letter ('A' with its size: "A12")
};

inline constexpr std::uint16_t kBcdWidth = 17;

inline constexpr FieldTypeTraits kFieldTypes[] = {
    {FieldType::kAlpha, 'A', "alpha", SizeRule::kCharacters, 0, true},
    {FieldType::kDate, 'D', "date", SizeRule::kFixed, 4, true},
    {FieldType::kShort, 'S', "short", SizeRule::kFixed, 2, true},
    {FieldType::kLong, 'I', "long", SizeRule::kFixed, 4, true},
    {FieldType::kMoney, '$', "money", SizeRule::kFixed, 8, true},
    {FieldType::kNumber, 'N', "number", SizeRule::kFixed, 8, true},
    {FieldType::kLogical, 'L', "logical", SizeRule::kFixed, 1, true},
    {FieldType::kMemo, 'M', "memo", SizeRule::kBlob, 0, false},
    {FieldType::kBinary, 'B', "binary", SizeRule::kBlob, 0, false},
    {FieldType::kFormattedMemo, 'F', "formatted memo", SizeRule::kBlob, 0, false},
    {FieldType::kOle, 'O', "OLE", SizeRule::kBlob, 0, false},
    {FieldType::kGraphic, 'G', "graphic", SizeRule::kBlob, 0, false},
    {FieldType::kTime, 'T', "time", SizeRule::kFixed, 4, true},
    {FieldType::kTimestamp, '@', "timestamp", SizeRule::kFixed, 8, true},
    {FieldType::kAutoInc, '+', "autoincrement", SizeRule::kFixed, 4, true},
    {FieldType::kBcd, '#', "BCD", SizeRule::kDigits, 0, false},
    {FieldType::kBytes, 'Y', "bytes", SizeRule::kCharacters, 0, false},
};

// The type's row of kFieldTypes.
const FieldTypeTraits& TraitsOf(FieldType type);
// The type a descriptor's code stands for, or none for a code the format lacks.
std::optional<FieldType> FieldTypeFromCode(std::uint8_t code);
// The type a letter declares, or none.
std::optional<FieldType> FieldTypeFromLetter(char letter);

constexpr std::uint8_t FieldTypeCode(FieldType type) {
  return static_cast<std::uint8_t>(type);
}
inline char FieldTypeLetter(FieldType type) {
  return TraitsOf(type).letter;
}
// Bytes the field takes in a record: 17 for BCD (whose size byte counts digits), else the
// size byte.
inline std::uint16_t FieldWidth(FieldType type, std::uint8_t sizeByte) {
  return TraitsOf(type).sizeRule == SizeRule::kDigits ? kBcdWidth : sizeByte;
}
// Whether a size byte is one a field of this type can have.
bool IsValidFieldSize(FieldType type, std::uint8_t sizeByte);
// Memo, binary, formatted memo, OLE and graphic fields: a reference into the memo file.
inline bool IsBlobField(FieldType type) {
  return TraitsOf(type).sizeRule == SizeRule::kBlob;
}
