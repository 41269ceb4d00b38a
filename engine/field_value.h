// A field's value as it is read from a record, once for every way out of the tables: the
// export writes it as CSV text, the SQLite database binds it as a column's value. Memo, binary,
// formatted memo, OLE and graphic fields are read from the table's memo file (NAME.MB).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/bcd_value.h"
#include "engine/code_page.h"
#include "engine/table_file.h"
#include "engine/table_source.h"

// Values as text: dates yyyy-mm-dd, times hh:mm:ss with .mmm when not a whole second,
// timestamps yyyy-mm-dd hh:mm:ss (likewise), numbers in their shortest exact decimal form.
// A date as days counted from 1 January of year 1, which is day 1.
std::string FormatDateValue(std::int64_t days);
// Milliseconds since midnight.
std::string FormatTimeValue(std::int64_t milliseconds);
// Milliseconds since the start of day 0 of FormatDateValue's count.
std::string FormatTimestampValue(double milliseconds);
// The shortest text that reads back as the same double.
std::string FormatNumberValue(double value);

// The memo file beside a table, opened when a field first needs it and read a value at a time.
class MemoSource {
 public:
  // The path of the memo file of the table file at a path, or the empty text when it has none.
  using MemoFileFinder = std::function<std::string(const std::string& tablePath)>;

  MemoSource(std::string tablePath, MemoFileFinder find)
      : tablePath_(std::move(tablePath)), find_(std::move(find)) {}

  // The file, or null with the reason in why (the same reason each time).
  const TableSource* File(std::string& why);

 private:
  std::string tablePath_;
  MemoFileFinder find_;
  std::string path_, problem_;
  bool tried_ = false;
  std::shared_ptr<const TableSource> file_;
};

// The value of the memo-file field f (IsBlobField) of the record at p: its bytes as stored
// (a graphic's picture without the header kept before it), empty for a blank, with isText
// true for the texts (memo and formatted memo, in the table's code page). False with the
// reason in why when it cannot be read.
bool ReadMemoFieldValue(const FieldInfo& f, const std::uint8_t* p, MemoSource& memos,
                        std::string& value, bool& isText, std::string& why);

// What a field holds: nothing (a blank), a whole number (short, long, autoincrement), a
// logical (integer 1 or 0), a real number (number, money), a text in UTF-8 (alpha, memo and
// formatted memo, the decimals of a BCD, and dates, times and timestamps as yyyy-mm-dd,
// hh:mm:ss and yyyy-mm-dd hh:mm:ss), or bytes as stored (bytes, binary, OLE, a graphic's
// picture).
struct FieldValue {
  enum class Kind : std::uint8_t { kBlank, kInteger, kLogical, kReal, kText, kBytes };
  Kind kind = Kind::kBlank;
  std::int64_t integer = 0;  // kInteger, kLogical
  double real = 0;           // kReal
  std::string bytes;         // kText, kBytes
};

// The value of field f of record, texts translated from codePage. False with the reason in why
// for a value that cannot be read (the value is then blank).
// (Inline: it runs for every field of every record, in the loops of export and sqlite.)
inline bool ReadFieldValue(const FieldInfo& f, const std::uint8_t* record,
                           const CodePageMaps& codePage, MemoSource& memos, FieldValue& value,
                           std::string& why);

inline bool ReadFieldValue(const FieldInfo& f, const std::uint8_t* record,
                           const CodePageMaps& codePage, MemoSource& memos, FieldValue& value,
                           std::string& why) {
  using Kind = FieldValue::Kind;
  const std::uint8_t* p = record + f.offset;
  std::int16_t s = 0;
  std::int32_t l = 0;
  double d = 0;
  bool b = false;
  value.kind = Kind::kBlank;
  value.bytes.clear();
  const auto text = [&](std::string t) {
    value.kind = Kind::kText;
    value.bytes = std::move(t);
  };
  switch (f.type) {
    case FieldType::kAlpha:
      AppendCodePageAsUtf8(codePage, DecodeAlpha(p, f.width), value.bytes);
      if (!value.bytes.empty()) value.kind = Kind::kText;
      return true;
    case FieldType::kShort:
      if (DecodeShort(p, s)) value.kind = Kind::kInteger, value.integer = s;
      return true;
    case FieldType::kLong:
    case FieldType::kAutoInc:
      if (DecodeLong(p, l)) value.kind = Kind::kInteger, value.integer = l;
      return true;
    case FieldType::kLogical:
      if (DecodeLogical(p, b)) value.kind = Kind::kLogical, value.integer = b ? 1 : 0;
      return true;
    case FieldType::kNumber:
    case FieldType::kMoney:
      if (DecodeDouble(p, d)) value.kind = Kind::kReal, value.real = d;
      return true;
    case FieldType::kDate:
      if (DecodeLong(p, l)) text(FormatDateValue(l));
      return true;
    case FieldType::kTime:
      if (DecodeLong(p, l)) text(FormatTimeValue(l));
      return true;
    case FieldType::kTimestamp:
      if (DecodeDouble(p, d)) text(FormatTimestampValue(d));
      return true;
    case FieldType::kBcd: {
      const BcdDecode decoded = DecodeBcd(p, value.bytes);
      if (decoded == BcdDecode::kBad) {
        value.bytes.clear();
        why = "a BCD value with bytes that are no decimal digits";
        return false;
      }
      if (decoded == BcdDecode::kValue) value.kind = Kind::kText;
      return true;
    }
    case FieldType::kBytes:
      // All the field's bytes: a zero byte at the end may be part of the value.
      if (!IsBlankValue(p, f.width)) {
        value.kind = Kind::kBytes;
        value.bytes.assign(reinterpret_cast<const char*>(p), f.width);
      }
      return true;
    case FieldType::kMemo:
    case FieldType::kBinary:
    case FieldType::kFormattedMemo:
    case FieldType::kOle:
    case FieldType::kGraphic:
      break;
  }
  std::string stored;
  bool isText = false;
  if (!ReadMemoFieldValue(f, p, memos, stored, isText, why)) return false;
  if (stored.empty()) return true;
  if (isText) {
    AppendCodePageAsUtf8(codePage, stored, value.bytes);
    value.kind = Kind::kText;
  } else {
    value.kind = Kind::kBytes;
    value.bytes = std::move(stored);
  }
  return true;
}
