// The two windows of class selection: the dialog that asks for the beginning of a class ID,
// and the dialog that holds the multiple-choice list of class IDs. Both have the default
// frame, a shadow, a drag region on the top edge and the error procedure KitErrorHandler.
#pragma once

#include <cstdint>
#include <memory>

#include "base/text.h"
#include "kit/commands.h"
#include "kit/created.h"
#include "kit/dialog.h"
#include "kit/pick_list.h"
#include "kit/string_list.h"

// Messages of class selection.
inline constexpr const char* kNoMatchingClassMessage = "No matching Class ID.";
inline constexpr const char* kTooManyClassesMessage = "No more than 50 classes can be selected.";

// The search dialog, inside columns 3..26, rows 3..6: an entry field of 12 columns editing
// partialId (up to 30 characters), "OK" (Select, default) and "Cancel" (Quit). When it cannot
// be built, the status says why.
Created<Dialog> BuildPartialIdDialog(Text<30>& partialId);

// The pick list over classIds, inside columns 6..21, rows 3..12 of the screen (a scroll bar
// beside it when there are more than 10 IDs), or the status of why it cannot be built.
Created<PickList> BuildClassPickList(const StringList& classIds);

// The dialog around the pick list, inside columns 3..25, rows 3..15, titled " Select Classes "
// with " SPACE = Toggle " on the bottom edge, "OK" and "Cancel" below the list, or the status
// of why it cannot be built.
Created<Dialog> BuildClassPickDialog(PickList& pickList);

// Runs a class selection dialog with the pick command set (PickCommands::Set) until it ends
// with Select, Quit or Error; the dialog can be dragged by its top edge meanwhile. Returns the
// last command.
CommandCode RunClassDialog(Dialog& dialog, const CommandSet* commands);
