// A report's bytes laid out as a line printer lays them out on its sheets: 66 lines a page and
// 80 columns, for drawing into a PDF.
//
// The bytes are a report as the programs send it to a printer or write it to QJ.OUT, in a DOS
// code page. The rules:
// - LF ends a line, CR LF too; a CR not followed by LF is not drawn.
// - FF ends the page (two in a row leave a blank sheet); a 67th line starts the next page;
//   nothing after the last FF, or after the last line, makes no page of its own.
// - TAB moves on to the next column that is a multiple of 8, as a printer's default stops do.
// - A line longer than 80 columns is cut at the 80th; the rest of it is not drawn.
// - ESC sequences are not drawn: ESC and the byte after it; for ESC followed by one of
//   ! - 3 A C J N Q R S U W a j k l p t w x or a blank (printer commands with one value) the
//   value byte too; for ESC followed by % & ( ) * (PCL commands) everything up to and including
//   the first byte from @ to ^ (the upper-case letter that ends the command).
// - Other bytes below 0x20, and 0x7F, are not drawn either.
// - Every other byte is one character of the code page, translated to Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kReportPageLines = 66;
inline constexpr int kReportPageColumns = 80;

struct ReportPages {
  // Each page's lines in UTF-8, trailing blanks removed; at most kReportPageLines lines of
  // at most kReportPageColumns characters.
  std::vector<std::vector<std::string>> pages;
  std::size_t cutLines = 0;       // lines longer than a page is wide, cut at its edge
  std::size_t visibleChars = 0;   // characters drawn other than blanks
  std::size_t strayControls = 0;  // bytes below 0x20 (and 0x7F) that are no line or page end,
                                  // tab or ESC sequence
  std::size_t bytes = 0;          // the input's size
};

// Lays out bytes written in codePage (one IsKnownCodePage takes).
ReportPages LayOutReportPages(std::string_view bytes, std::uint16_t codePage);

// A report holds nothing to print: no character other than blanks.
inline bool IsEmptyReport(const ReportPages& r) {
  return r.visibleChars == 0;
}

// The bytes look like a binary file rather than a report: more than ten stray control bytes
// and more than one byte in a hundred. (A report has none; a printer's own control codes are
// at most ten bytes sent before it.)
inline bool LooksBinary(const ReportPages& r) {
  return r.strayControls > 10 && r.strayControls * 100 > r.bytes;
}

// The code page is one whose bytes can be translated: a single-byte code page the engine knows,
// one of the program's own (437, 850, 852, 866, ...) or one the system decodes (code_page.h).
bool IsKnownCodePage(std::uint16_t codePage);
