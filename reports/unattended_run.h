// A report run without the screen (--report): no terminal, no kit screen, messages on standard
// error (message_sink.h). It reads only what the report needs: the school header and the date
// line, the reference table when the report prints from it, the classes from the Class table,
// the printer settings for the printer. The report itself runs through the same frame and
// report code as from the menu, so its bytes are those of the menu's run to the same
// destination over the same classes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "classsel/select_classes.h"
#include "core/program_info.h"
#include "reports/report_descriptor.h"

// The frame of every run without the screen, a report's or another's over the school's
// classes: messages on standard error; the engine started, with one state of each table for
// the whole run; the school's code page, into which the class IDs and beginnings (typed in
// UTF-8) are taken; the date line, the school header and, when given, the reference table;
// the classes selected when takesClasses. Then body over them, its result the exit code, and
// ShutDown. Its own exit codes: 1 an unusable SCHOOL_CODE_PAGE, 2 classes that cannot be
// selected (a class ID the code page cannot hold, none matching an ID or a beginning, more
// than 50).
int RunWithoutScreen(std::vector<std::string> classIds, std::vector<std::string> prefixes,
                     bool takesClasses, const std::function<void()>& readReferenceTable,
                     const std::function<int(SelectedClassesData& classes)>& body);

// Runs the request's report. Exit codes: 0 done (an empty report too), 1 when the report
// cannot run (a message was given), 2 for classes that cannot be selected (none matches an
// ID or a beginning, more than 50). A failed write ends the program with 101 or 152 (the file
// or standard output, the printer) on the way.
int RunUnattendedReport(const UnattendedRequest& request, const ReportDescriptor& report);
