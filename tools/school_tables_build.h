// New tables from rows of texts: the school's layouts turned into table data, and values
// put into records field by field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/table_file.h"
#include "tools/school_tables_layout.h"

// The longest field name a table may have.
inline constexpr std::size_t kMaxFieldNameLength = 25;

// An empty table with the layout's fields and key, in format 4.x with code page 437.
TableData MakeSchoolTable(const SchoolTableLayout& layout);

// A short number as written in a file: optional blanks around an optional sign and digits,
// -32767 to 32767 (-32768 cannot be stored: its bytes are those of a blank).
bool ParseShortValue(std::string_view text, std::int16_t& value);

// Puts value (code page 437) into field f of the record at p: an alpha field takes the text,
// a short field its number, and the empty text is a blank for both. False, with the reason,
// for a text longer than the field, a character NUL, or a bad number.
bool PutFieldValue(const FieldInfo& f, std::uint8_t* record, std::string_view value,
                   std::string& error);

// Appends a blank record and returns it.
std::uint8_t* AppendBlankRecord(TableData& t);
