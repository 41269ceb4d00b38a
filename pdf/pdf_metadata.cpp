/*
 * Works out the words and dates a PDF carries about itself. ReportTitleOf reads the first laid-out
 * page, taking the title from one line and the school from a later one through SchoolOn.
 * SourceDateEpoch and PdfDateOf work as a pair: the first yields checked seconds, the second turns
 * them into date text. Nothing is kept between calls, and the environment is read anew each time.
 */
#include "pdf/pdf_metadata.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "base/calendar.h"

namespace {

// The last second of the year 9999.
constexpr std::int64_t kLastSecond = 253402300799;
// The school line stands in the head of the first page.
constexpr std::size_t kHeadLines = 10;

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The school's name on the school line, or empty when line is no school line.
std::string_view SchoolOn(std::string_view line) {
  line = Trimmed(line);
  constexpr std::string_view kLabel = "School";
  if (line.substr(0, kLabel.size()) != kLabel) return {};
  // Trimming again after the label lets both "School:" and "School :" through, while "Schools: x"
  // leaves "s: x" and is refused for want of a colon.
  line = Trimmed(line.substr(kLabel.size()));
  if (line.empty() || line.front() != ':') return {};
  line.remove_prefix(1);
  // Without "Year:" find gives npos, and substr then takes the whole rest of the line as the name.
  const std::size_t year = line.find("Year:");
  return Trimmed(line.substr(0, year));
}

}  // namespace

std::string ReportTitleOf(const ReportPages& pages) {
  if (pages.pages.empty()) return std::string();
  const std::vector<std::string>& lines = pages.pages.front();
  std::string title;
  std::size_t at = 0;
  for (; at < lines.size(); ++at) {
    std::string_view line = lines[at];
    const std::size_t date = line.find("(As of ");
    // A line holding nothing before its date is blank once cut, so the search goes on to the next
    // line.
    if (date != std::string_view::npos) line = line.substr(0, date);
    if (!Trimmed(line).empty()) {
      title = Trimmed(line);
      break;
    }
  }
  // Starts below the title line; when no line held anything, at equals lines.size() and the loop
  // is skipped, leaving the title empty.
  for (std::size_t i = at + 1; i < lines.size() && i < kHeadLines; ++i) {
    const std::string_view school = SchoolOn(lines[i]);
    if (!school.empty()) {
      title += " - ";
      title += school;
      break;
    }
  }
  return title;
}

std::optional<std::int64_t> SourceDateEpoch() {
  const char* value = std::getenv("SOURCE_DATE_EPOCH");
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::int64_t seconds = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
    seconds = seconds * 10 + (*c - '0');
    // Tested after each digit, so seconds stays far below the 64-bit limit however long the text
    // is; it also keeps the year to the four digits PdfDateOf prints.
    if (seconds > kLastSecond) return std::nullopt;
  }
  return seconds;
}

std::string PdfDateOf(std::int64_t secondsSince1970) {
  const std::tm utc = UtcCalendarTime(static_cast<std::time_t>(secondsSince1970));
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}
