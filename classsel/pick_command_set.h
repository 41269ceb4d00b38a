// The command set of the class pick list dialogs: the dialog key bindings with, when a mouse is
// present, the left button's press (134) and the mouse moving while it is held (135), so that
// the pick list follows the mouse and a dialog can be dragged by its top edge.
//
// The set lives for one class selection, which holds a PickCommands and hands Set() to each
// dialog it runs. When the set could not be made, Set() is nullptr and the dialogs run with
// the standard dialog set.
#pragma once

#include <memory>

#include "kit/commands.h"

class PickCommands {
 public:
  PickCommands();
  PickCommands(const PickCommands&) = delete;
  PickCommands& operator=(const PickCommands&) = delete;

  const CommandSet* Set() const { return set_.get(); }

 private:
  std::unique_ptr<CommandSet> set_;
};
