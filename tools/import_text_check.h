// The check of the import that no value holds a control character (codes 0 to 31 and 127:
// carriage return, line feed, form feed, escape, ...). In a text such a character would split
// a report's lines or reach the printer as a command. Tables written by other programs are
// read as they are; only the import refuses them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/csv.h"

// The position of the first control character in value, or npos.
std::size_t FindControlCharacter(std::string_view value);

// False, with the CSV file's name, the line and the field (its name from the first row) in
// error, when a value of a row after the first holds a control character.
bool CheckNoControlCharacters(const std::vector<CsvRow>& rows, std::string_view csvName,
                              std::string& error);
