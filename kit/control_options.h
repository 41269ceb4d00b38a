// What a dialog's controls are built from: where each stands, how large it is, and what it
// holds (a button's command, the characters an entry field accepts, the bound values).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kit/commands.h"
#include "kit/geometry.h"

// The characters an entry field accepts.
class CharFilter {
 public:
  static CharFilter Any() { return CharFilter(); }
  static CharFilter OneOf(std::string_view allowed) { return CharFilter(allowed); }
  bool Accepts(unsigned char c) const;

 private:
  CharFilter() = default;
  explicit CharFilter(std::string_view allowed) : any_(false), allowed_(allowed) {}
  bool any_ = true;
  std::string allowed_;
};

// How an entry field reads and writes its bound text.
struct TextBinding {
  std::function<std::string()> get;
  std::function<void(std::string_view)> set;
};

struct CheckBoxItem {
  std::string label;  // with '&' for the hot key
  bool* value;
};

// A push button: its label (with '&' for the hot key) centred in `width` columns from `at`.
struct PushButtonOptions {
  std::string_view label{};
  Pos at{};
  int width = 0;
  CommandCode command = kCmdNone;
  bool isDefault = false;
  std::uint16_t helpIndex = 0;
};

// A radio group or check boxes: the prompt (with '&' for the hot key; may be empty) at
// promptAt, the items one a row from `at`, in columns `column.width` wide and `column.height`
// rows high (further columns when there are more items than rows).
struct ClusterOptions {
  std::string_view prompt{};
  Pos promptAt{};
  Pos at{};
  Size column{};
};

// An entry field `width` columns wide from `at`, holding at most maxLength characters (the
// text scrolls when longer than the field); characters the filter refuses are dropped with a
// beep. The prompt (may be empty) stands at promptAt.
struct EntryFieldOptions {
  std::string_view prompt{};
  Pos promptAt{};
  Pos at{};
  int width = 0;
  int maxLength = 0;
  CharFilter filter = CharFilter::Any();
};
