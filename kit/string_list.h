// StringList: a growable list of texts that keep the order in which they were added. The
// first size is only a reservation; the list grows beyond it as needed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/created.h"

class StringList {
 public:
  // The list, or kKitNoMemory when the first size cannot be reserved.
  static Created<StringList> Create(int initialSize);

  // False, with error status kKitNoMemory, when memory runs out.
  bool Add(std::string_view text);
  int Count() const { return static_cast<int>(items_.size()); }
  // Entry i, 1..Count(); an empty text outside that range.
  const std::string& At(int index) const;
  void Clear() { items_.clear(); }

  std::uint16_t ErrorStatus() const { return errorStatus_; }

 private:
  StringList() = default;
  std::vector<std::string> items_;
  std::uint16_t errorStatus_ = 0;
};
