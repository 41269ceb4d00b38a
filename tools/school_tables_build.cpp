/*
 * Builds an empty table from a layout and fills its records from texts. A caller makes the table,
 * appends a blank record and puts each value into it. PutFieldValue relies on the field's offset
 * and width and AppendBlankRecord on the table's recordSize, so the table has to be laid out
 * first.
 */
#include "tools/school_tables_build.h"

#include <charconv>

TableData MakeSchoolTable(const SchoolTableLayout& layout) {
  TableData t;
  t.versionByte = kDefaultVersionByte;
  t.codePage = kDefaultCodePage;
  t.keyFieldCount = static_cast<std::uint16_t>(layout.keyFields);
  for (const auto& f : layout.fields)
    t.fields.push_back(MakeField(f.name, f.type, static_cast<std::uint8_t>(f.size)));
  LayOutFields(t);
  return t;
}

bool ParseShortValue(std::string_view text, std::int16_t& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars takes a minus but no plus, so the plus is dropped here; the digit test keeps
  // "+-5" from passing as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  }
  if (text.empty()) return false;
  int number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  if (number < -32767 || number > 32767) return false;
  value = static_cast<std::int16_t>(number);
  return true;
}

bool PutFieldValue(const FieldInfo& f, std::uint8_t* record, std::string_view value,
                   std::string& error) {
  std::uint8_t* p = record + f.offset;
  // Tested before the number is parsed, because ParseShortValue refuses an empty text. A text of
  // blanks only is not empty, so a short field refuses it.
  if (value.empty()) {
    EncodeBlank(p, f.width);
    return true;
  }
  if (f.type == FieldType::kShort) {
    std::int16_t number = 0;
    if (!ParseShortValue(value, number)) {
      error = "\"" + std::string(value) + "\" is not a whole number from -32767 to 32767";
      return false;
    }
    EncodeShort(p, number);
    return true;
  }
  if (value.find('\0') != std::string_view::npos) {
    error = "the value holds a NUL character";
    return false;
  }
  if (value.size() > f.width) {
    error = "the value has " + std::to_string(value.size()) + " characters, more than the " +
            std::to_string(f.width) + " the field holds";
    return false;
  }
  EncodeAlpha(p, f.width, value);
  return true;
}

// The resize may move the records, so a pointer from an earlier call must not be used after
// another append.
std::uint8_t* AppendBlankRecord(TableData& t) {
  t.records.resize(t.records.size() + t.recordSize, 0);
  return t.Record(t.RecordCount() - 1);
}
