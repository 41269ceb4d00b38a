// A radio group: a prompt and buttons one a row (further columns when there are more buttons
// than rows), bound to a value 1..n. The arrows move the selection; a value outside 1..n shows
// no button selected until the user picks one.
#pragma once

#include <vector>

#include "kit/cluster.h"

class RadioGroup : public Cluster {
 public:
  RadioGroup(const ClusterOptions& layout, const std::vector<std::string>& labels,
             std::uint16_t& value);

  void Load() override;
  Reply HandleKey(KeyCode key, CommandCode dialogCommand) override;

 protected:
  void Pick(int index) override;
  std::string Marker(int index) const override;

 private:
  std::uint16_t& value_;
};
