#include "output/options_items.h"

#include "output/printer_settings.h"
#include "output/report_output.h"

bool ActOnOptionsItem(std::int32_t id) {
  switch (id) {
    case 1:
      ReportDestination = Screen;
      return true;
    case 2:
      ReportDestination = Printer;
      return true;
    case 3:
      ReportDestination = File;
      return true;
    case 4:
      SelectPrinter();
      return true;
    default:
      return false;
  }
}
