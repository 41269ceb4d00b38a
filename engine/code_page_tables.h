// The code pages the programs carry their own tables of: the school code pages
// (program_code_page.h), so that a school in one of them needs nothing of the system to read
// its texts. Every other code page a table declares is decoded by the system
// (base/system_code_page.h). The tables are written by scripts/code_page_tables.py.
#pragma once

#include <cstdint>
#include <span>

struct BuiltInCodePage {
  std::uint16_t codePage;
  char32_t unicode[256];  // byte -> Unicode, U+FFFD where the code page leaves the byte undefined
};

// In ascending order of code page.
std::span<const BuiltInCodePage> BuiltInCodePages();
