// The check of the import that no value holds a control character (codes 0 to 31 and 127:
// carriage return, line feed, form feed, escape, ...). In a text such a character would split
// a report's lines or reach the printer as a command. Tables written by other programs are
// read as they are; only the import refuses them.
#pragma once

#include <string>
#include <string_view>

// The position of the first control character in value, or npos.
std::size_t FindControlCharacter(std::string_view value);

// What is wrong with a value of field (named as the message names it, "field \"Name\"") that
// holds the control character c.
std::string ControlCharacterProblem(std::string_view field, unsigned char c);
