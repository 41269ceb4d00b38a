// A report described once: the name a run without the screen asks for it by, its item on the
// menu bar (label, column, hot key, help line), whether it runs over chosen classes, what it
// reads before a run without the screen, and its body. The menu, its actions and the runs
// without the screen are all built from these descriptions (program_main.h), so a new report
// is one descriptor and its body.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "classsel/select_classes.h"
#include "reports/report_context.h"

// An item of the program's own part of the menu bar.
struct MenuEntry {
  const char* label;  // " Roster "
  int column;         // where the label stands on the bar, from 1
  int hotkeyPos;      // the hot key's position in the label, from 1
  const char* help;   // the help line while the item is current
};

struct ReportDescriptor {
  const char* name;  // "roster": what --report takes
  MenuEntry menu;
  bool takesClasses;  // over chosen classes; the others report on every record
  // Read before a run without the screen (ReadAttendanceCodes), or empty: the menu reads the
  // program's reference table once at start-up instead.
  std::function<void()> readReferenceTable;
  // The report on an open run over the classes that choice gives (the reports on every
  // record ignore it).
  std::function<ReportResult(ReportContext& report, const ClassChoice& choice)> write;
};

// A whole program: its name and summary for --help, the menu's title, its reports (in the
// order --help lists them; the bar orders them by column), the " Main Menu " item that ends it, and
// the reference table the menu reads at start-up.
struct ReportsProgramDescription {
  const char* name;       // "database_reports"
  const char* summary;    // one line on what the program does, for --help
  const char* menuTitle;  // " Database Reports Menu "
  std::span<const ReportDescriptor> reports;
  MenuEntry quit;
  std::function<void()> readReferenceTable;  // ReadGradeTable or ReadAttendanceCodes
};

// The report of that name, or null.
const ReportDescriptor* ReportNamed(const ReportsProgramDescription& program,
                                    std::string_view name);

// The menu's action for a report: the report to the current destination over the classes the
// user chooses.
void RunReportFromMenu(const ReportDescriptor& report);
