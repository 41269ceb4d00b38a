/*
 * Settles the code page before anything is put in force. SetUpSchoolCodePage makes the choice
 * first and returns early when the setting is unusable, so neither the engine nor the text
 * conversion has been touched by then.
 */
#include "core/school_code_page.h"

#include <cstdio>
#include <cstdlib>

#include "engine/code_page.h"
#include "engine/program_code_page.h"
#include "kit/cp437.h"

namespace {

// The code page a table declares, when it is one the programs run in.
bool DeclaredSchoolCodePage(const char* table, std::uint16_t& codePage) {
  std::uint16_t declared = 0;
  if (EngineTableCodePage(table, declared) != kEngineOk) return false;
  codePage = IsSchoolCodePage(declared) ? declared : 437;
  return true;
}

}  // namespace

bool ChooseSchoolCodePage(const char* setting, std::uint16_t& codePage, std::string& error) {
  if (setting != nullptr && *setting != '\0')
    return ParseSchoolCodePageSetting(setting, codePage, error);
  codePage = 437;
  // A table's answer counts as soon as its header can be read: a School table declaring an
  // unsupported page yields 437, and Student is not asked. If both reads fail, the 437 set above
  // stands.
  if (!DeclaredSchoolCodePage("School", codePage)) DeclaredSchoolCodePage("Student", codePage);
  return true;
}

void UseSchoolCodePage(std::uint16_t codePage, bool fromSetting) {
  EngineSetProgramCodePage(codePage, fromSetting);
  // The page is read back from the engine, so the text maps follow what it has in force.
  if (EngineProgramCodePage() == 437) {
    ResetTextCodePage();
  } else {
    SetTextCodePage(MapsForCodePage(EngineProgramCodePage()).unicode);
  }
}

bool SetUpSchoolCodePage(const char* programName) {
  const char* setting = std::getenv(kSchoolCodePageSetting);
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
