/*
 * Holds the code page the program works in and picks the translation between it and a table's own.
 * ParseSchoolCodePageSetting checks a setting without applying it; EngineSetProgramCodePage
 * applies a page, and ProgramTranslation uses whatever was set last, 437 at the start.
 */
#include "engine/program_code_page.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/table_cache.h"
#include "engine/table_reader.h"

namespace {

// Must stay in ascending order, as IsSchoolCodePage searches it by halves.
constexpr std::uint16_t kSchoolCodePages[] = {437, 850, 852, 855, 857, 858,
                                              860, 861, 863, 865, 866};

std::uint16_t programCodePage = 437;
bool headers437 = false;

}  // namespace

std::span<const std::uint16_t> SchoolCodePages() {
  return kSchoolCodePages;
}

bool IsSchoolCodePage(std::uint16_t codePage) {
  return std::binary_search(std::begin(kSchoolCodePages), std::end(kSchoolCodePages), codePage);
}

bool ParseSchoolCodePageSetting(std::string_view value, std::uint16_t& codePage,
                                std::string& error) {
  unsigned long n = 0;
  // Five characters at most keep n below 100000, so it cannot overflow.
  bool number = !value.empty() && value.size() <= 5;
  for (const char c : value) {
    if (c < '0' || c > '9') number = false;
    if (number) n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  // The range is tested before the cast, which would turn 65973 into 437.
  if (!number || n > 65535 || !IsSchoolCodePage(static_cast<std::uint16_t>(n))) {
    std::string list;
    for (const std::uint16_t cp : SchoolCodePages()) {
      if (!list.empty()) list += ", ";
      list += std::to_string(cp);
    }
    error = std::string(kSchoolCodePageSetting) + "=" + std::string(value) +
            " is not a code page this program supports (" + list + ")";
    return false;
  }
  codePage = static_cast<std::uint16_t>(n);
  return true;
}

void EngineSetProgramCodePage(std::uint16_t codePage, bool headers437AreProgram) {
  // A page that is not supported falls back to 437 without an error.
  programCodePage = IsSchoolCodePage(codePage) ? codePage : 437;
  headers437 = headers437AreProgram;
}

std::uint16_t EngineProgramCodePage() {
  return programCodePage;
}

const CodePageTranslation& ProgramTranslation(std::uint16_t tableCodePage) {
  // With headers437 on, a header that says 0 or 437 is taken to mean the program's page: under 852
  // such a table is translated from 852 to 852.
  if (headers437 && (tableCodePage == 0 || tableCodePage == 437))
    return TranslationBetween(programCodePage, programCodePage);
  return TranslationBetween(tableCodePage, programCodePage);
}

EngineResult EngineTableCodePage(std::string_view table, std::uint16_t& codePage) {
  // The header is all it takes: a large table is not read whole for it.
  std::string path;
  std::shared_ptr<TableReader> reader;
  bool found = false;
  const EngineResult r = OpenTableByName(table, path, reader, found);
  if (r != kEngineOk) return r;
  if (!found) return kEngineTableNotFound;
  codePage = reader->Layout()->codePage;
  return kEngineOk;
}
