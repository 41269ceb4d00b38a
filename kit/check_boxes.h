// Check boxes: a prompt and boxes one a row, each bound to a bool. Space, a click or the box's
// hot key toggles; Up and Down move between the boxes.
#pragma once

#include <vector>

#include "kit/cluster.h"
#include "kit/dialog.h"

class CheckBoxes : public Cluster {
 public:
  CheckBoxes(std::string_view prompt, int promptRow, int promptCol,
             const std::vector<CheckBoxItem>& boxes, int row, int col, int width, int height);

  Reply HandleKey(KeyCode key, CommandCode dialogCommand) override;

 protected:
  void Pick(int index) override;
  std::string Marker(int index) const override;

 private:
  std::vector<bool*> values_;
};
