// Dialog: a dialog box holding controls, added in order; rows and columns of the controls are
// counted from 1 inside the dialog. Tab and Shift+Tab move the focus through the controls that
// take it, in the order they were added (Up/Down and Left/Right move it too when the focused
// control has no use for them). A label or prompt marks its hot key with '&' ("&Done"): Alt+key,
// or the key alone when the focused control does not take text, focuses and presses or selects.
//
// Process runs until a push button gives its command (Enter in any field gives the default
// button's command; Enter or Space on a focused button presses that one), Esc or the right
// button (Quit 4), F1 (Help 31) or until input runs out (Error 5). The dialog stays as it is and
// Process may be called again. Each control reads its bound variable when it is added and at the
// start of every run, and writes it back at every change.
//
// A press of the left button on the drag region drags the dialog, whether the command set calls
// the press kCmdMouseLeft (the standard set) or kCmdMouseDown (134); presses elsewhere act as
// clicks (focusing, pressing, selecting).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "kit/colors.h"
#include "kit/control_options.h"
#include "kit/geometry.h"
#include "kit/window.h"

class Control;

class Dialog : public Window {
 public:
  // The dialog, or why not: the inside does not lie on the screen, or memory runs out.
  static Created<Dialog> Create(Rect inside, const ColorSet& colors,
                                const DialogColorSet& dialogColors);
  ~Dialog() override;

  // A control that does not lie inside the dialog is not added: error status kKitFieldOutside.
  void AddPushButton(const PushButtonOptions& button);
  // Bound to value 1..n, n the number of labels.
  void AddRadioGroup(const ClusterOptions& layout, const std::vector<std::string>& labels,
                     std::uint16_t& value);
  void AddCheckBoxes(const ClusterOptions& layout, const std::vector<CheckBoxItem>& boxes);
  void AddEntryField(const EntryFieldOptions& field, TextBinding value);
  template <std::size_t N>
  void AddEntryField(EntryFieldOptions field, Text<N>& value) {
    if (field.maxLength > static_cast<int>(N)) field.maxLength = static_cast<int>(N);
    AddEntryField(field, TextBinding{[&value] { return value.str(); },
                                     [&value](std::string_view s) { value = s; }});
  }
  void AddEntryField(const EntryFieldOptions& field, std::string& value);
  // Fixed text at `at`; cut at the inside's right edge.
  void AddText(std::string_view text, Pos at);
  // Fixed text on a row, centred: column (width - length) div 2 + 1, or 1 when not shorter.
  void AddCenteredText(std::string_view text, int row);
  // A single-line frame ┌ ┐ └ ┘ ─ │ from topLeft to bottomRight.
  void AddBox(Pos topLeft, Pos bottomRight);

  // A window inside the dialog (the pick list) as a field: it takes the focus like a control,
  // gets the keys the dialog does not use itself, and moves with the dialog. Not owned; it may
  // be disposed before the dialog.
  void AddWindowField(Window& field);

  // Index (0-based, in add order among the controls that take the focus) of the focused one.
  int FocusIndex() const { return focus_; }

  // The handler the modal loop runs.
  bool BeginRun() override;
  void BeforeWait() override;  // the focused control's text cursor
  Reply HandleEvent(const Event& event, CommandCode command) override;
  void EndRun(bool byCommand) override;

  // Internal: controls use these.
  const DialogColorSet& DialogColorsInUse() const { return dialogColors_; }
  using Window::WriteText;

 protected:
  Dialog(Rect inside, const ColorSet& colors, const DialogColorSet& dc);
  void Paint() override;
  const CommandSet& StandardCommands() const override;
  void ChildDisposed(Window* child) override;

 private:
  bool Fits(int row1, int col1, int row2, int col2);
  bool ClusterFits(const ClusterOptions& layout, int count);
  void AddControl(std::unique_ptr<Control> control);
  void MoveFocus(int delta);
  void FocusControl(Control* c);
  Control* FocusedControl() const;
  Control* DefaultButton() const;
  Reply HandleKey(const Event& event, CommandCode command);
  Reply HandleMouse(const Event& event, CommandCode command);
  // A hot key: the first control that owns it is focused and acts.
  Reply Hotkey(unsigned char key);

  DialogColorSet dialogColors_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<Control*> focusable_;
  int focus_ = -1;
};
