// The search by the beginning of a class ID: how the typed text is prepared and how a class ID
// is compared with it.
#pragma once

#include <string_view>

#include "base/text.h"

// The typed search text: at most 30 characters.
using PartialIdText = Text<30>;

// Upper case of a code page 437 character: a to z, and the accented small letters that have
// a capital in the code page (ü é ä å ç æ ö ñ). Every other character is left as it is.
unsigned char UpperCaseCp437(unsigned char c);

// The typed text with the characters of code 32 or less removed at both ends, upper-cased.
PartialIdText NormalizePartialClassId(std::string_view typed);

// Whether the first L characters of the class ID, upper-cased, equal the normalized search
// text of length L. An empty search text matches every class; an ID shorter than the search
// text matches none.
bool ClassIdMatches(std::string_view classId, std::string_view normalized);
