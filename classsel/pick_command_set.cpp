/*
 * Keeps the current command set in a global pointer that each scope saves, replaces and restores,
 * so scopes must end in reverse order of their creation.
 */
#include "classsel/pick_command_set.h"

#include "kit/kit.h"

namespace {

// The set of the innermost live scope.
CommandSet* g_current = nullptr;

}  // namespace

PickCommandScope::PickCommandScope()
    : set_(CommandSet::Create(TheKit().StandardCommands(CommandSetKind::kDialog)).Take()),
      outer_(g_current) {
  if (set_ && TheKit().MousePresent()) {
    set_->AddMouse(MouseAction::kLeftPress, kCmdMouseDown);
    set_->AddMouse(MouseAction::kLeftDrag, kCmdMouseMoved);
    set_->SetMouseSupport(true);
  }
  g_current = set_.get();
}

PickCommandScope::~PickCommandScope() {
  // Runs before set_ is destroyed, so g_current is not left pointing at the freed set.
  g_current = outer_;
}

CommandSet* PickCommandSet() {
  return g_current;
}
