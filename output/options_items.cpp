#include "output/options_items.h"

#include "core/program_state.h"
#include "output/printer_settings.h"

namespace {

const ReportsMenuItem kOptionsItems[] = {
    {" Options ", false, 2, 2, 0, "Select your printer and report destination."},
    {"Display report output", true, 1, 1, 1, "Direct report output to your screen."},
    {"Print report output", true, 2, 1, 2, "Direct report output to your printer."},
    {"File report output", true, 3, 1, 3, "Direct report output to a file named \"QJ.OUT\"."},
    {"Select your printer", true, 4, 1, 4, "Select your printer and its options."},
};

}  // namespace

constinit const ReportsMenuItems OptionsMenuItems{kOptionsItems, 5};

bool ActOnOptionsItem(std::int32_t id) {
  switch (id) {
    case 1:
      Program().ReportDestination = Destination::kScreen;
      return true;
    case 2:
      Program().ReportDestination = Destination::kPrinter;
      return true;
    case 3:
      Program().ReportDestination = Destination::kFile;
      return true;
    case 4:
      SelectPrinter();
      return true;
    default:
      return false;
  }
}
