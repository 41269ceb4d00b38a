// The places a report can go, each described once, in one table: its name (the word after
// --to), its item of the " Options " pull-down, its help, whether the viewer follows the run,
// whether it prints on the printer's port, and how its output opens. The pull-down's items, the
// choices of a run without the screen, their help and their messages are built from the table;
// whether page rules hold is the output's own (ReportOutput::HasSheets). A new destination is
// its output class and one row.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/menu_frame.h"
#include "core/program_info.h"
#include "output/report_output.h"

// What a run without the screen gives a destination beyond its name.
struct DestinationRequest {
  std::string outputPath;  // --output FILE, for a destination that needs it
  bool utf8 = false;       // --utf-8, for a destination that takes it
};

// One row of the table; what a row leaves out is not offered (no --to word, no menu item).
struct Destination {
  const char* name;  // "file": the word after --to, and how the code names it
  // The line of --help for --to NAME; null when a run without the screen cannot go there.
  const char* toHelp = nullptr;
  bool needsOutputPath = false;  // --to NAME needs --output FILE
  // Why this build cannot go there ("PDF output is not available in the Windows build");
  // empty when it can. --to NAME is then refused before the run begins.
  std::string_view missing = {};
  const char* utf8Help = nullptr;  // what --utf-8 makes of it; null when it refuses --utf-8
  // The item of the " Options " pull-down that chooses it; null when the menu does not offer it.
  const char* menuLabel = nullptr;
  int menuRow = 0;    // its row in the pull-down, from 1
  int hotkeyPos = 0;  // the hot key's position in the label, from 1
  const char* menuHelp = nullptr;
  bool showsViewer = false;  // the viewer shows the report when the run ends
  bool usesPrinter =
      false;  // prints on the chosen port (a run without the screen loads the settings)
  // The exit code of a run without the screen whose output cannot be opened (a message was
  // given): 101 for a report that could not be written, 1 for one that cannot run.
  int unopenedExit = 101;
  // Opens the output of one run (the destination is its own first argument); null after
  // telling the user when it cannot be opened.
  std::unique_ptr<ReportOutput> (*open)(const Destination& self,
                                        const DestinationRequest& request) = nullptr;
};

// Every destination, in the order of --help.
std::span<const Destination> Destinations();

// The destination of that name; the program stops on a name that is none (a fault of the
// code, not of the user).
const Destination& DestinationNamed(std::string_view name);

// The destinations a run without the screen may choose (those with toHelp), in the table's
// order: UnattendedRequest::destination is an index into them, and names() the same list for
// the option reader.
struct UnattendedDestinations {
  std::vector<const Destination*> rows;
  std::vector<UnattendedDestinationName> names;
};
const UnattendedDestinations& DestinationsWithoutScreen();

// The destination the " Options " menu chose: Screen at every start, never stored.
const Destination& ReportDestination();
void ChooseReportDestination(const Destination& destination);

// " Options " on the bar and its pull-down: the destinations the menu offers, by their rows,
// then " Select your printer ". Their ids run from 1; the programs number their own items
// from FirstProgramItemId().
ReportsMenuItems OptionsMenuItems();
MenuItemId FirstProgramItemId();

// A destination's item chooses it; Select your printer runs the printer selection dialog.
// False for any other id.
bool ActOnOptionsItem(MenuItemId id);
