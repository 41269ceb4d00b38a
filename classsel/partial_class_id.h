// The search by the beginning of a class ID: how the typed text is prepared and how a class ID
// is compared with it.
#pragma once

#include <string_view>

#include "base/text.h"

// The typed search text: at most 30 characters.
using PartialIdText = Text<30>;

// Upper case of a character of the school's code page, by that code page's own case table
// (UpperCaseTable): in 437 a to z and ü é ä å ç æ ö ñ, in 866 the Cyrillic letters too.
unsigned char UpperCaseInSchoolCodePage(unsigned char c);

// The typed text with the characters of code 32 or less removed at both ends, upper-cased.
PartialIdText NormalizePartialClassId(std::string_view typed);

// Whether the first L characters of the class ID, upper-cased, equal the normalized search
// text of length L. An empty search text matches every class; an ID shorter than the search
// text matches none.
bool ClassIdMatches(std::string_view classId, std::string_view normalized);
