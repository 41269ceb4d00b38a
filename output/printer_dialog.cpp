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
constexpr Rect kDialogInside{{4, 2}, {22, 52}};

// The space is let through too, so a field can hold blanks.
constexpr const char* kHexCharacters = " 0123456789ABCDEFabcdef";
// Three columns apart: two characters of a code and one blank between.
constexpr int kCodeColumns[5] = {35, 38, 41, 44, 47};

// Nothing is copied back after the run, so the controls have to work on the fields of
// PrinterSettings themselves.
void AddControls(Dialog& dialog) {
  std::vector<std::string> families;
  for (const PrinterFamily& f : PrinterFamilies) families.emplace_back(f.label);
  dialog.AddRadioGroup(
      {.prompt = "&Printer:", .promptAt = {1, 3}, .at = {2, 2}, .column = {29, 18}}, families,
      PrinterSettings.printerType);
  dialog.AddRadioGroup({.prompt = "P&ort:", .promptAt = {3, 38}, .at = {4, 37}, .column = {10, 3}},
                       {"LPT&1", "LPT&2", "LPT&3"}, PrinterSettings.port);
  dialog.AddCheckBoxes({.prompt = "&Use?", .promptAt = {11, 35}, .at = {11, 41}, .column = {9, 1}},
                       {CheckBoxItem{"&Yes", &PrinterSettings.useControlCodes}});
  dialog.AddBox({10, 33}, {16, 50});
  dialog.AddText("Printer Controls", {10, 34});
  dialog.AddText("Enter in HEX", {13, 36});
  const CharFilter hex = CharFilter::OneOf(kHexCharacters);
  for (int i = 0; i < 10; ++i) {
    // Five codes to a row: i = 7 goes to row 15, column 41.
    const Pos at{i < 5 ? 14 : 15, kCodeColumns[i % 5]};
    dialog.AddEntryField({.at = at, .width = 2, .maxLength = 2, .filter = hex},
                         PrinterSettings.controlCodes[i]);
  }
  // The command must be the one SelectPrinter waits for, or Done would not close the dialog.
  dialog.AddPushButton(
      {.label = "&Done", .at = {18, 38}, .width = 8, .command = kCmdSelect, .isDefault = true});
}

}  // namespace

// Loads the settings before the controls are built from them, and saves them once the dialog is
// gone. When the dialog cannot be made, it reports the error and returns without saving.
void SelectPrinter() {
  LoadPrinterSettings();
  Created<Dialog> made = Dialog::Create(kDialogInside, SharedColors, DialogColors);
  if (!made) {
    ComponentError(kComponentDialog, made.Status());
    return;
  }
  std::unique_ptr<Dialog> dialog = made.Take();
  dialog->SetFrame();
  dialog->AddShadow();
  // The status is copied out first, because the reset destroys the dialog it is asked from.
  if (const std::uint16_t error = dialog->ErrorStatus(); error != 0) {
    dialog.reset();
    ComponentError(kComponentDialog, error);
    return;
  }
  AddControls(*dialog);
  // Esc (Quit) and every other command leave the dialog open; only "Done", Enter in a field,
  // or a failed run close it.
  dialog->ProcessUntil({kCmdSelect});
  dialog.reset();
  SavePrinterSettings();
}
