// A report run without the screen (--report): no terminal, no kit screen, messages on standard
// error (message_sink.h). It reads only what the report needs: the school header and the date
// line, the reference table when the report prints from it, the classes from the Class table,
// the printer settings for the printer. The report itself runs through the same frame and
// report code as from the menu, so its bytes are those of the menu's run to the same
// destination over the same classes.
#pragma once

#include "core/program_info.h"
#include "reports/report_descriptor.h"

// Runs the request's report. Exit codes: 0 done (an empty report too), 1 when the report
// cannot run (a message was given), 2 for classes that cannot be selected (none matches an
// ID or a beginning, more than 50). A failed write ends the program with 101 or 152 (the file
// or standard output, the printer) on the way.
int RunUnattendedReport(const UnattendedRequest& request, const ReportDescriptor& report);
