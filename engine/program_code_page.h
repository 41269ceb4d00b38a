// The one code page the report programs work in for a run: texts come out of the tables in it
// and go into them from it. 437 until set, so that the table tools (which speak UTF-8 and use
// code_page.h directly) and every school in code page 437 see the bytes they always did.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/code_page.h"
#include "engine/engine.h"

// The DOS code pages the programs run in, in ascending order. Each keeps ASCII and the bytes
// the reports draw with (0xCD for the double line, '-', '+', '|') as code page 437 has them.
std::span<const std::uint16_t> SchoolCodePages();
bool IsSchoolCodePage(std::uint16_t codePage);

// The environment setting that names the school's code page ("SCHOOL_CODE_PAGE").
inline constexpr const char* kSchoolCodePageSetting = "SCHOOL_CODE_PAGE";
// Reads the setting's value: one of SchoolCodePages, as a decimal number and nothing else.
// False, with a one-line message naming the setting and the supported code pages, otherwise.
bool ParseSchoolCodePageSetting(std::string_view value, std::uint16_t& codePage,
                                std::string& error);

// Sets the program code page (one of SchoolCodePages; anything else is taken as 437). With
// headers437AreProgram, a table that declares 437 (or no code page) is read as the program
// code page: for tables whose header names 437 though their texts are in another one. Takes
// effect for tables opened afterwards; tables the engine creates declare it.
void EngineSetProgramCodePage(std::uint16_t codePage, bool headers437AreProgram = false);
std::uint16_t EngineProgramCodePage();

// The byte maps from a table's declared code page to the program code page (forward) and back.
const CodePageTranslation& ProgramTranslation(std::uint16_t tableCodePage);

// The code page a table's header declares (437 for the formats without one, 0 when it names
// none). kEngineTableNotFound when there is no such table, or the reason it cannot be read.
EngineResult EngineTableCodePage(std::string_view table, std::uint16_t& codePage);
