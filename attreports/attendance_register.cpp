/*
 * Gathers a sorted attendance run into memory, one register per selected class, where the reports
 * would write lines. The records arrive in the order of ByClassLess, but the registers keep the
 * order of the selection, so each record is matched to its class by ID. The result is built in a
 * local list and moved to the caller after the run.
 */
#include "attreports/attendance_register.h"

#include <cstddef>

#include "attreports/by_class_report.h"

ReportResult ReadClassRegisters(ReportContext& report, const SelectedClassesData& selected,
                                std::vector<ClassRegister>& registers) {
  registers.clear();
  std::vector<ClassRegister> read;
  const ReportResult result =
      RunAttendanceReport(report, ClassChoice::Given(selected), ByClassLess,
                          [&](AttendanceRun& run, SortedRecords<AttendanceSortRecord>& sorted) {
                            // Made before any record is read, so that read and selected.classIds
                            // share their indexes.
                            for (const ClassIdText& classId : selected.classIds) {
                              ClassRegister r;
                              r.currentClass = LookUpClass(classId);
                              read.push_back(r);
                            }
                            // The search restarts at 0 when the class changes, because the two
                            // orders can differ: with B, A selected, A's records come first and
                            // move at to 1, then B's return it to 0. It relies on each record's
                            // class being in the selection.
                            std::size_t at = 0;
                            AttendanceSortRecord record;
                            while (sorted.Get(record)) {
                              // The records of a class come together; its register is the
                              // selection's entry.
                              if (selected.classIds[at].view() != record.classId.view())
                                for (at = 0; selected.classIds[at].view() != record.classId.view();)
                                  ++at;
                              if (!run.CountCodes(record)) continue;
                              ClassRegister& r = read[at];
                              RegisterRow row;
                              row.name = record.name;
                              row.studentId = record.studentId;
                              row.days = run.Days();
                              for (std::size_t i = 0; i < AttendanceCodeCount(); ++i)
                                r.totals[i] += run.Counts()[i];
                              for (const DayEntry& day : row.days)
                                r.otherEntries += day.code == DayEntry::kNotACode;
                              r.rows.push_back(row);
                            }
                          });
  registers = std::move(read);
  return result;
}
