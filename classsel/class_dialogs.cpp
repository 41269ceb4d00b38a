#include "classsel/class_dialogs.h"

#include "core/status.h"
#include "kit/colors.h"
#include "kit/window.h"

namespace {

// Both dialogs: frame, shadow, drag region. The error procedure is installed once the dialog
// is built, so that a failure while building is reported once, as a component error.
void DressDialog(Dialog& d) {
  d.SetFrame(kDefaultFrame);
  d.AddShadow();
  d.AddDragRegion();
}

Created<Dialog> Finished(Created<Dialog> d) {
  if (const std::uint16_t error = d->ErrorStatus(); error != 0)
    return Created<Dialog>::Failed(error);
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

Created<Dialog> BuildPartialIdDialog(Text<30>& partialId) {
  Created<Dialog> d = Dialog::Create(Rect{{3, 3}, {6, 26}}, SharedColors, DialogColors);
  if (!d) return d;
  DressDialog(*d);
  d->SetTitle(" Enter Partial Class ID For Search ", TitleEdge::kTop);
  d->AddEntryField({.at = {1, 6}, .width = 12, .maxLength = 12}, partialId);
  AddOkAndCancel(*d, 3);
  return Finished(std::move(d));
}

Created<PickList> BuildClassPickList(const StringList& classIds) {
  Created<PickList> p = PickList::Create(Rect{{3, 6}, {12, 21}}, SharedColors, classIds, 16);
  if (p && p->ErrorStatus() != 0) return Created<PickList>::Failed(p->ErrorStatus());
  return p;
}

Created<Dialog> BuildClassPickDialog(PickList& pickList) {
  Created<Dialog> d = Dialog::Create(Rect{{3, 3}, {15, 25}}, SharedColors, DialogColors);
  if (!d) return d;
  DressDialog(*d);
  d->SetTitle(" Select Classes ", TitleEdge::kTop);
  d->SetTitle(" SPACE = Toggle ", TitleEdge::kBottom);
  d->AddWindowField(pickList);
  AddOkAndCancel(*d, 12);
  return Finished(std::move(d));
}

CommandCode RunClassDialog(Dialog& dialog, const CommandSet* commands) {
  dialog.SetCommandSet(commands);
  return dialog.ProcessUntil({kCmdSelect, kCmdQuit});
}
