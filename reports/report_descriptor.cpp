/*
 * Finds a report by its exact name and runs one from the menu.
 */
#include "reports/report_descriptor.h"

#include "reports/destinations.h"
#include "reports/report_frame.h"

const ReportDescriptor* ReportNamed(const ReportsProgramDescription& program,
                                    std::string_view name) {
  for (const ReportDescriptor& report : program.reports)
    if (name == report.name) return &report;
  return nullptr;
}

void RunReportFromMenu(const ReportDescriptor& report) {
  // The body may hold report by reference, since RunReport calls it before returning.
  RunReport(ReportDestination(),
            [&report](ReportContext& context) { report.write(context, ClassChoice::AskUser()); });
}
