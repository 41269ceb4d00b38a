// Commands: what a key or a mouse event means to a component. A command set maps keys (one
// key, or a two-key sequence such as Ctrl+K B) and mouse events to commands; each component
// type has a standard set, and a program may build its own over one of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/backend.h"
#include "kit/created.h"

using CommandCode = std::uint16_t;

// The commands a run can end with, as the programs test them.
inline constexpr CommandCode kCmdNone = 0;
inline constexpr CommandCode kCmdSelect = 3;     // Enter, the default or an OK button, a menu click
inline constexpr CommandCode kCmdQuit = 4;       // Esc, right mouse button, a Cancel button
inline constexpr CommandCode kCmdError = 5;      // set when a run starts, left when it fails
inline constexpr CommandCode kCmdMouseLeft = 6;  // left mouse button
inline constexpr CommandCode kCmdHelp = 31;      // F1
// From here up the commands are a program's own: a component that has no use for one ends its
// run with it, so that the program can act on it.
inline constexpr CommandCode kFirstProgramCommand = 100;
inline constexpr CommandCode kCmdMouseDown = 134;   // left button down (custom sets)
inline constexpr CommandCode kCmdMouseMoved = 135;  // mouse moved while the left button is held
// The press of the left button, as the standard sets (kCmdMouseLeft) or a program's set
// (kCmdMouseDown) call it: on a window's drag region it starts a drag.
constexpr bool IsLeftPressCommand(CommandCode command) {
  return command == kCmdMouseLeft || command == kCmdMouseDown;
}

// The kit's own commands, handled inside the components.
inline constexpr CommandCode kCmdLeft = 40;
inline constexpr CommandCode kCmdRight = 41;
inline constexpr CommandCode kCmdUp = 42;
inline constexpr CommandCode kCmdDown = 43;
inline constexpr CommandCode kCmdHome = 44;
inline constexpr CommandCode kCmdEnd = 45;
inline constexpr CommandCode kCmdPageUp = 46;
inline constexpr CommandCode kCmdPageDown = 47;
inline constexpr CommandCode kCmdNextField = 48;
inline constexpr CommandCode kCmdPrevField = 49;
inline constexpr CommandCode kCmdEnter = 50;  // Enter: the default button / choose
inline constexpr CommandCode kCmdBackspace = 51;
inline constexpr CommandCode kCmdDeleteChar = 52;
inline constexpr CommandCode kCmdInsertMode = 53;  // toggles insert / overwrite
inline constexpr CommandCode kCmdDeleteLine = 54;  // Ctrl+Y
inline constexpr CommandCode kCmdNewLine = 55;     // Enter in the memo editor
inline constexpr CommandCode kCmdToggleMark = 56;  // Space, +
inline constexpr CommandCode kCmdMark = 57;        // Ins
inline constexpr CommandCode kCmdUnmark = 58;      // Del, -
inline constexpr CommandCode kCmdBlockBegin = 59;  // F7, Ctrl+K B
inline constexpr CommandCode kCmdBlockEnd = 60;    // F8, Ctrl+K K
inline constexpr CommandCode kCmdToggleAll = 61;   // Ctrl+Enter
inline constexpr CommandCode kCmdTopOfText = 62;   // Ctrl+Home, Ctrl+PgUp
inline constexpr CommandCode kCmdEndOfText = 63;   // Ctrl+End, Ctrl+PgDn
inline constexpr CommandCode kCmdMouseRight = 64;  // internal meaning of the right button
inline constexpr CommandCode kCmdChar = 65;        // a character typed (not bound to anything)
inline constexpr CommandCode kCmdPending = 66;     // the first key of a sequence: wait for more

enum class MouseAction : std::uint8_t {
  kLeftPress,
  kLeftRelease,
  kLeftDrag,
  kRightPress,
  kBothPress
};

class CommandSet {
 public:
  // The command for a key alone; kCmdNone when the key is not bound (a character then
  // counts as typed text).
  CommandCode KeyCommand(KeyCode key) const;
  // True when key begins a two-key sequence (Ctrl+K in the pick list set).
  bool IsPrefix(KeyCode key) const;
  // The command of the sequence first, second; kCmdNone when it is not bound.
  CommandCode SequenceCommand(KeyCode first, KeyCode second) const;
  // The command of a mouse event; kCmdNone when mouse support is off or it is not bound.
  CommandCode MouseCommand(MouseAction action) const;

  // The command of an event: keys through the bindings (a sequence's first key gives
  // kCmdPending and is kept in pendingPrefix; an unbound character gives kCmdChar, any
  // other unbound key kCmdNone), mouse events through MouseCommand.
  CommandCode Translate(const Event& event, KeyCode& pendingPrefix) const;

  void AddKey(KeyCode key, CommandCode command);
  void AddSequence(KeyCode first, KeyCode second, CommandCode command);
  void AddMouse(MouseAction action, CommandCode command);
  void RemoveKey(KeyCode key);

  void SetMouseSupport(bool on) { mouseOn_ = on; }

  // A new set with the bindings of base, or kKitNoMemory when memory runs out.
  static Created<CommandSet> Create(const CommandSet& base);

 private:
  struct Binding {
    KeyCode first;
    KeyCode second;  // kKeyNone for a single key
    CommandCode command;
  };
  std::vector<Binding> keys_;
  CommandCode mouse_[5] = {kCmdNone, kCmdNone, kCmdNone, kCmdNone, kCmdNone};
  bool mouseOn_ = true;
};

// The standard sets, one for each kind of component. The kit holds them (Kit::StandardCommands);
// mouse support is on in all of them, and Kit::SetMouseSupport switches it in all five.
//   dialog: Tab/Shift+Tab fields, Enter default button, Esc Quit, F1 Help, arrows, Home, End,
//           PgUp, PgDn; left press kCmdMouseLeft, right press Quit.
//   menu:   arrows, Home, End, Enter, Esc Quit, F1 Help; left press kCmdMouseLeft, right Quit.
//   pick:   arrows, Home, End, PgUp, PgDn, Enter, Esc, Space/+ toggle, Ins mark, Del/- unmark,
//           F7/Ctrl+K B block start, F8/Ctrl+K K block mark, Ctrl+Enter all.
//   entry:  Left, Right, Home, End, Backspace, Del, Ins, Ctrl+Y.
//   viewer: arrows, Home, End, PgUp, PgDn, Ctrl+Home/End/PgUp/PgDn, Esc Quit, F1 Help, and the
//           editing keys (Enter new line, Backspace, Del, Ins, Ctrl+Y) that a read-only viewer
//           drops.
enum class CommandSetKind : std::uint8_t { kDialog, kMenu, kPickList, kEntry, kViewer };
inline constexpr int kCommandSetKinds = 5;

// A fresh standard set of that kind.
CommandSet MakeStandardCommandSet(CommandSetKind kind);
