// What a report's PDF says of itself: its title (the report and the school), the program that
// made it, and the time it was made, which SOURCE_DATE_EPOCH can fix so that the same report
// gives the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pdf/report_pages.h"

// What the document says of itself, in UTF-8 (empty: not said).
struct PdfMetadata {
  std::string title;    // "Student Roster for Current Grading Period - Lincoln High"
  std::string creator;  // the program and its version, "database_reports 1.4.0"
};

// The title the report gives itself on its first page: its first line that holds anything,
// without the "(As of ...)" date it ends with, and then " - " and the school's name when a
// line of the page's head (its first ten lines) is the school line, "School:" or "School :"
// followed by the name and, after it, "Year:" and the school year. Blanks around each part are
// left out. Empty for pages with nothing on them.
std::string ReportTitleOf(const ReportPages& pages);

// The seconds since 1970 that the environment setting SOURCE_DATE_EPOCH gives: a decimal
// number of them, from 0 up to the end of the year 9999, and nothing else; nullopt when it is
// not set or not such a number.
std::optional<std::int64_t> SourceDateEpoch();

// The time as the document's dates take it: "YYYY-MM-DDThh:mm:ss" and "Z" (in UTC).
std::string PdfDateOf(std::int64_t secondsSince1970);
