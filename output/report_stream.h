// Inside the output module: the report stream itself, on "QJ.OUT" or on a printer port.
// Reports use report_output.h only.
//
// On a file the stream writes through a 64 KiB buffer. On the printer it is a text device
// with a 128-byte buffer, handed to the port at the end of every write statement and whenever
// it fills. A failed write ends the program: 101 for the file, the port's error (152) for the
// printer. Closing writes out what is buffered, and that write is tested like every other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PrinterPort;

// Opens the stream on a new content of the file, which replaces the file when the stream is
// closed, or when a write fails with what was written up to the failure (report_file.h);
// forViewer when the viewer shows the report then (ShownReportFile). On failure shows "Error
// opening file "<name>" (<DOS code>)." and gives false.
bool OpenReportFileStream(const char* fileName, bool forViewer);
// The name under which the report of the last closed file stream is read: the file, or a
// link to what this run wrote until ForgetShownReport (empty before any run). Until then the
// run's file also stays open and locked (report_file.h).
const std::string& ShownReportFile();
void ForgetShownReport(const char* fileName);
// Opens the stream on standard output with the file's buffering; nothing is replaced or moved.
// A failed write ends the program with 101, naming standard output.
void OpenReportStreamOnStandardOutput();
// Opens the stream on memory, for a run whose bytes are laid out afterwards (a PDF); such a
// run is written with the printer's page rules (see report_output.h).
void OpenReportStreamInMemory();
bool ReportStreamInMemory();
// The bytes the memory stream has taken (after it is closed), handed over once.
std::string TakeReportStreamBytes();
// Opens the stream on the port.
void BindReportOutputToPrinter(PrinterPort& port);
// Writes out what is buffered and closes the stream; the failure of the closing itself is
// ignored.
void CloseReportStream();
bool ReportOutputIsOpen();
bool ReportStreamOnPrinter();
// Writes out what the stream holds, so that bytes sent past it stay in order.
void FlushReportOutput();

// A write statement is any number of puts followed by its end.
void StreamPut(const char* data, std::size_t n);
void StreamPutRun(char c, std::size_t n);
void StreamEndStatement();
// One write statement of a single byte.
void WriteReportByte(std::uint8_t byte);

// Ends the program after a failed write: a one-line message on standard error, then exit with
// the I/O error number (the kit restores the terminal on the way out).
[[noreturn]] void ReportWriteFailed(int exitCode, const char* what);
// The same for a failed print on the port, with what a failed command wrote first on its
// standard error after the message.
[[noreturn]] void PrinterWriteFailed(const PrinterPort& port, std::uint16_t error);
