// Check boxes: a prompt and boxes one a row, each bound to a bool. Space, a click or the box's
// hot key toggles; Up and Down move between the boxes.
#pragma once

#include <vector>

#include "kit/cluster.h"
#include "kit/control_options.h"

class CheckBoxes : public Cluster {
 public:
  CheckBoxes(const ClusterOptions& layout, const std::vector<CheckBoxItem>& boxes);

  Reply HandleKey(KeyCode key, CommandCode dialogCommand) override;

 protected:
  void Pick(int index) override;
  std::string Marker(int index) const override;

 private:
  std::vector<bool*> values_;
};
