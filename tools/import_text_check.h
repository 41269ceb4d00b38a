// The checks of the import that no value holds a control character (codes 0 to 31 and 127:
// carriage return, line feed, form feed, escape, ...), and that no key is blank. In a text such
// a character would split a report's lines or reach the printer as a command; a key of blanks
// alone would show as none. Tables written by other programs are read as they are; only the
// import refuses them.
#pragma once

#include <string>
#include <string_view>

// The position of the first control character in value, or npos.
std::size_t FindControlCharacter(std::string_view value);

// What is wrong with a value of field (named as the message names it, "field \"Name\"") that
// holds the control character c.
std::string ControlCharacterProblem(std::string_view field, unsigned char c);

// Whether the UTF-8 value is empty or holds nothing but blanks: the space, the tab, the
// no-break spaces (U+00A0, U+202F, U+FEFF), the Unicode spaces U+1680, U+2000 to U+200A, U+205F
// and U+3000, and the line and paragraph separators U+2028 and U+2029.
bool IsBlankText(std::string_view value);
