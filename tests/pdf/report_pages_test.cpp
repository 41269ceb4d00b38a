// The layout of a report's bytes on printer sheets: line and page ends, the 66-line page, the
// 80-column cut, printer commands and control bytes left out, code page characters.
#include "pdf/report_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pages = std::vector<std::vector<std::string>>;

ReportPages LayOut(const std::string& bytes, std::uint16_t codePage = 437) {
  return LayOutReportPages(bytes, codePage);
}

std::string Lines(int n, const std::string& prefix) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += prefix + std::to_string(i) + "\r\n";
  return out;
}

std::vector<std::string> LineTexts(int from, int to, const std::string& prefix) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

struct LayoutCase {
  const char* what;
  std::string bytes;
  Pages pages;
};

TEST(ReportPages, LineAndPageEnds) {
  const LayoutCase cases[] = {
      {"CR LF and LF both end a line", "one\r\ntwo\nthree\r\n", {{"one", "two", "three"}}},
      {"a last line without an end still counts", "one\r\ntwo", {{"one", "two"}}},
      {"blank lines keep their place", "a\r\n\r\n\r\nb\r\n", {{"a", "", "", "b"}}},
      {"a lone CR is not drawn", "ab\rcd\r\n", {{"abcd"}}},
      {"a form feed ends the page; a last one makes no page", "p1\r\n\fp2\r\n\f", {{"p1"}, {"p2"}}},
      {"a form feed inside a line ends that line on its page", "a\fb\r\n", {{"a"}, {"b"}}},
      {"two form feeds leave a blank sheet", "a\r\n\f\fb\r\n", {{"a"}, {}, {"b"}}},
      {"a form feed first ejects a blank sheet", "\fa\r\n", {{}, {"a"}}},
      {"trailing blanks go, leading blanks stay", "   x  \r\n", {{"   x"}}},
      {"a tab goes on to the next multiple of 8",
       "ab\tc\t\td\r\n",
       {{"ab      c               d"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(LayOut(c.bytes).pages, c.pages) << c.what;
}

TEST(ReportPages, SixtySixLinesAPage) {
  // 66 lines fill a sheet; the 67th starts the next one, and a form feed right after the
  // 66th line ejects that full sheet without a blank one after it.
  EXPECT_EQ(LayOut(Lines(66, "L")).pages, Pages({LineTexts(1, 66, "L")}));
  EXPECT_EQ(LayOut(Lines(67, "L")).pages, Pages({LineTexts(1, 66, "L"), LineTexts(67, 67, "L")}));
  EXPECT_EQ(LayOut(Lines(66, "L") + "\f" + Lines(1, "M") + "\f").pages,
            Pages({LineTexts(1, 66, "L"), LineTexts(1, 1, "M")}));
  EXPECT_EQ(LayOut(Lines(140, "L")).pages.size(), 3u);
}

TEST(ReportPages, LongLinesAreCutAtTheEdge) {
  const std::string eighty(80, 'x');
  ReportPages r = LayOut(eighty + "\r\n" + eighty + "yz\r\nnext\r\n" + eighty + "\tq\r\n");
  EXPECT_EQ(r.pages, Pages({{eighty, eighty, "next", eighty}}));
  EXPECT_EQ(r.cutLines, 2u);
  // A tab past column 72 stops at the edge; the text after it is cut.
  r = LayOut(std::string(75, 'a') + "\tb\r\n");
  EXPECT_EQ(r.pages, Pages({{std::string(75, 'a')}}));
  EXPECT_EQ(r.cutLines, 1u);
}

TEST(ReportPages, PrinterCommandsAndControlBytesAreNotDrawn) {
  const LayoutCase cases[] = {
      {"Epson reset and bold",
       "\x1b@\x1b"
       "Ebold\x1b"
       "F\r\n",
       {{"bold"}}},
      {"a command with one value byte",
       "\x1b!0a\x1bW1b\x1b-1c\x1b"
       "C"
       "B"
       "d\r\n",
       {{"abcd"}}},
      {"PCL commands up to their capital letter",
       "\x1b&l66P\x1b(s0p10h12V\x1b*c100Etext\x1b"
       "E\r\n",
       {{"text"}}},
      {"PCL reset of two bytes and a UEL",
       "\x1b%-12345X\x1b"
       "Eok\r\n",
       {{"ok"}}},
      {"an ESC before a line end leaves the line end", "a\x1b\r\nb\x1b\n", {{"a", "b"}}},
      {"an ESC at the very end", "a\r\n\x1b", {{"a"}}},
      {"other control bytes and DEL",
       std::string("a\x0f"
                   "b\x12"
                   "c\x00"
                   "d\x7f"
                   "e\x07\r\n",
                   12),
       {{"abcde"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(LayOut(c.bytes).pages, c.pages) << c.what;
  EXPECT_EQ(LayOut("a\x0f\x12\x07\r\n").strayControls, 3u);
  EXPECT_EQ(LayOut("\x1b@\x1b&l66P\r\n").strayControls, 0u);
}

TEST(ReportPages, CodePageCharacters) {
  // 437: box drawing, shade and accented letters; 866: Cyrillic and its box drawing;
  // 850 and 852: Western and Central European letters.
  EXPECT_EQ(LayOut("\xc9\xcd\xbb\xb3\xc4\xb0\x82\x9a\r\n").pages,
            Pages({{"\u2554\u2550\u2557\u2502\u2500\u2591\u00e9\u00dc"}}));
  EXPECT_EQ(LayOut("\x8f\xe0\xa8\xa2\xa5\xe2 \xcd\xb3\r\n", 866).pages,
            Pages({{"\u041f\u0440\u0438\u0432\u0435\u0442 \u2550\u2502"}}));
  EXPECT_EQ(LayOut("\xd2\xb7\x9b\r\n", 850).pages, Pages({{"\u00ca\u00c0\u00f8"}}));
  EXPECT_EQ(LayOut("\xa5\xe7\x9f\r\n", 852).pages, Pages({{"\u0105\u0161\u010d"}}));
  // 80 Cyrillic letters are 80 columns, not 160 bytes of UTF-8.
  ReportPages r = LayOut(std::string(81, '\xa0') + "\r\n", 866);
  EXPECT_EQ(r.cutLines, 1u);
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += "\u0430";
  EXPECT_EQ(r.pages, Pages({{eighty}}));
}

TEST(ReportPages, EmptyAndBinaryInput) {
  EXPECT_TRUE(IsEmptyReport(LayOut("")));
  EXPECT_TRUE(IsEmptyReport(LayOut("\x1b@  \r\n\r\n\f\t\f")));
  EXPECT_FALSE(IsEmptyReport(LayOut("\r\n.\r\n")));

  EXPECT_FALSE(LooksBinary(LayOut("report\r\n")));
  // A printer's own codes before a report are not enough to refuse it.
  EXPECT_FALSE(LooksBinary(LayOut(std::string(10, '\x0f') + "report\r\n")));
  std::string binary =
      "\x7f"
      "ELF";
  for (int i = 0; i < 300; ++i) binary += std::string("\x02\x00\x3e\x00\x01\x00x", 7);
  EXPECT_TRUE(LooksBinary(LayOut(binary)));
  // A long report with a few stray bytes in it is still a report.
  std::string longReport = Lines(2000, "line of a long report ") + std::string(20, '\x07');
  EXPECT_FALSE(LooksBinary(LayOut(longReport)));
}

TEST(ReportPages, KnownCodePages) {
  for (std::uint16_t cp : {437, 850, 852, 866}) EXPECT_TRUE(IsKnownCodePage(cp)) << cp;
  for (std::uint16_t cp : {0, 1, 932, 65001}) EXPECT_FALSE(IsKnownCodePage(cp)) << cp;
}

}  // namespace
