/*
 * Settles the code page of a run and puts it in force in two places, the engine and the text
 * layer. SetUpSchoolCodePage chooses first and applies only a successful choice, so an unusable
 * setting ends in a message and false. The number in force is kept by the engine and read back
 * from there.
 */
#include "core/school_code_page.h"

#include <cstdio>
#include <cstdlib>

#include "base/control_escape.h"
#include "engine/code_page.h"
#include "engine/program_code_page.h"
#include "engine/school_schema.h"
#include "kit/cp437.h"

namespace {

// The code page a table declares, when it is one the programs run in.
bool DeclaredSchoolCodePage(const SchemaTable& table, std::uint16_t& codePage) {
  std::uint16_t declared = 0;
  if (EngineTableCodePage(table.name, declared) != kEngineOk) return false;
  // An unsupported page still counts as an answer, 437 with true, so the Student table is then not
  // asked.
  codePage = IsSchoolCodePage(declared) ? declared : 437;
  return true;
}

}  // namespace

bool ChooseSchoolCodePage(const char* setting, std::uint16_t& codePage, std::string& error) {
  if (setting != nullptr && *setting != '\0')
    return ReadSchoolCodePageSetting(setting, codePage, error);
  codePage = 437;
  if (!DeclaredSchoolCodePage(schema::School::kTable, codePage))
    DeclaredSchoolCodePage(schema::Student::kTable, codePage);
  return true;
}

void UseSchoolCodePage(std::uint16_t codePage, bool fromSetting) {
  EngineSetProgramCodePage(codePage, fromSetting);
  // Goes by the page the engine reports, not by the argument.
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
    std::fprintf(stderr, "%s: %s\n", programName, EscapeControlBytes(error).c_str());
    return false;
  }
  UseSchoolCodePage(codePage, setting != nullptr && *setting != '\0');
  return true;
}

std::uint16_t SchoolCodePage() {
  return EngineProgramCodePage();
}
