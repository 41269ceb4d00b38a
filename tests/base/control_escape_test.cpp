/*
 * Compares whole results of EscapeControlBytes, so an escape with the wrong digits or letter case
 * fails just as a control byte left raw does.
 */
#include "base/control_escape.h"

#include <gtest/gtest.h>

#include <string>

TEST(BaseControlEscape, ControlBytesBecomeEscapesEverythingElseStays) {
  // The NUL case passes its length, 7, because a plain literal would end after "nul".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"ALG-01", "ALG-01"},
      {"X\ndatabase_reports: forged", "X\\ndatabase_reports: forged"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {"\x1b[31mred", "\\x1B[31mred"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x01\x1f\x7f", "\\x01\\x1F\\x7F"},
      // Backslashes, blanks and the bytes of code page letters or UTF-8 are not controls.
      {"C:\\x.pdf", "C:\\x.pdf"},
      {" \x80\xff \xd0\xa4\xd0\x98\xd0\x97", " \x80\xff \xd0\xa4\xd0\x98\xd0\x97"},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(EscapeControlBytes(text), shown) << text;
  }
}
