// The school's code page: the one code page both programs work in for a run. Texts come out of
// the tables in it, the screen's text cells show its letters, typed letters arrive in it, the
// class search upper-cases by it and the reports carry its bytes.
//
// By default it is the code page the School table declares, the Student table's when there is
// no School table, and 437 when neither declares one or the one declared is not a code page
// the programs run in (SchoolCodePages, engine/program_code_page.h). The environment setting
// SCHOOL_CODE_PAGE (a number such as 866) wins; with it, a table whose header says 437 is read
// as being in the school's code page (its header is taken to be wrong).
#pragma once

#include <cstdint>
#include <string>

// The code page for a run: from setting (the value of SCHOOL_CODE_PAGE, nullptr or empty when
// it is not set) or from the tables in the current directory. False, with a one-line message
// naming the setting and the supported code pages, when the setting is not one of them.
bool ChooseSchoolCodePage(const char* setting, std::uint16_t& codePage, std::string& error);

// Puts the code page in force for the engine and the kit; fromSetting when SCHOOL_CODE_PAGE
// named it.
void UseSchoolCodePage(std::uint16_t codePage, bool fromSetting);

// Both steps for the program's start-up, before the screen is taken: false with the message on
// standard error, prefixed with the program's name, when the setting is not usable.
bool SetUpSchoolCodePage(const char* programName);

// The code page in force (437 before UseSchoolCodePage), for what passes it on (a PDF filter).
std::uint16_t SchoolCodePage();
