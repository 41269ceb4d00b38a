#include "output/report_output.h"

#include <string>

#include "output/printer_output.h"
#include "output/report_stream.h"
#include "output/report_viewer.h"

std::uint8_t ReportDestination = Screen;

bool OpenReportOutput() {
  if (ReportOutputIsOpen()) CloseReportStream();
  if (ReportDestination == Printer) return OpenPrinterOutput();
  return OpenReportFileStream(kReportFileName);
}

void CloseReportOutput() {
  const bool onPrinter = ReportStreamOnPrinter() || ReportDestination == Printer;
  CloseReportStream();
  if (onPrinter) ReleasePrinterPort();
  if (ReportDestination != Screen) ForgetShownReport(kReportFileName);
}

void ShowReportOutput() {
  // The report this run wrote, even when another program has replaced "QJ.OUT" since.
  const std::string shown = ShownReportFile().empty() ? kReportFileName : ShownReportFile();
  ShowReportFile(shown.c_str());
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
  FlushReportOutput();
  EjectPrinterPage();
}
