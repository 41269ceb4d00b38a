/*
 * Keeps one table of report destinations and derives from it the pull-down's items and the choices
 * of a run without the screen. Both lists are built on first use and then kept, with pointers into
 * the table, so a row's address stands for the destination. A menu choice arrives as an id,
 * ActOnOptionsItem finds its row, and ReportDestination() returns that row until another is
 * chosen. The row's open function creates the output of one run.
 */
#include "reports/destinations.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "base/exit_codes.h"
#include "output/printer_output.h"
#include "output/printer_settings.h"
#include "output/report_stream.h"
#include "pdf/pdf_availability.h"
#include "reports/pdf_output.h"

namespace {

// "QJ.OUT" in the current folder, for the viewer or as the report itself.
std::unique_ptr<ReportOutput> OpenReportFile(const Destination& self, const DestinationRequest&) {
  return ReportFileOutput::Open(kReportFileName, self.showsViewer);
}

std::unique_ptr<ReportOutput> OpenStandardOutput(const Destination&,
                                                 const DestinationRequest& request) {
  if (request.utf8) return std::make_unique<Utf8StandardOutputOutput>();
  return std::make_unique<StandardOutputOutput>();
}

std::unique_ptr<ReportOutput> OpenPrinter(const Destination&, const DestinationRequest&) {
  return PrinterOutput::Open();
}

std::unique_ptr<ReportOutput> OpenPdf(const Destination&, const DestinationRequest& request) {
  return PdfOutput::Open(request.outputPath);
}

// "PDF output is not available in ..." when the build draws no PDFs; empty when it does.
const std::string kPdfMissingText = kDrawingMissing.empty() ? "" : DrawingRefusal("PDF");
// The pdf row keeps this view, not the text, so the string must outlive the table and be defined
// before it: objects of one file are initialized in the order of their definitions.
const std::string_view kPdfMissing = kPdfMissingText;

// The order here sets the indices of DestinationsWithoutScreen(); the pull-down goes by menuRow
// instead. A row without menuLabel stays out of the menu, one without toHelp out of the other
// list.
const Destination kDestinations[] = {
    {.name = "screen",
     .menuLabel = "Display report output",
     .menuRow = 1,
     .hotkeyPos = 1,
     .menuHelp = "Direct report output to your screen.",
     .showsViewer = true,
     .open = OpenReportFile},
    {.name = "file",
     .toHelp = "QJ.OUT in the current folder",
     .menuLabel = "File report output",
     .menuRow = 3,
     .hotkeyPos = 1,
     .menuHelp = "Direct report output to a file named \"QJ.OUT\".",
     .unopenedExit = kExitFileWriteError,
     .open = OpenReportFile},
    {.name = "stdout",
     .toHelp = "the same bytes on standard output",
     .utf8Help = "the same report in UTF-8 with LF line\nends (for a terminal, a pager or mail)",
     .open = OpenStandardOutput},
    {.name = "printer",
     .toHelp = "the printer of the stored settings",
     .menuLabel = "Print report output",
     .menuRow = 2,
     .hotkeyPos = 1,
     .menuHelp = "Direct report output to your printer.",
     .usesPrinter = true,
     .unopenedExit = kExitFailed,
     .open = OpenPrinter},
    {.name = "pdf",
     .toHelp = "a PDF file with the printer's sheets",
     .needsOutputPath = true,
     .missing = kPdfMissing,
     .unopenedExit = kExitFileWriteError,
     .open = OpenPdf},
};

// Set at the first call rather than at start-up, and returned by reference so that
// ChooseReportDestination can replace the pointer.
const Destination*& Chosen() {
  static const Destination* chosen = &DestinationNamed("screen");
  return chosen;
}

// The pull-down's items, built once from the table; the destinations' ids are their rows.
struct OptionsMenu {
  std::vector<ReportsMenuItem> items;
  std::vector<const Destination*> byId;  // index: the item's id
  MenuItemId selectPrinterId = 0;
};

const OptionsMenu& TheOptionsMenu() {
  static const OptionsMenu menu = [] {
    OptionsMenu built;
    built.items.push_back({" Options ", false, 2, 2, kPullDownOnlyItem,
                           "Select your printer and report destination."});
    // A null entry for the title keeps ids and indices equal, so the first destination gets id 1.
    built.byId.push_back(nullptr);
    std::vector<const Destination*> offered;
    for (const Destination& d : kDestinations)
      if (d.menuLabel) offered.push_back(&d);
    std::sort(offered.begin(), offered.end(),
              [](const Destination* a, const Destination* b) { return a->menuRow < b->menuRow; });
    for (const Destination* d : offered) {
      // The size before the push is the next id: screen gets 1, printer 2 and file 3, each equal
      // to its menuRow.
      const auto id = static_cast<MenuItemId>(built.byId.size());
      assert(d->menuRow == id && "the pull-down's rows run from 1 without a gap");
      built.items.push_back({d->menuLabel, true, d->menuRow, d->hotkeyPos, id, d->menuHelp});
      built.byId.push_back(d);
    }
    // With three destinations this is 4, one past the end of byId, which gets no entry for it.
    built.selectPrinterId = static_cast<MenuItemId>(built.byId.size());
    built.items.push_back({"Select your printer", true, built.selectPrinterId, 1,
                           built.selectPrinterId, "Select your printer and its options."});
    return built;
  }();
  return menu;
}

}  // namespace

std::span<const Destination> Destinations() {
  return kDestinations;
}

const Destination& DestinationNamed(std::string_view name) {
  for (const Destination& d : kDestinations)
    if (name == d.name) return d;
  assert(false && "no destination of that name");
  // Still stops the program where NDEBUG removes the assert.
  std::abort();
}

const UnattendedDestinations& DestinationsWithoutScreen() {
  static const UnattendedDestinations list = [] {
    UnattendedDestinations built;
    for (const Destination& d : kDestinations) {
      if (!d.toHelp) continue;
      // Both vectors grow together, so one index fits both: file 0, stdout 1, printer 2, pdf 3.
      built.rows.push_back(&d);
      built.names.push_back({d.name, d.toHelp, d.needsOutputPath, d.utf8Help});
    }
    return built;
  }();
  return list;
}

const Destination& ReportDestination() {
  return *Chosen();
}

void ChooseReportDestination(const Destination& destination) {
  Chosen() = &destination;
}

ReportsMenuItems OptionsMenuItems() {
  const OptionsMenu& menu = TheOptionsMenu();
  return ReportsMenuItems{menu.items.data(), static_cast<int>(menu.items.size())};
}

MenuItemId FirstProgramItemId() {
  return TheOptionsMenu().selectPrinterId + 1;
}

bool ActOnOptionsItem(MenuItemId id) {
  const OptionsMenu& menu = TheOptionsMenu();
  // Tested first, because this id lies outside byId and the range check below would turn it away.
  if (id == menu.selectPrinterId) {
    SelectPrinter();
    return true;
  }
  if (id <= kPullDownOnlyItem || static_cast<std::size_t>(id) >= menu.byId.size()) return false;
  ChooseReportDestination(*menu.byId[id]);
  return true;
}
