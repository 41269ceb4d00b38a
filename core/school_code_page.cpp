#include "core/school_code_page.h"

#include <cstdio>
#include <cstdlib>

#include "engine/code_page.h"
#include "engine/program_code_page.h"
#include "kit/cp437.h"

namespace {

constexpr const char* kSetting = "SCHOOL_CODE_PAGE";

std::string SupportedList() {
  std::string list;
  for (const std::uint16_t cp : SchoolCodePages()) {
    if (!list.empty()) list += ", ";
    list += std::to_string(cp);
  }
  return list;
}

// A decimal number of at most five digits, nothing else.
bool ParseNumber(const std::string& text, std::uint16_t& value) {
  if (text.empty() || text.size() > 5) return false;
  unsigned long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  if (n > 65535) return false;
  value = static_cast<std::uint16_t>(n);
  return true;
}

// The code page a table declares, when it is one the programs run in.
bool DeclaredSchoolCodePage(const char* table, std::uint16_t& codePage) {
  std::uint16_t declared = 0;
  if (EngineTableCodePage(table, declared) != kEngineOk) return false;
  codePage = IsSchoolCodePage(declared) ? declared : 437;
  return true;
}

}  // namespace

bool ChooseSchoolCodePage(const char* setting, std::uint16_t& codePage, std::string& error) {
  if (setting != nullptr && *setting != '\0') {
    std::uint16_t n = 0;
    if (!ParseNumber(setting, n) || !IsSchoolCodePage(n)) {
      error = std::string(kSetting) + "=" + setting +
              " is not a code page this program supports (" + SupportedList() + ")";
      return false;
    }
    codePage = n;
    return true;
  }
  codePage = 437;
  if (!DeclaredSchoolCodePage("School", codePage)) DeclaredSchoolCodePage("Student", codePage);
  return true;
}

void UseSchoolCodePage(std::uint16_t codePage, bool fromSetting) {
  EngineSetProgramCodePage(codePage, fromSetting);
  if (EngineProgramCodePage() == 437) {
    ResetTextCodePage();
  } else {
    SetTextCodePage(MapsForCodePage(EngineProgramCodePage()).unicode);
  }
}

bool SetUpSchoolCodePage(const char* programName) {
  const char* setting = std::getenv(kSetting);
  std::uint16_t codePage = 437;
  std::string error;
  if (!ChooseSchoolCodePage(setting, codePage, error)) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    return false;
  }
  UseSchoolCodePage(codePage, setting != nullptr && *setting != '\0');
  return true;
}

std::uint16_t SchoolCodePage() {
  return EngineProgramCodePage();
}
