/*
 * Checks the CSV reader and writer on texts held in memory: the fields of the rows, the lines they
 * start on, and the line and message of a refusal. Texts go whole through ParseCsv or piece by
 * piece through a CsvReader, whose input function fills a buffer and returns the byte count, 0 at
 * the end, or -1 with errno set. The last test closes the circle by parsing what AppendCsvRow
 * wrote.
 */
#include "tools/csv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Fields(const std::vector<CsvRow>& rows) {
  Rows out;
  for (const auto& r : rows) out.push_back(r.fields);
  return out;
}

// An input that gives one byte per read.
CsvInput OneByteAtATime(const std::string& text) {
  // The text is captured by reference and must outlive the reader; the position is the function's
  // own state, which is why the lambda is mutable.
  return [&text, at = std::size_t{0}](char* buffer, std::size_t) mutable -> std::ptrdiff_t {
    if (at == text.size()) return 0;
    buffer[0] = text[at++];
    return 1;
  };
}

std::vector<CsvRow> ReadByteByByte(const std::string& text, char separator = ',') {
  CsvReader reader(OneByteAtATime(text), separator);
  std::vector<CsvRow> rows;
  CsvRow row;
  CsvError error;
  while (reader.Next(row, error)) rows.push_back(row);
  // Next returns false both at the end and on an error, and only the message tells the two apart.
  EXPECT_EQ(error.message, "") << text;
  return rows;
}

TEST(ToolsCsv, ParsesQuotingLineEndsAndEmbeddedNewlines) {
  struct Case {
    const char* text;
    Rows rows;
    std::vector<std::size_t> lines;
  } cases[] = {
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"a,b\n\"x, y\",\"say \"\"hi\"\"\"\n", {{"a", "b"}, {"x, y", "say \"hi\""}}, {1, 2}},
      {"a,b\n\"two\nlines\",z\nnext,row\n",
       {{"a", "b"}, {"two\nlines", "z"}, {"next", "row"}},
       {1, 2, 4}},
      {"a,b\r\n\"crlf\r\ninside\",\r\n", {{"a", "b"}, {"crlf\r\ninside", ""}}, {1, 2}},
      {"a,,c\n,,\n", {{"a", "", "c"}, {"", "", ""}}, {1, 2}},
      {"a\n\"\"\n\nb\n\n\n", {{"a"}, {""}, {""}, {"b"}}, {1, 2, 3, 4}},
      {" sp ace ,x\n", {{" sp ace ", "x"}}, {1}},
      {"a,b\r1,\"2\"\r\r\"x\ry\",z", {{"a", "b"}, {"1", "2"}, {""}, {"x\ry", "z"}}, {1, 2, 3, 4}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<CsvRow> rows;
    CsvError error;
    ASSERT_TRUE(ParseCsv(c.text, rows, error)) << c.text << ": " << error.message;
    EXPECT_EQ(Fields(rows), c.rows) << c.text;
    std::vector<std::size_t> lines;
    for (const auto& r : rows) lines.push_back(r.line);
    EXPECT_EQ(lines, c.lines) << c.text;
    // The same rows when the text comes a byte at a time: every place a read can end.
    EXPECT_EQ(Fields(ReadByteByByte(c.text)), c.rows) << c.text;
  }
}

TEST(ToolsCsv, RefusesMalformedTextWithItsLine) {
  struct Case {
    const char* text;
    std::size_t line;
  } cases[] = {
      {"a,b\n1,\"open\n2,3\n", 2},   // unterminated: the line where the quote opened
      {"a,b\n1,\"x\"y\n", 2},        // text after the closing quote
      {"a,b\n1,2\nab\"c,d\n", 3},    // bare quote inside a field
      {"a\n\"multi\nline\"x\n", 3},  // counted after an embedded line break
  };
  for (const auto& c : cases) {
    std::vector<CsvRow> rows;
    CsvError error;
    EXPECT_FALSE(ParseCsv(c.text, rows, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_FALSE(error.message.empty());
  }
}

TEST(ToolsCsv, OtherSeparatorsByteOrderMarksAndUtf16) {
  const struct {
    std::string text;
    char separator;
    Rows rows;
  } cases[] = {
      {"a;b\r\n\"x;y\";\"z,\"\"w\"\"\"\r\n", ';', {{"a", "b"}, {"x;y", "z,\"w\""}}},
      {"a\tb\n1\t\n", '\t', {{"a", "b"}, {"1", ""}}},
      {"a,b;c\n", ';', {{"a,b", "c"}}},
      {"\xEF\xBB\xBFname,x\n", ',', {{"name", "x"}}},
      {"\xEF\xBB\xBF", ',', {}},
      {"a,\xEF\xBB\xBF\n", ',', {{"a", "\xEF\xBB\xBF"}}},  // one after the start is text
  };
  for (const auto& c : cases)
    EXPECT_EQ(Fields(ReadByteByByte(c.text, c.separator)), c.rows) << c.text;
  // The lengths are given because these texts hold zero bytes, at which a plain C string would
  // end.
  const std::string files[] = {
      std::string("\xFF\xFEW\0", 4), std::string("\xFE\xFF\0W", 4),  // with a byte order mark
      std::string("W\0o\0r\0", 6), std::string("\0W\0o\0r", 6),      // without
  };
  for (const std::string& utf16 : files) {
    std::vector<CsvRow> rows;
    CsvError error;
    EXPECT_FALSE(ParseCsv(utf16, rows, error));
    EXPECT_EQ(error.line, 1u);
    EXPECT_EQ(error.message, "the file is in UTF-16; save it as CSV in UTF-8");
  }
}

// Rows past the limits a reader is given are counted, not kept, so that a row of a million
// commas or a field of a gigabyte costs no more than the limits.
TEST(ToolsCsv, LimitsKeepTheCountsAndMarkTheCut) {
  const std::string text = "a,b,c,d\nxxxxxxxxxx,\"yyyy\nyyyy\",z\nshort\n";
  CsvReader reader(CsvTextInput(text));
  reader.SetMaxFields(2);
  reader.SetMaxFieldBytes(6);
  CsvRow row;
  CsvError error;
  ASSERT_TRUE(reader.Next(row, error));
  EXPECT_EQ(row.fields, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(row.FieldCount(), 4u);
  EXPECT_EQ(row.overlongField, 0u);
  ASSERT_TRUE(reader.Next(row, error));
  EXPECT_EQ(row.fields, (std::vector<std::string>{"xxxxxx", "yyyy\ny"}));
  EXPECT_EQ(row.FieldCount(), 3u);
  EXPECT_EQ(row.overlongField, 1u);
  EXPECT_EQ(row.line, 2u);
  ASSERT_TRUE(reader.Next(row, error));
  EXPECT_EQ(row.fields, std::vector<std::string>{"short"});
  EXPECT_EQ(row.line, 4u);
  EXPECT_EQ(row.overlongField, 0u);
  EXPECT_FALSE(reader.Next(row, error));
  EXPECT_EQ(error.message, "");
}

TEST(ToolsCsv, AFailedReadIsAnError) {
  int reads = 0;
  CsvReader reader([&reads](char* buffer, std::size_t) -> std::ptrdiff_t {
    // The first read gives a full row and the start of another. The full row is still handed out;
    // the started one is not, as the second read fails.
    if (reads++ == 0) {
      std::memcpy(buffer, "a,b\n1,", 6);
      return 6;
    }
    errno = EIO;
    return -1;
  });
  CsvRow row;
  CsvError error;
  ASSERT_TRUE(reader.Next(row, error));
  EXPECT_FALSE(reader.Next(row, error));
  // A failed read belongs to no line of the text, so the line is 0.
  EXPECT_EQ(error.line, 0u);
  EXPECT_EQ(error.message, "cannot read the file: Input/output error");
}

TEST(ToolsCsv, WritesWhatItReadsBack) {
  const Rows rows = {
      {"plain", "with,comma", "with \"quote\""}, {"", "line\nbreak", "cr\rhere"}, {""}, {"x"}};
  std::string out;
  // A row of one empty field is written as a pair of quotes. As a blank line it would be lost at
  // the end of a file, where the reader gives no rows for blank lines.
  for (const auto& r : rows) AppendCsvRow(out, r);
  EXPECT_EQ(out,
            "plain,\"with,comma\",\"with \"\"quote\"\"\"\r\n"
            ",\"line\nbreak\",\"cr\rhere\"\r\n"
            "\"\"\r\n"
            "x\r\n");
  std::vector<CsvRow> back;
  CsvError error;
  ASSERT_TRUE(ParseCsv(out, back, error)) << error.message;
  EXPECT_EQ(Fields(back), rows);
}

}  // namespace
