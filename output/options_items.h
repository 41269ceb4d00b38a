// The four items of the " Options " pull-down that both programs share.
#pragma once

#include <cstdint>

#include "core/menu_frame.h"

// The items' identifiers; the programs number their own items from 5.
enum class OptionsItem : MenuItemId {
  kOptions = kPullDownOnlyItem,
  kDisplay = 1,
  kPrint = 2,
  kFile = 3,
  kSelectPrinter = 4,
};

// " Options " on the bar and its four pull-down items.
extern const ReportsMenuItems OptionsMenuItems;

// Display sets Screen, Print sets Printer, File sets File (the identifiers and the destination
// codes are not the same numbers); Select your printer runs the printer selection dialog.
// False for any other id.
bool ActOnOptionsItem(MenuItemId id);
