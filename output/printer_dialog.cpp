// The printer selection dialog: family, port and control codes, over PrinterSettings.
#include <string>
#include <vector>

#include "core/status.h"
#include "kit/colors.h"
#include "kit/commands.h"
#include "kit/dialog.h"
#include "kit/kit.h"
#include "output/printer_settings.h"

namespace {

// The inside of the dialog on the screen.
constexpr int kDialogX1 = 2, kDialogY1 = 4, kDialogX2 = 52, kDialogY2 = 22;

constexpr const char* kHexCharacters = " 0123456789ABCDEFabcdef";
constexpr int kCodeColumns[5] = {35, 38, 41, 44, 47};

void AddControls(Dialog& dialog) {
  std::vector<std::string> families;
  for (const PrinterFamily& f : PrinterFamilies) families.emplace_back(f.label);
  dialog.AddRadioGroup("&Printer:", 1, 3, families, 2, 2, 29, 18, PrinterSettings.printerType);
  dialog.AddRadioGroup("P&ort:", 3, 38, {"LPT&1", "LPT&2", "LPT&3"}, 4, 37, 10, 3,
                       PrinterSettings.port);
  dialog.AddCheckBoxes("&Use?", 11, 35, {CheckBoxItem{"&Yes", &PrinterSettings.useControlCodes}},
                       11, 41, 9, 1);
  dialog.AddBox(10, 33, 16, 50);
  dialog.AddText("Printer Controls", 10, 34);
  dialog.AddText("Enter in HEX", 13, 36);
  const CharFilter hex = CharFilter::OneOf(kHexCharacters);
  for (int i = 0; i < 10; ++i) {
    const int row = i < 5 ? 14 : 15;
    const int col = kCodeColumns[i % 5];
    dialog.AddEntryField("", row, col, row, col, 2, 2, hex, PrinterSettings.controlCodes[i]);
  }
  dialog.AddPushButton("&Done", 18, 38, 8, kCmdSelect, true);
}

}  // namespace

void SelectPrinter() {
  LoadPrinterSettings();
  auto dialog =
      Dialog::Create(kDialogX1, kDialogY1, kDialogX2, kDialogY2, SharedColors, DialogColors);
  if (!dialog) {
    ComponentError(kComponentDialog, KitInitStatus);
    return;
  }
  dialog->SetFrame();
  dialog->AddShadow();
  if (const std::uint16_t error = dialog->ErrorStatus(); error != 0) {
    dialog.reset();
    ComponentError(kComponentDialog, error);
    return;
  }
  AddControls(*dialog);
  // Esc (Quit) and every other command leave the dialog open; only "Done", Enter in a field,
  // or a failed run close it.
  do {
    dialog->Process();
  } while (dialog->LastCommand() != kCmdSelect && dialog->LastCommand() != kCmdError);
  dialog.reset();
  SavePrinterSettings();
}
