/*
 * Holds the table of the pull-down's items and carries out the chosen one. The OptionsItem ids tie
 * the two together: a row stores its id, and ActOnOptionsItem switches on it, either setting the
 * report destination in the program state or running the printer dialog.
 */
#include "output/options_items.h"

#include "core/program_state.h"
#include "output/printer_settings.h"

namespace {

const ReportsMenuItem kOptionsItems[] = {
    {" Options ", false, 2, 2, ItemId(OptionsItem::kOptions),
     "Select your printer and report destination."},
    {"Display report output", true, 1, 1, ItemId(OptionsItem::kDisplay),
     "Direct report output to your screen."},
    {"Print report output", true, 2, 1, ItemId(OptionsItem::kPrint),
     "Direct report output to your printer."},
    {"File report output", true, 3, 1, ItemId(OptionsItem::kFile),
     "Direct report output to a file named \"QJ.OUT\"."},
    {"Select your printer", true, 4, 1, ItemId(OptionsItem::kSelectPrinter),
     "Select your printer and its options."},
};

}  // namespace

// The count comes from the array's size, so an added row is included without further change.
constinit const ReportsMenuItems OptionsMenuItems{
    kOptionsItems, static_cast<int>(sizeof kOptionsItems / sizeof kOptionsItems[0])};

bool ActOnOptionsItem(MenuItemId id) {
  switch (static_cast<OptionsItem>(id)) {
    case OptionsItem::kDisplay:
      Program().ReportDestination = Destination::kScreen;
      return true;
    case OptionsItem::kPrint:
      Program().ReportDestination = Destination::kPrinter;
      return true;
    case OptionsItem::kFile:
      Program().ReportDestination = Destination::kFile;
      return true;
    case OptionsItem::kSelectPrinter:
      SelectPrinter();
      return true;
    // The bar title has no action of its own, so it returns false like an unknown id.
    case OptionsItem::kOptions:
      break;
  }
  return false;
}
