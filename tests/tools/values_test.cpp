/*
 * Checks the exact text that the value formatters give for dates, times, timestamps, numbers and
 * bytes. Each test compares results with literal strings and shares no state with the others.
 * Dates are day counts, times are milliseconds since midnight, and a timestamp joins them as days
 * times 86,400,000 plus the milliseconds of the day.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/field_value.h"
#include "tools/school_tables_values.h"

namespace {

// Day 693654 is 1900-02-28 and the next is March 1, as 1900 is no leap year. Year 0000 is one: it
// runs from -365 to 0, 366 days.
TEST(ToolsValues, DatesCountFromTheFirstOfJanuaryOfYearOne) {
  const struct {
    std::int64_t days;
    const char* text;
  } cases[] = {
      {1, "0001-01-01"},      {31, "0001-01-31"},     {32, "0001-02-01"},
      {365, "0001-12-31"},    {366, "0002-01-01"},    {719163, "1970-01-01"},
      {730179, "2000-02-29"}, {730180, "2000-03-01"}, {730485, "2000-12-31"},
      {693596, "1900-01-01"}, {693654, "1900-02-28"}, {693655, "1900-03-01"},
      {146097, "0400-12-31"}, {146098, "0401-01-01"}, {738886, "2024-01-01"},
      {36524, "0100-12-31"},  {0, "0000-12-31"},      {-365, "0000-01-01"},
      {-366, "-0001-12-31"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateValue(c.days), c.text) << c.days;
}

TEST(ToolsValues, TimesAndTimestamps) {
  EXPECT_EQ(FormatTimeValue(0), "00:00:00");
  EXPECT_EQ(FormatTimeValue(((13 * 60 + 5) * 60 + 9) * 1000), "13:05:09");
  // Milliseconds show only when they are not zero, padded to three digits: 7 gives .007.
  EXPECT_EQ(FormatTimeValue(((23 * 60 + 59) * 60 + 59) * 1000 + 7), "23:59:59.007");
  EXPECT_EQ(FormatTimestampValue(719163.0 * 86400000.0), "1970-01-01 00:00:00");
  EXPECT_EQ(FormatTimestampValue(719163.0 * 86400000.0 + 3723000.0), "1970-01-01 01:02:03");
  EXPECT_EQ(FormatTimestampValue(719163.0 * 86400000.0 + 1500.0), "1970-01-01 00:00:01.500");
}

TEST(ToolsValues, NumbersInShortestExactForm) {
  EXPECT_EQ(FormatNumberValue(0.1), "0.1");
  EXPECT_EQ(FormatNumberValue(-2.5), "-2.5");
  EXPECT_EQ(FormatNumberValue(42), "42");
  EXPECT_EQ(FormatNumberValue(1e21), "1e+21");
  EXPECT_EQ(FormatNumberValue(0.30000000000000004), "0.30000000000000004");
}

// The test vectors of RFC 4648, and bytes above 127.
TEST(ToolsValues, Base64) {
  // The last case passes its length, as its zero byte would otherwise end the string after one
  // byte.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\x00\xFE", 3), "/wD+"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatBase64(bytes), text) << text;
}

}  // namespace
