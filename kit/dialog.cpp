#include "kit/dialog.h"

#include <algorithm>
#include <new>

#include "kit/check_boxes.h"
#include "kit/control.h"
#include "kit/entry_field.h"
#include "kit/kit.h"
#include "kit/push_button.h"
#include "kit/radio_group.h"
#include "kit/static_text.h"
#include "kit/window_field.h"

std::unique_ptr<Dialog> Dialog::Create(int x1, int y1, int x2, int y2, const ColorSet& colors,
                                       const DialogColorSet& dialogColors) {
  return CreateOnScreen(x1, y1, x2, y2, [&] {
    return std::unique_ptr<Dialog>(new Dialog(x1, y1, x2, y2, colors, dialogColors));
  });
}

Dialog::Dialog(int x1, int y1, int x2, int y2, const ColorSet& colors, const DialogColorSet& dc)
    : Window(x1, y1, x2, y2, colors, kKitComponentDialog), dialogColors_(dc) {}

Dialog::~Dialog() = default;

const CommandSet& Dialog::StandardCommands() const {
  return DialogCommandSet();
}

bool Dialog::Fits(int row1, int col1, int row2, int col2) {
  if (row1 >= 1 && col1 >= 1 && row1 <= row2 && col1 <= col2 && row2 <= Height() && col2 <= Width())
    return true;
  Fail(kKitFieldOutside);
  return false;
}

void Dialog::AddControl(std::unique_ptr<Control> control) {
  try {
    Control* c = control.get();
    controls_.push_back(std::move(control));
    if (c->TakesFocus()) focusable_.push_back(c);
  } catch (const std::bad_alloc&) {
    Fail(kKitNoMemory);
  }
  if (IsDrawn()) Refresh();
}

void Dialog::AddPushButton(std::string_view label, int row, int col, int width, CommandCode command,
                           bool isDefault, std::uint16_t helpIndex) {
  if (!Fits(row, col, row, col + width - 1)) return;
  AddControl(std::make_unique<PushButton>(label, row, col, width, command, isDefault, helpIndex));
}

void Dialog::AddRadioGroup(std::string_view prompt, int promptRow, int promptCol,
                           const std::vector<std::string>& labels, int row, int col, int width,
                           int height, std::uint16_t& value) {
  const int n = static_cast<int>(labels.size());
  const int h = std::max(height, 1);
  const int columns = n == 0 ? 1 : (n + h - 1) / h;
  if (!Fits(row, col, row + h - 1, col + columns * width - 1)) return;
  if (!prompt.empty() && !Fits(promptRow, promptCol, promptRow, promptCol)) return;
  AddControl(std::make_unique<RadioGroup>(prompt, promptRow, promptCol, labels, row, col, width,
                                          height, value));
}

void Dialog::AddCheckBoxes(std::string_view prompt, int promptRow, int promptCol,
                           const std::vector<CheckBoxItem>& boxes, int row, int col, int width,
                           int height) {
  const int n = static_cast<int>(boxes.size());
  const int h = std::max(height, 1);
  const int columns = n == 0 ? 1 : (n + h - 1) / h;
  if (!Fits(row, col, row + h - 1, col + columns * width - 1)) return;
  if (!prompt.empty() && !Fits(promptRow, promptCol, promptRow, promptCol)) return;
  AddControl(
      std::make_unique<CheckBoxes>(prompt, promptRow, promptCol, boxes, row, col, width, height));
}

void Dialog::AddEntryField(std::string_view prompt, int promptRow, int promptCol, int row, int col,
                           int width, int maxLength, const CharFilter& filter, TextBinding value) {
  if (!Fits(row, col, row, col + width - 1)) return;
  if (!prompt.empty() && !Fits(promptRow, promptCol, promptRow, promptCol)) return;
  AddControl(std::make_unique<EntryField>(prompt, promptRow, promptCol, row, col, width, maxLength,
                                          filter, std::move(value)));
}

void Dialog::AddEntryField(std::string_view prompt, int promptRow, int promptCol, int row, int col,
                           int width, int maxLength, const CharFilter& filter, std::string& value) {
  AddEntryField(prompt, promptRow, promptCol, row, col, width, maxLength, filter,
                TextBinding{[&value] { return value; },
                            [&value](std::string_view s) { value = std::string(s); }});
}

void Dialog::AddText(std::string_view text, int row, int col) {
  if (!Fits(row, col, row, col)) return;
  AddControl(std::make_unique<StaticText>(text, row, col));
}

void Dialog::AddCenteredText(std::string_view text, int row) {
  const int len = static_cast<int>(text.size());
  AddText(text, row, len < Width() ? (Width() - len) / 2 + 1 : 1);
}

void Dialog::AddBox(int row1, int col1, int row2, int col2) {
  if (!Fits(row1, col1, row2, col2)) return;
  AddControl(std::make_unique<LineBox>(row1, col1, row2, col2));
}

void Dialog::AddWindowField(Window& field) {
  const int col2 = field.X2() + (field.HasScrollBar() && !field.HasFrame() ? 1 : 0);
  const int f = field.HasFrame() ? 1 : 0;
  if (!Fits(field.Y1() - f - Y1() + 1, field.X1() - f - X1() + 1, field.Y2() + f - Y1() + 1,
            col2 + f - X1() + 1))
    return;
  field.AttachTo(this);
  AddControl(std::make_unique<WindowField>(field));
  if (IsDrawn()) field.Draw();
}

void Dialog::ChildDisposed(Window* child) {
  for (auto& c : controls_) {
    auto* wf = dynamic_cast<WindowField*>(c.get());
    if (wf != nullptr && wf->Field() == child) {
      const bool hadFocus = FocusedControl() == wf;
      wf->Forget();
      const auto it = std::find(focusable_.begin(), focusable_.end(), wf);
      const int index = static_cast<int>(it - focusable_.begin());
      focusable_.erase(it);
      if (focus_ > index || (hadFocus && focus_ >= static_cast<int>(focusable_.size()))) --focus_;
      if (hadFocus && FocusedControl() != nullptr) FocusedControl()->FocusChanged(true);
    }
  }
}

Control* Dialog::FocusedControl() const {
  if (focus_ < 0 || focus_ >= static_cast<int>(focusable_.size())) return nullptr;
  return focusable_[static_cast<std::size_t>(focus_)];
}

Control* Dialog::DefaultButton() const {
  for (const auto& c : controls_)
    if (c->IsDefault()) return c.get();
  return nullptr;
}

void Dialog::SetFocusIndex(int index) {
  if (index < 0 || index >= static_cast<int>(focusable_.size())) return;
  FocusControl(focusable_[static_cast<std::size_t>(index)]);
}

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
  FocusControl(focusable_[static_cast<std::size_t>(((from + delta) % n + n) % n)]);
}

void Dialog::Paint() {
  ClearInside();
  const Control* focused = FocusedControl();
  for (const auto& c : controls_) c->Paint(*this, c.get() == focused);
}

void Dialog::ShowCursor() {
  int row = 0, col = 0;
  const Control* f = FocusedControl();
  if (f != nullptr && f->Cursor(*this, row, col))
    TheScreen().SetCursor(row, col, true);
  else
    TheScreen().SetCursor(1, 1, false);
}

CommandCode Dialog::Finish(CommandCode command) {
  SetLastCommand(command);
  TheScreen().SetCursor(1, 1, false);
  Refresh();
  return command;
}

CommandCode Dialog::Process() {
  SetLastCommand(kCmdError);
  for (const auto& c : controls_) c->Load();
  if (focus_ < 0 && !focusable_.empty()) {
    focus_ = 0;
    focusable_[0]->FocusChanged(true);
  }
  if (IsDrawn())
    Refresh();
  else
    Draw();

  KeyCode pending = kKeyNone;
  Event e;
  for (;;) {
    ShowCursor();
    if (!NextEvent(e)) break;
    const CommandCode cmd = Commands().Translate(e, pending);
    CommandCode out = kCmdNone;
    Control* focused = FocusedControl();

    if (e.type == EventType::kKey) {
      switch (cmd) {
        case kCmdPending:
          continue;
        case kCmdNextField:
          MoveFocus(1);
          continue;
        case kCmdPrevField:
          MoveFocus(-1);
          continue;
        case kCmdQuit:
        case kCmdHelp:
        case kCmdSelect:
          return Finish(cmd);
        case kCmdEnter: {
          if (focused != nullptr && focused->IsButton()) return Finish(focused->ButtonCommand());
          const Control* d = DefaultButton();
          return Finish(d != nullptr ? d->ButtonCommand() : kCmdSelect);
        }
        default:
          if (cmd >= 100 && cmd != kCmdPending) return Finish(cmd);  // a program's own command
          break;
      }
      const Control::Result r =
          focused != nullptr ? focused->HandleKey(e.key, cmd, out) : Control::Result::kUnused;
      if (r == Control::Result::kCommand) return Finish(out);
      if (r == Control::Result::kUsed) {
        Refresh();
        continue;
      }
      unsigned char hot = 0;
      if (IsAltKey(e.key))
        hot = AltKeyChar(e.key);
      else if (IsCharKey(e.key) && (focused == nullptr || !focused->TakesText()))
        hot = UpperAscii(static_cast<unsigned char>(e.key));
      if (hot != 0) {
        for (const auto& c : controls_) {
          const Control::Result hr = c->HandleHotkey(hot, out);
          if (hr == Control::Result::kUnused) continue;
          if (c->TakesFocus()) FocusControl(c.get());
          if (hr == Control::Result::kCommand) return Finish(out);
          Refresh();
          break;
        }
        continue;
      }
      if (cmd == kCmdUp || cmd == kCmdLeft) MoveFocus(-1);
      if (cmd == kCmdDown || cmd == kCmdRight) MoveFocus(1);
      continue;
    }

    // Mouse events.
    if (cmd == kCmdNone) continue;            // mouse support off, or the event is not bound
    if (cmd == kCmdHelp) return Finish(cmd);  // both buttons
    if (e.type == EventType::kMouseRightPress)
      return Finish(cmd == kCmdMouseRight ? kCmdQuit : cmd);
    if (e.type != EventType::kMouseLeftPress) {
      // A drag or release goes to the focused window field (a pick list follows it).
      if (focused != nullptr && focused->Hit(*this, e.row, e.col) &&
          focused->HandleMouse(*this, e, out) == Control::Result::kCommand)
        return Finish(out);
      continue;
    }
    if (InDragRegion(e.row, e.col)) {
      if (cmd == kCmdMouseLeft) {
        HandleDrag();
        continue;
      }
      return Finish(cmd);  // the caller handles the drag (kCmdMouseDown)
    }
    for (const auto& c : controls_) {
      if (!c->TakesFocus() || !c->Hit(*this, e.row, e.col)) continue;
      FocusControl(c.get());
      if (c->HandleMouse(*this, e, out) == Control::Result::kCommand) return Finish(out);
      Refresh();
      break;
    }
  }
  TheScreen().SetCursor(1, 1, false);
  return LastCommand();
}
