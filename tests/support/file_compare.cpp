/*
 * Compares texts for tests and turns a mismatch into a diff that can be read in the test log.
 * FileHolds loads the file's bytes and hands them to SameText, which returns at once when they are
 * equal. Otherwise both texts are cut into lines, the first differing line is found, and the lines
 * around it are printed with their control bytes made visible.
 */
#include "tests/support/file_compare.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// Each piece keeps its line feed, so a missing one at the end of a text counts as a difference:
// "a\nb" gives "a\n" and "b". An empty text gives no lines. The pieces are views into text, which
// must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string Escaped(std::string_view line) {
  std::string out;
  for (const char ch : line) {
    // Where plain char is signed, byte 0xCD would be negative and would not format as two hex
    // digits; the cast keeps it at 205.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\f') {
      out += "\\f";
    } else if (c == '\\') {
      // Doubled so that a backslash followed by an r in the text does not look like an escaped
      // carriage return.
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

::testing::AssertionResult SameText(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const auto a = SplitLines(actual);
  const auto e = SplitLines(expected);
  // Ends as the index of the first differing line, or as the shorter text's line count when that
  // text is the start of the other.
  std::size_t first = 0;
  while (first < a.size() && first < e.size() && a[first] == e[first]) ++first;
  std::ostringstream msg;
  msg << "texts differ from line " << first + 1 << " (actual " << a.size() << " lines, "
      << actual.size() << " bytes; expected " << e.size() << " lines, " << expected.size()
      << " bytes)\n";
  // Up to three equal lines come before the difference; the test keeps the unsigned subtraction
  // from wrapping near the top.
  const std::size_t from = first >= 3 ? first - 3 : 0;
  for (std::size_t i = from; i < first; ++i) msg << "   " << i + 1 << "  " << Escaped(a[i]) << "\n";
  // At most four lines are shown from the difference on, bounded by the longer text. With first at
  // 5 and texts of 12 and 7 lines, indexes 5 to 8 are printed, and the shorter side shows "(no
  // line)" for 7 and 8.
  const std::size_t to = std::min(std::max(a.size(), e.size()), first + 4);
  for (std::size_t i = first; i < to; ++i) {
    msg << " - " << i + 1 << "  " << (i < e.size() ? Escaped(e[i]) : "(no line)") << "\n";
    msg << " + " << i + 1 << "  " << (i < a.size() ? Escaped(a[i]) : "(no line)") << "\n";
  }
  msg << "(- expected, + actual)";
  return ::testing::AssertionFailure() << msg.str();
}

::testing::AssertionResult FileHolds(const std::string& path, std::string_view expected) {
  const auto bytes = ReadFileBytes(path);
  if (!bytes) return ::testing::AssertionFailure() << "cannot read " << path;
  return SameText(*bytes, expected);
}
