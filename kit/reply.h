// Reply: what a part of the kit made of one event. The modal loop asks a component, and a
// dialog asks its controls, and each answers: used it, has no use for it, or ends the run with
// a command.
#pragma once

#include <cstdint>

#include "kit/commands.h"

class Reply {
 public:
  enum class Kind : std::uint8_t { kUsed, kUnused, kEnd };

  static constexpr Reply Used() { return Reply(Kind::kUsed, kCmdNone); }
  static constexpr Reply Unused() { return Reply(Kind::kUnused, kCmdNone); }
  static constexpr Reply End(CommandCode command) { return Reply(Kind::kEnd, command); }

  constexpr Kind What() const { return kind_; }
  constexpr bool IsUsed() const { return kind_ == Kind::kUsed; }
  constexpr bool IsUnused() const { return kind_ == Kind::kUnused; }
  constexpr bool Ends() const { return kind_ == Kind::kEnd; }
  // The command the run ends with (kCmdNone unless Ends()).
  constexpr CommandCode Command() const { return command_; }

 private:
  constexpr Reply(Kind kind, CommandCode command) : kind_(kind), command_(command) {}
  Kind kind_;
  CommandCode command_;
};
