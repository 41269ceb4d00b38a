// The class information report: every class of the Class table in class ID order, with
// subject, schedule, location and the name of its teacher. It reads the table in key order
// and does not sort.
#pragma once

#include "reports/report_context.h"

// The report on an open run.
ReportResult WriteClassReport(ReportContext& report);
