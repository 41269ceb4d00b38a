#include "tools/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows Fields(const std::vector<CsvRow>& rows) {
  Rows out;
  for (const auto& r : rows) out.push_back(r.fields);
  return out;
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

TEST(ToolsCsv, WritesWhatItReadsBack) {
  const Rows rows = {
      {"plain", "with,comma", "with \"quote\""}, {"", "line\nbreak", "cr\rhere"}, {""}, {"x"}};
  std::string out;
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
