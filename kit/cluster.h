// A cluster: a prompt and a set of items one a row (further columns when there are more items
// than rows), each shown as a marker and its label. The base of radio groups and check boxes,
// which differ in what their markers show and what picking an item does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/control.h"
#include "kit/control_options.h"

class Cluster : public Control {
 public:
  void Paint(Dialog& dialog, bool focused) override;
  // A left click on an item picks it.
  Reply HandleMouse(const Dialog& dialog, const Event& event) override;
  bool Hit(const Dialog& dialog, int row, int col) const override;
  // The prompt's hot key focuses the cluster; an item's hot key picks that item.
  Reply HandleHotkey(unsigned char key) override;

  int Columns() const;

 protected:
  Cluster(const ClusterOptions& layout, const std::vector<std::string>& labels);

  int Count() const { return static_cast<int>(labels_.size()); }
  // What picking item i (1..Count) does: select it, or toggle it.
  virtual void Pick(int index) = 0;
  // The three-character marker of item i: "(•)" or "( )", "[X]" or "[ ]".
  virtual std::string Marker(int index) const = 0;

  int height_;
  int cursor_ = 1;

 private:
  int ItemRow(int index) const { return row_ + (index - 1) % height_; }
  int ItemCol(int index) const { return col_ + ((index - 1) / height_) * width_; }
  int ItemAt(const Dialog& dialog, int row, int col) const;

  HotkeyLabel prompt_;
  int promptRow_, promptCol_;
  std::vector<HotkeyLabel> labels_;
  int row_, col_, width_;
};
