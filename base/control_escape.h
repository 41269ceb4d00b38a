// Text from outside (a command-line value, a setting, a file name, a table's text) quoted in
// a one-line message: every control byte is shown as an escape, so that the text cannot end
// the line, start a forged one or send the terminal a command.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// text with each byte below 0x20 and 0x7F escaped: \n, \r and \t by those names, the others as
// \xHH (two upper-case hexadecimal digits, so ESC is \x1B). Every other byte, backslashes and
// the bytes from 0x80 (the letters of a code page, UTF-8) included, stays as it is.
std::string EscapeControlBytes(std::string_view text);

// Writes prefix and text as one line on out, text with its control bytes escaped
// ("school_tables: " and a problem).
void WriteEscapedLine(std::FILE* out, std::string_view prefix, std::string_view text);
