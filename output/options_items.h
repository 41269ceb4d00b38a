// The four items of the " Options " pull-down that both programs share.
#pragma once

#include <cstdint>

#include "core/menu_frame.h"

// " Options " on the bar and its four pull-down items.
extern const ReportsMenuItems OptionsMenuItems;

// Item 1 sets Screen, item 2 Printer, item 3 File (the identifiers and the destination codes
// are not the same numbers); item 4 runs the printer selection dialog. False for any other id.
bool ActOnOptionsItem(std::int32_t id);
