// An entry field: a one-line text editor bound to a text. The first character typed after the
// field gets the focus replaces its text; after a move the typing inserts (or overwrites, after
// Ins). Characters the filter refuses, and characters that do not fit, are dropped with a beep.
#pragma once

#include "kit/control.h"
#include "kit/control_options.h"

class EntryField : public Control {
 public:
  EntryField(const EntryFieldOptions& field, TextBinding binding);

  bool TakesText() const override { return true; }
  void Load() override;
  void Paint(Dialog& dialog, bool focused) override;
  Reply HandleKey(KeyCode key, CommandCode dialogCommand) override;
  Reply HandleMouse(const Dialog& dialog, const Event& event) override;
  bool Hit(const Dialog& dialog, int row, int col) const override;
  Reply HandleHotkey(unsigned char key) override;
  void FocusChanged(bool focused) override;
  bool Cursor(const Dialog& dialog, int& row, int& col) const override;

 private:
  int VisualPos() const;
  void Store();

  HotkeyLabel prompt_;
  int promptRow_, promptCol_;
  int row_, col_, width_, maxLength_;
  CharFilter filter_;
  TextBinding binding_;
  std::string text_;
  int pos_ = 0;
  int offset_ = 0;
  bool insert_ = true;
  bool replaceOnType_ = false;
};
