#include "classsel/class_dialogs.h"

#include "classsel/pick_command_set.h"
#include "core/status.h"
#include "kit/colors.h"
#include "kit/kit.h"
#include "kit/window.h"

namespace {

// Both dialogs: frame, shadow, drag region. The error procedure is installed once the dialog
// is built, so that a failure while building is reported once, as a component error.
void DressDialog(Dialog& d) {
  d.SetFrame(kDefaultFrame);
  d.AddShadow();
  d.AddDragRegion();
}

std::unique_ptr<Dialog> Finished(std::unique_ptr<Dialog> d, std::uint16_t& status) {
  status = d->ErrorStatus();
  if (status != 0) return nullptr;
  d->SetErrorProc(KitErrorHandler);
  return d;
}

// "OK" (the default, Select) and "Cancel" (Quit) on one row, 8 columns wide each.
void AddOkAndCancel(Dialog& d, int row) {
  d.AddPushButton(
      {.label = "OK", .at = {row, 2}, .width = 8, .command = kCmdSelect, .isDefault = true});
  d.AddPushButton({.label = "Cancel", .at = {row, 14}, .width = 8, .command = kCmdQuit});
}

}  // namespace

std::unique_ptr<Dialog> BuildPartialIdDialog(Text<30>& partialId, std::uint16_t& status) {
  auto d = Dialog::Create(3, 3, 26, 6, SharedColors, DialogColors);
  if (!d) {
    status = KitInitStatus;
    return nullptr;
  }
  DressDialog(*d);
  d->SetTitle(" Enter Partial Class ID For Search ", TitleEdge::kTop);
  d->AddEntryField({.at = {1, 6}, .width = 12, .maxLength = 12}, partialId);
  AddOkAndCancel(*d, 3);
  return Finished(std::move(d), status);
}

std::unique_ptr<PickList> BuildClassPickList(const StringList& classIds, std::uint16_t& status) {
  auto p = PickList::Create(6, 3, 21, 12, SharedColors, classIds, 16);
  if (!p) {
    status = KitInitStatus;
    return nullptr;
  }
  status = p->ErrorStatus();
  if (status != 0) return nullptr;
  return p;
}

std::unique_ptr<Dialog> BuildClassPickDialog(PickList& pickList, std::uint16_t& status) {
  auto d = Dialog::Create(3, 3, 25, 15, SharedColors, DialogColors);
  if (!d) {
    status = KitInitStatus;
    return nullptr;
  }
  DressDialog(*d);
  d->SetTitle(" Select Classes ", TitleEdge::kTop);
  d->SetTitle(" SPACE = Toggle ", TitleEdge::kBottom);
  d->AddWindowField(pickList);
  AddOkAndCancel(*d, 12);
  return Finished(std::move(d), status);
}

CommandCode RunClassDialog(Dialog& dialog) {
  dialog.SetCommandSet(PickCommandSet());
  CommandCode c = kCmdError;
  do {
    c = dialog.Process();
    if (c == kCmdMouseDown || c == kCmdMouseLeft) {
      dialog.HandleDrag();
      SetMousePointer(0xFFFF, 0x7700);
    }
  } while (c != kCmdSelect && c != kCmdQuit && c != kCmdError);
  return c;
}
