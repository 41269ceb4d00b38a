/*
 * Turns key and mouse events into command codes and builds the standard sets for dialogs, menus,
 * pick lists, entry fields and the viewer. Single keys and two-key sequences share one list, where
 * a second key of kKeyNone marks a single key. Translate does the lookup for an event; the caller
 * holds the pending first key between calls, so translating leaves the set itself unchanged.
 */
#include "kit/commands.h"

#include <new>

#include "kit/kit.h"

CommandCode CommandSet::KeyCommand(KeyCode key) const {
  for (const Binding& b : keys_)
    if (b.first == key && b.second == kKeyNone) return b.command;
  return kCmdNone;
}

bool CommandSet::IsPrefix(KeyCode key) const {
  for (const Binding& b : keys_)
    if (b.first == key && b.second != kKeyNone) return true;
  return false;
}

CommandCode CommandSet::SequenceCommand(KeyCode first, KeyCode second) const {
  for (const Binding& b : keys_)
    if (b.first == first && b.second == second) return b.command;
  return kCmdNone;
}

CommandCode CommandSet::MouseCommand(MouseAction action) const {
  // Switching the mouse off hides the bindings without erasing them.
  if (!mouseOn_) return kCmdNone;
  return mouse_[static_cast<int>(action)];
}

CommandCode CommandSet::Translate(const Event& event, KeyCode& pendingPrefix) const {
  switch (event.type) {
    case EventType::kKey: {
      if (pendingPrefix != kKeyNone) {
        const KeyCode first = pendingPrefix;
        // Cleared before the lookup, so a failed second key also ends the sequence and the next
        // key starts afresh. Mouse events leave a pending prefix in place.
        pendingPrefix = kKeyNone;
        return SequenceCommand(first, event.key);  // an unknown second key is dropped
      }
      // Prefixes are tested before single bindings, so a key that starts a sequence does not reach
      // its own single command here. In the pick list Ctrl+K returns kCmdPending, and a B after it
      // gives kCmdBlockBegin.
      if (IsPrefix(event.key)) {
        pendingPrefix = event.key;
        return kCmdPending;
      }
      const CommandCode c = KeyCommand(event.key);
      if (c != kCmdNone) return c;
      // Only characters without a binding become kCmdChar; in the pick list Space gives
      // kCmdToggleMark instead.
      return IsCharKey(event.key) ? kCmdChar : kCmdNone;
    }
    case EventType::kMouseLeftPress:
      return MouseCommand(MouseAction::kLeftPress);
    case EventType::kMouseLeftRelease:
      return MouseCommand(MouseAction::kLeftRelease);
    case EventType::kMouseLeftDrag:
      return MouseCommand(MouseAction::kLeftDrag);
    case EventType::kMouseRightPress:
      return MouseCommand(MouseAction::kRightPress);
    case EventType::kMouseBothPress:
      return MouseCommand(MouseAction::kBothPress);
    case EventType::kNone:
      break;
  }
  return kCmdNone;
}

// Binding a key again replaces its command in place, so the last call wins. Sequences starting
// with the same key are separate entries and stay as they are.
void CommandSet::AddKey(KeyCode key, CommandCode command) {
  for (Binding& b : keys_)
    if (b.first == key && b.second == kKeyNone) {
      b.command = command;
      return;
    }
  keys_.push_back(Binding{key, kKeyNone, command});
}

// The second key must not be kKeyNone, or the entry would count as a single key.
void CommandSet::AddSequence(KeyCode first, KeyCode second, CommandCode command) {
  for (Binding& b : keys_)
    if (b.first == first && b.second == second) {
      b.command = command;
      return;
    }
  keys_.push_back(Binding{first, second, command});
}

void CommandSet::AddMouse(MouseAction action, CommandCode command) {
  mouse_[static_cast<int>(action)] = command;
}

// Sequences that begin with this key remain, so it can still act as a prefix. Removing an unbound
// key does nothing.
void CommandSet::RemoveKey(KeyCode key) {
  std::erase_if(keys_, [key](const Binding& b) { return b.first == key && b.second == kKeyNone; });
}

Created<CommandSet> CommandSet::Create(const CommandSet& base) {
  try {
    return std::make_unique<CommandSet>(base);
  } catch (const std::bad_alloc&) {
    // Running out of memory while copying becomes a failed result, so the exception does not reach
    // the caller.
    return Created<CommandSet>::Failed(kKitNoMemory);
  }
}

namespace {

void AddMoves(CommandSet& s, bool pages) {
  s.AddKey(kKeyLeft, kCmdLeft);
  s.AddKey(kKeyRight, kCmdRight);
  s.AddKey(kKeyUp, kCmdUp);
  s.AddKey(kKeyDown, kCmdDown);
  s.AddKey(kKeyHome, kCmdHome);
  s.AddKey(kKeyEnd, kCmdEnd);
  // Menus pass false, which leaves PgUp and PgDn unbound there.
  if (pages) {
    s.AddKey(kKeyPgUp, kCmdPageUp);
    s.AddKey(kKeyPgDn, kCmdPageDown);
  }
}

void AddRunKeys(CommandSet& s) {
  s.AddKey(kKeyEnter, kCmdEnter);
  s.AddKey(kKeyEsc, kCmdQuit);
  s.AddKey(FunctionKey(1), kCmdHelp);
  s.AddMouse(MouseAction::kLeftPress, kCmdMouseLeft);
  s.AddMouse(MouseAction::kRightPress, kCmdQuit);
  s.AddMouse(MouseAction::kBothPress, kCmdHelp);
}

CommandSet MakeDialogSet() {
  CommandSet s;
  AddMoves(s, true);
  AddRunKeys(s);
  s.AddKey(kKeyTab, kCmdNextField);
  s.AddKey(kKeyShiftTab, kCmdPrevField);
  return s;
}

CommandSet MakeMenuSet() {
  CommandSet s;
  AddMoves(s, false);
  AddRunKeys(s);
  return s;
}

CommandSet MakePickSet() {
  CommandSet s;
  AddMoves(s, true);
  AddRunKeys(s);
  s.AddKey(CharKey(' '), kCmdToggleMark);
  s.AddKey(CharKey('+'), kCmdToggleMark);
  s.AddKey(kKeyIns, kCmdMark);
  s.AddKey(kKeyDel, kCmdUnmark);
  s.AddKey(CharKey('-'), kCmdUnmark);
  s.AddKey(FunctionKey(7), kCmdBlockBegin);
  s.AddKey(FunctionKey(8), kCmdBlockEnd);
  // Keys are matched exactly, so the second key is bound as capital, small letter and Ctrl
  // combination.
  for (KeyCode second : {CharKey('B'), CharKey('b'), CtrlKey('B')})
    s.AddSequence(CtrlKey('K'), second, kCmdBlockBegin);
  // Ctrl+K pressed twice ends the block, because Translate looks at the pending prefix before
  // testing for a new one.
  for (KeyCode second : {CharKey('K'), CharKey('k'), CtrlKey('K')})
    s.AddSequence(CtrlKey('K'), second, kCmdBlockEnd);
  s.AddKey(kKeyCtrlEnter, kCmdToggleAll);
  return s;
}

// Leaves Enter, Esc, Tab, Up, Down and the mouse unbound, so this set gives no command for them.
CommandSet MakeEntrySet() {
  CommandSet s;
  s.AddKey(kKeyLeft, kCmdLeft);
  s.AddKey(kKeyRight, kCmdRight);
  s.AddKey(kKeyHome, kCmdHome);
  s.AddKey(kKeyEnd, kCmdEnd);
  s.AddKey(kKeyBackspace, kCmdBackspace);
  s.AddKey(kKeyDel, kCmdDeleteChar);
  s.AddKey(kKeyIns, kCmdInsertMode);
  s.AddKey(CtrlKey('Y'), kCmdDeleteLine);
  return s;
}

CommandSet MakeViewerSet() {
  CommandSet s;
  AddMoves(s, true);
  AddRunKeys(s);
  s.RemoveKey(kKeyEnter);
  // Enter gives kCmdNewLine here in place of the kCmdEnter bound by AddRunKeys, so this has to
  // come after that call.
  s.AddKey(kKeyEnter, kCmdNewLine);
  s.AddKey(kKeyCtrlHome, kCmdTopOfText);
  s.AddKey(kKeyCtrlPgUp, kCmdTopOfText);
  s.AddKey(kKeyCtrlEnd, kCmdEndOfText);
  s.AddKey(kKeyCtrlPgDn, kCmdEndOfText);
  s.AddKey(kKeyBackspace, kCmdBackspace);
  s.AddKey(kKeyDel, kCmdDeleteChar);
  s.AddKey(kKeyIns, kCmdInsertMode);
  s.AddKey(CtrlKey('Y'), kCmdDeleteLine);
  return s;
}

}  // namespace

CommandSet MakeStandardCommandSet(CommandSetKind kind) {
  switch (kind) {
    case CommandSetKind::kDialog:
      return MakeDialogSet();
    case CommandSetKind::kMenu:
      return MakeMenuSet();
    case CommandSetKind::kPickList:
      return MakePickSet();
    case CommandSetKind::kEntry:
      return MakeEntrySet();
    case CommandSetKind::kViewer:
      return MakeViewerSet();
  }
  return CommandSet();
}
