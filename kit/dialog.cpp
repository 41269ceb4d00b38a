/*
 * Keeps a dialog's controls and routes keys and mouse events among them during a run. controls_
 * owns them in the order they were added, which is also the order of painting and searching;
 * focusable_ points at those that take the focus, and focus_ is an index into it, -1 for none. The
 * Add methods check the place first and then pass a new control to AddControl. BeginRun loads the
 * values and draws, BeforeWait sets the text cursor, and HandleEvent answers with a reply that
 * says whether the event was used, left to the caller, or ends the run.
 */
#include "kit/dialog.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "kit/check_boxes.h"
#include "kit/control.h"
#include "kit/entry_field.h"
#include "kit/kit.h"
#include "kit/push_button.h"
#include "kit/radio_group.h"
#include "kit/static_text.h"
#include "kit/window_field.h"

Created<Dialog> Dialog::Create(Rect inside, const ColorSet& colors,
                               const DialogColorSet& dialogColors) {
  return CreateOnScreen<Dialog>(
      inside, [&] { return std::unique_ptr<Dialog>(new Dialog(inside, colors, dialogColors)); });
}

Dialog::Dialog(Rect inside, const ColorSet& colors, const DialogColorSet& dc)
    : Window(inside, colors, kKitComponentDialog), dialogColors_(dc) {}

Dialog::~Dialog() = default;

const CommandSet& Dialog::StandardCommands() const {
  return TheKit().StandardCommands(CommandSetKind::kDialog);
}

// Takes corners inside the dialog, both included, and records kKitFieldOutside when they do not
// fit; the Add methods then add nothing. In a dialog 20 wide, a button of width 6 at column 15
// ends at 20 and fits, while width 7 does not. A width of 0 puts col2 before col1 and is refused
// too.
bool Dialog::Fits(int row1, int col1, int row2, int col2) {
  if (row1 >= 1 && col1 >= 1 && row1 <= row2 && col1 <= col2 && row2 <= Height() && col2 <= Width())
    return true;
  Fail(kKitFieldOutside);
  return false;
}

void Dialog::AddControl(std::unique_ptr<Control> control) {
  try {
    // The plain pointer is taken first because the move leaves `control` empty. controls_ gets the
    // object before focusable_ does, so focusable_ points only at controls the dialog owns.
    Control* c = control.get();
    controls_.push_back(std::move(control));
    if (c->TakesFocus()) focusable_.push_back(c);
  } catch (const std::bad_alloc&) {
    Fail(kKitNoMemory);
  }
  if (IsDrawn()) Refresh();
}

void Dialog::AddPushButton(const PushButtonOptions& button) {
  if (!Fits(button.at.row, button.at.col, button.at.row, button.at.col + button.width - 1)) return;
  AddControl(std::make_unique<PushButton>(button));
}

bool Dialog::ClusterFits(const ClusterOptions& layout, int count) {
  const int h = std::max(layout.column.height, 1);
  // Rounds up to whole columns: 7 items in rows of 3 need (7 + 2) / 3 = 3 columns. An empty
  // cluster still claims one column, and h is at least 1 so that the division is defined.
  const int columns = count == 0 ? 1 : (count + h - 1) / h;
  if (!Fits(layout.at.row, layout.at.col, layout.at.row + h - 1,
            layout.at.col + columns * layout.column.width - 1))
    return false;
  return layout.prompt.empty() ||
         Fits(layout.promptAt.row, layout.promptAt.col, layout.promptAt.row, layout.promptAt.col);
}

void Dialog::AddRadioGroup(const ClusterOptions& layout, const std::vector<std::string>& labels,
                           std::uint16_t& value) {
  if (!ClusterFits(layout, static_cast<int>(labels.size()))) return;
  AddControl(std::make_unique<RadioGroup>(layout, labels, value));
}

void Dialog::AddCheckBoxes(const ClusterOptions& layout, const std::vector<CheckBoxItem>& boxes) {
  if (!ClusterFits(layout, static_cast<int>(boxes.size()))) return;
  AddControl(std::make_unique<CheckBoxes>(layout, boxes));
}

void Dialog::AddEntryField(const EntryFieldOptions& field, TextBinding value) {
  if (!Fits(field.at.row, field.at.col, field.at.row, field.at.col + field.width - 1)) return;
  if (!field.prompt.empty() &&
      !Fits(field.promptAt.row, field.promptAt.col, field.promptAt.row, field.promptAt.col))
    return;
  AddControl(std::make_unique<EntryField>(field, std::move(value)));
}

void Dialog::AddEntryField(const EntryFieldOptions& field, std::string& value) {
  // Both functions hold a reference to the caller's string, which must therefore outlive the
  // control.
  AddEntryField(field, TextBinding{[&value] { return value; },
                                   [&value](std::string_view s) { value = std::string(s); }});
}

void Dialog::AddText(std::string_view text, Pos at) {
  if (!Fits(at.row, at.col, at.row, at.col)) return;
  AddControl(std::make_unique<StaticText>(text, at));
}

void Dialog::AddCenteredText(std::string_view text, int row) {
  const int len = static_cast<int>(text.size());
  // Width 20 and 5 characters give column 8, the odd blank going to the right. Text as wide as the
  // dialog or wider starts at column 1.
  AddText(text, Pos{row, len < Width() ? (Width() - len) / 2 + 1 : 1});
}

void Dialog::AddBox(Pos topLeft, Pos bottomRight) {
  if (!Fits(topLeft.row, topLeft.col, bottomRight.row, bottomRight.col)) return;
  AddControl(std::make_unique<LineBox>(topLeft, bottomRight));
}

void Dialog::AddWindowField(Window& field) {
  // The field's screen corners are turned into inside positions and widened by its frame; a scroll
  // bar without a frame needs one more column on the right. With Y1() at 5, a framed field
  // starting at screen row 8 begins at row 3.
  const int col2 = field.X2() + (field.HasScrollBar() && !field.HasFrame() ? 1 : 0);
  const int f = field.HasFrame() ? 1 : 0;
  if (!Fits(field.Y1() - f - Y1() + 1, field.X1() - f - X1() + 1, field.Y2() + f - Y1() + 1,
            col2 + f - X1() + 1))
    return;
  field.AttachTo(this);
  AddControl(std::make_unique<WindowField>(field));
  if (IsDrawn()) field.Draw();
}

// Takes a window field out of the focus order when its window goes away. Its control stays in
// controls_, without the window, so the loop over that list is not disturbed.
void Dialog::ChildDisposed(Window* child) {
  for (auto& c : controls_) {
    auto* wf = dynamic_cast<WindowField*>(c.get());
    if (wf != nullptr && wf->Field() == child) {
      // Must be read before the erase, which shifts the entries that focus_ counts.
      const bool hadFocus = FocusedControl() == wf;
      wf->Forget();
      const auto it = std::find(focusable_.begin(), focusable_.end(), wf);
      const int index = static_cast<int>(it - focusable_.begin());
      focusable_.erase(it);
      // Keeps focus_ on the same control when an earlier entry goes (3 becomes 2). If the focused
      // entry itself went, the next one slides into its place; if it was the last, the one before
      // takes over, or -1 when none is left.
      if (focus_ > index || (hadFocus && focus_ >= static_cast<int>(focusable_.size()))) --focus_;
      if (hadFocus && FocusedControl() != nullptr) FocusedControl()->FocusChanged(true);
    }
  }
}

Control* Dialog::FocusedControl() const {
  assert(focus_ >= -1 && focus_ <= static_cast<int>(focusable_.size()));
  if (focus_ < 0 || focus_ >= static_cast<int>(focusable_.size())) return nullptr;
  return focusable_[static_cast<std::size_t>(focus_)];
}

Control* Dialog::DefaultButton() const {
  for (const auto& c : controls_)
    if (c->IsDefault()) return c.get();
  return nullptr;
}

// Does nothing for a control that takes no focus or already has it. The old control is told before
// focus_ changes, because FocusedControl finds it through focus_.
void Dialog::FocusControl(Control* c) {
  const auto it = std::find(focusable_.begin(), focusable_.end(), c);
  if (it == focusable_.end()) return;
  const int index = static_cast<int>(it - focusable_.begin());
  if (index == focus_) return;
  if (Control* old = FocusedControl()) old->FocusChanged(false);
  focus_ = index;
  c->FocusChanged(true);
  Refresh();
}

void Dialog::MoveFocus(int delta) {
  const int n = static_cast<int>(focusable_.size());
  if (n == 0) return;
  const int from = focus_ < 0 ? 0 : focus_;
  // Wraps at both ends. The extra + n is needed because % keeps the minus sign: with 3 controls,
  // going back from 0 gives (-1 + 3) % 3 = 2.
  FocusControl(focusable_[static_cast<std::size_t>(((from + delta) % n + n) % n)]);
}

void Dialog::Paint() {
  ClearInside();
  const Control* focused = FocusedControl();
  // Where controls overlap, the one added later is drawn on top.
  for (const auto& c : controls_) c->Paint(*this, c.get() == focused);
}

bool Dialog::BeginRun() {
  // A sequence half typed in an earlier run must not join up with this run's first key.
  PendingPrefix() = kKeyNone;
  for (const auto& c : controls_) c->Load();
  // Only a dialog that has no focus yet starts at the first control; a later run resumes where the
  // focus was. This comes before drawing, so the first picture already shows it.
  if (focus_ < 0 && !focusable_.empty()) {
    focus_ = 0;
    focusable_[0]->FocusChanged(true);
  }
  DrawOrRefresh();
  return true;
}

void Dialog::BeforeWait() {
  int row = 0, col = 0;
  const Control* f = FocusedControl();
  if (f != nullptr && f->Cursor(*this, row, col))
    TheScreen().SetCursor(row, col, true);
  else
    TheScreen().SetCursor(1, 1, false);
}

void Dialog::EndRun(bool byCommand) {
  TheScreen().SetCursor(1, 1, false);
  if (byCommand) Refresh();
}

Reply Dialog::HandleEvent(const Event& event, CommandCode command) {
  return event.type == EventType::kKey ? HandleKey(event, command) : HandleMouse(event, command);
}

// Tries the dialog's own commands first, then the focused control, then hot keys, and last the
// arrows as focus moves. An arrow therefore moves the focus only when the focused control has no
// use for it. Whatever remains is reported as used and has no effect.
Reply Dialog::HandleKey(const Event& event, CommandCode command) {
  Control* focused = FocusedControl();
  switch (command) {
    case kCmdNextField:
      MoveFocus(1);
      return Reply::Used();
    case kCmdPrevField:
      MoveFocus(-1);
      return Reply::Used();
    case kCmdQuit:
    case kCmdHelp:
      return Reply::Unused();
    case kCmdSelect:
      return Reply::End(kCmdSelect);
    case kCmdEnter: {
      // A focused button goes before the default one; with neither, Enter ends the run with
      // kCmdSelect. Enter under this command does not reach the focused control's HandleKey.
      if (focused != nullptr && focused->IsButton()) return Reply::End(focused->ButtonCommand());
      const Control* d = DefaultButton();
      return Reply::End(d != nullptr ? d->ButtonCommand() : kCmdSelect);
    }
    default:
      if (command >= kFirstProgramCommand) return Reply::Unused();
      break;
  }
  const Reply r = focused != nullptr ? focused->HandleKey(event.key, command) : Reply::Unused();
  if (r.Ends()) return r;
  if (r.IsUsed()) {
    Refresh();
    return r;
  }
  unsigned char hot = 0;
  // Alt with a letter works everywhere; a letter alone is a hot key only while the focused control
  // does not take text, or typing into a field would trigger buttons.
  if (IsAltKey(event.key))
    hot = AltKeyChar(event.key);
  else if (IsCharKey(event.key) && (focused == nullptr || !focused->TakesText()))
    hot = UpperAscii(static_cast<unsigned char>(event.key));
  if (hot != 0) return Hotkey(hot);
  if (command == kCmdUp || command == kCmdLeft) MoveFocus(-1);
  if (command == kCmdDown || command == kCmdRight) MoveFocus(1);
  return Reply::Used();
}

Reply Dialog::Hotkey(unsigned char key) {
  for (const auto& c : controls_) {
    const Reply r = c->HandleHotkey(key);
    if (r.IsUnused()) continue;
    // The focus follows even when the reply ends the run, so a later run starts on the control
    // that was pressed. The first control that claims the key stops the search.
    if (c->TakesFocus()) FocusControl(c.get());
    if (r.Ends()) return r;
    Refresh();
    break;
  }
  return Reply::Used();
}

Reply Dialog::HandleMouse(const Event& event, CommandCode command) {
  if (command == kCmdNone) return Reply::Used();    // mouse support off, or not bound
  if (command == kCmdHelp) return Reply::Unused();  // both buttons
  if (event.type == EventType::kMouseRightPress)
    return Reply::End(command == kCmdMouseRight ? kCmdQuit : command);
  Control* focused = FocusedControl();
  if (event.type != EventType::kMouseLeftPress) {
    // A drag or release goes to the focused window field (a pick list follows it).
    if (focused != nullptr && focused->Hit(*this, event.row, event.col)) {
      const Reply r = focused->HandleMouse(*this, event);
      if (r.Ends()) return r;
    }
    return Reply::Used();
  }
  // Tested before the controls, so a press here does not reach one that lies under it.
  if (InDragRegion(event.row, event.col))
    return IsLeftPressCommand(command) ? Reply::Unused() : Reply::End(command);  // the loop drags
  for (const auto& c : controls_) {
    // Controls that take no focus are passed over, so they cannot block one that shares the cell.
    // The control gets the focus before it sees the press.
    if (!c->TakesFocus() || !c->Hit(*this, event.row, event.col)) continue;
    FocusControl(c.get());
    const Reply r = c->HandleMouse(*this, event);
    if (r.Ends()) return r;
    Refresh();
    break;
  }
  return Reply::Used();
}
