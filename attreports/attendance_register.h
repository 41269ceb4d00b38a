// A class's attendance as a paper register holds it: one row a student, one column a day
// entry of the grading period. The rows are those the attendance by class report writes for
// the class (the students with an Attend record, by name), with the entries and the day
// counts that report counts; what is drawn from it cannot tell another story than the report.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "attreports/attendance_common.h"
#include "classsel/select_classes.h"
#include "core/reference_data.h"
#include "reports/report_context.h"

struct RegisterRow {
  NameText name;  // as the report writes it: looked up, cut to 30 characters
  IdText studentId;
  std::array<DayEntry, kDayEntries> days;
};

struct ClassRegister {
  CurrentClassData currentClass;  // as LookUpClass fills it
  std::vector<RegisterRow> rows;  // in the report's order
  // The days under each entry of AttendanceCodeTable, over all rows.
  std::array<std::int32_t, kMaxAttendanceCodes> totals{};
  std::int32_t otherEntries = 0;  // entries that hold a text that is none of the codes
};

// One register for each selected class, in the order of the selection; a class without
// Attend records has one without rows. The run is that of the attendance reports: with the
// Attend table missing or more than 45 records in a class, a message is given and registers is
// left empty, and the result is that the run cannot be made. report receives no lines.
ReportResult ReadClassRegisters(ReportContext& report, const SelectedClassesData& selected,
                                std::vector<ClassRegister>& registers);
