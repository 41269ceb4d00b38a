/*
 * Builds an owned command set from the kit's dialog bindings, then extends it for the mouse.
 */
#include "classsel/pick_command_set.h"

#include "kit/kit.h"

PickCommands::PickCommands()
    : set_(CommandSet::Create(TheKit().StandardCommands(CommandSetKind::kDialog)).Take()) {
  // Take() can leave set_ null, so it is tested before use.
  if (set_ && TheKit().MousePresent()) {
    set_->AddMouse(MouseAction::kLeftPress, kCmdMouseDown);
    set_->AddMouse(MouseAction::kLeftDrag, kCmdMouseMoved);
    set_->SetMouseSupport(true);
  }
}
