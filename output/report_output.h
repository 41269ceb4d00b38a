// Where reports go, and the one text stream they all write.
//
// ReportOutput is open from a true OpenReportOutput to the matching CloseReportOutput, both
// given the destination of the run. Lines end with carriage return and line feed. Screen and
// File write "QJ.OUT" in the current directory (created anew at every run); Printer hands
// every byte to the chosen port.
// Every write is tested: a failed write ends the program at once with the I/O error number
// as its exit code (101 for "QJ.OUT", 152 for the printer), after a one-line message on
// standard error; the terminal is restored by the kit on the way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/program_state.h"

inline constexpr const char* kReportFileName = "QJ.OUT";

// Where a run's bytes go: its destination's own place, or, for a run without the screen,
// standard output (with a File run's bytes) or memory (with a Printer run's bytes: page
// rules and ejects as on the printer, a form feed for every NewPage as Generic Epsons ejects,
// no control codes, no port, no printer library).
enum class ReportSink : std::uint8_t { kDestination, kStandardOutput, kMemory };

struct ReportTarget {
  ReportTarget(Destination d) : destination(d) {}  // NOLINT: a destination is its own target
  ReportTarget(Destination d, ReportSink s) : destination(d), sink(s) {}
  Destination destination;
  ReportSink sink = ReportSink::kDestination;
};

bool OpenReportOutput(const ReportTarget& target);
void CloseReportOutput(const ReportTarget& target);
void ShowReportOutput();
// Before every write of the stream, and by the report frame at the end of a run: when a table
// the run has read was written over in place since (EngineCheckRunTables), the program ends
// as on an engine failure, the message naming the table file, and nothing more of the report
// leaves: a new "QJ.OUT" is removed instead of put in place, a memory run's bytes are dropped.
void CheckReportTables();

// What a run on the memory sink wrote, once it is closed.
std::string TakeReportOutputBytes();

// Writing to ReportOutput. A value padded to n is followed by blanks up to n characters, a
// value right-aligned in n is preceded by blanks; a longer value is written whole.
void WriteText(std::string_view text);
void WritePadded(std::string_view text, std::size_t n);
void WriteRightAligned(std::string_view text, std::size_t n);
void WriteRun(char c, std::size_t n);
void EndLine();

// Ejects the current sheet through the loaded printer definition (a form feed in memory).
// Only on the printer.
void NewPage();
