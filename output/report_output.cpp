#include "output/report_output.h"

#include <string>

#include "output/printer_output.h"
#include "output/report_stream.h"
#include "output/report_viewer.h"

bool OpenReportOutput(const ReportTarget& target) {
  if (ReportOutputIsOpen()) CloseReportStream();
  switch (target.sink) {
    case ReportSink::kStandardOutput:
      OpenReportStreamOnStandardOutput();
      return true;
    case ReportSink::kMemory:
      OpenReportStreamInMemory();
      return true;
    case ReportSink::kDestination:
      break;
  }
  if (target.destination == Destination::kPrinter) return OpenPrinterOutput();
  return OpenReportFileStream(kReportFileName, target.destination == Destination::kScreen);
}

void CloseReportOutput(const ReportTarget& target) {
  if (target.sink != ReportSink::kDestination) {
    CloseReportStream();
    return;
  }
  const bool onPrinter = ReportStreamOnPrinter() || target.destination == Destination::kPrinter;
  CloseReportStream();
  if (onPrinter) ReleasePrinterPort();
  if (target.destination != Destination::kScreen) ForgetShownReport(kReportFileName);
}

std::string TakeReportOutputBytes() {
  return TakeReportStreamBytes();
}

void ShowReportOutput() {
  // The report this run wrote, even when another program has replaced "QJ.OUT" since.
  const std::string shown = ShownReportFile().empty() ? kReportFileName : ShownReportFile();
  // Once read, this run's file is no longer needed: another run may replace it.
  ShowReportFile(shown.c_str(), [] { ForgetShownReport(kReportFileName); });
  ForgetShownReport(kReportFileName);
}

void WriteText(std::string_view text) {
  StreamPut(text.data(), text.size());
  StreamEndStatement();
}

void WritePadded(std::string_view text, std::size_t n) {
  StreamPut(text.data(), text.size());
  if (text.size() < n) StreamPutRun(' ', n - text.size());
  StreamEndStatement();
}

void WriteRightAligned(std::string_view text, std::size_t n) {
  if (text.size() < n) StreamPutRun(' ', n - text.size());
  StreamPut(text.data(), text.size());
  StreamEndStatement();
}

void WriteRun(char c, std::size_t n) {
  StreamPutRun(c, n);
  StreamEndStatement();
}

void EndLine() {
  StreamPut("\r\n", 2);
  StreamEndStatement();
}

void NewPage() {
  if (ReportStreamInMemory()) {
    WriteReportByte('\f');
    return;
  }
  FlushReportOutput();
  EjectPrinterPage();
}
