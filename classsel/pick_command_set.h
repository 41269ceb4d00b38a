// The command set of the class pick list dialogs: the dialog key bindings with, when a mouse is
// present, the left button's press (134) and the mouse moving while it is held (135), so that
// the pick list follows the mouse and a dialog can be dragged by its top edge.
//
// The set lives for one class selection: a PickCommandScope makes it and releases it, and
// PickCommandSet() gives it while the scope lasts. Outside a scope, or when the set could not
// be made (nothing is shown then), PickCommandSet() is nullptr and the dialogs run with the
// standard dialog set.
#pragma once

#include <memory>

#include "kit/commands.h"

class PickCommandScope {
 public:
  PickCommandScope();
  ~PickCommandScope();
  PickCommandScope(const PickCommandScope&) = delete;
  PickCommandScope& operator=(const PickCommandScope&) = delete;

 private:
  std::unique_ptr<CommandSet> set_;
  CommandSet* outer_;
};

CommandSet* PickCommandSet();
