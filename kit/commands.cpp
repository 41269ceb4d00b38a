/*
 * Turns key and mouse events into commands through a table of bindings, and builds the standard
 * tables for the kinds of component. Single keys and two-key sequences share one list, told apart
 * by whether the second key is kKeyNone; mouse actions have an array of their own. Translate is
 * where the lookups meet, and the caller keeps the pending first key between its calls.
 * MakeStandardCommandSet fills a set from shared groups and then from the kind's own keys, relying
 * on later bindings replacing earlier ones.
 */
#include "kit/commands.h"

#include <iterator>
#include <new>
#include <span>

#include "kit/kit.h"

// The test on the second key keeps the first half of a sequence from counting as a command of its
// own.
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
  // With the mouse off the bindings stay in the table but give no command.
  if (!mouseOn_) return kCmdNone;
  return mouse_[static_cast<int>(action)];
}

// A sequence takes two calls: in the pick list set Ctrl+K is stored in pendingPrefix and gives
// kCmdPending, then 'b' gives kCmdBlockBegin. Mouse events leave pendingPrefix alone, so a key
// after a click can still complete the sequence.
CommandCode CommandSet::Translate(const Event& event, KeyCode& pendingPrefix) const {
  switch (event.type) {
    case EventType::kKey: {
      if (pendingPrefix != kKeyNone) {
        const KeyCode first = pendingPrefix;
        // Cleared before the lookup, so that a sequence that fails does not also take the key
        // after it.
        pendingPrefix = kKeyNone;
        return SequenceCommand(first, event.key);  // an unknown second key is dropped
      }
      // Tested before the single keys: a key that begins a sequence waits for the second one, even
      // if it also has a command of its own.
      if (IsPrefix(event.key)) {
        pendingPrefix = event.key;
        return kCmdPending;
      }
      const CommandCode c = KeyCommand(event.key);
      // A binding wins over typing: the space bar toggles a mark in the pick list set, while an
      // unbound character key gives kCmdChar.
      if (c != kCmdNone) return c;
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

// Replaces the command of a key already bound, so a key has at most one single-key binding.
void CommandSet::AddKey(KeyCode key, CommandCode command) {
  for (Binding& b : keys_)
    if (b.first == key && b.second == kKeyNone) {
      b.command = command;
      return;
    }
  keys_.push_back(Binding{key, kKeyNone, command});
}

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

void CommandSet::RemoveKey(KeyCode key) {
  // Sequences that begin with the key stay, so it can still act as a prefix.
  std::erase_if(keys_, [key](const Binding& b) { return b.first == key && b.second == kKeyNone; });
}

Created<CommandSet> CommandSet::Create(const CommandSet& base) {
  // Running out of memory while copying becomes a failed result with kKitNoMemory; other
  // exceptions pass through.
  try {
    return std::make_unique<CommandSet>(base);
  } catch (const std::bad_alloc&) {
    return Created<CommandSet>::Failed(kKitNoMemory);
  }
}

namespace {

struct KeyBinding {
  KeyCode key;
  CommandCode command;
};

struct SequenceBinding {
  KeyCode first;
  KeyCode second;
  CommandCode command;
};

struct MouseBinding {
  MouseAction action;
  CommandCode command;
};

constexpr KeyBinding kMoveKeys[] = {
    {kKeyLeft, kCmdLeft}, {kKeyRight, kCmdRight}, {kKeyUp, kCmdUp},
    {kKeyDown, kCmdDown}, {kKeyHome, kCmdHome},   {kKeyEnd, kCmdEnd},
};

constexpr KeyBinding kPageKeys[] = {
    {kKeyPgUp, kCmdPageUp},
    {kKeyPgDn, kCmdPageDown},
};

// What ends or helps a run: every component that runs on its own has them.
constexpr KeyBinding kRunKeys[] = {
    {kKeyEnter, kCmdEnter},
    {kKeyEsc, kCmdQuit},
    {FunctionKey(1), kCmdHelp},
};

constexpr MouseBinding kRunMouse[] = {
    {MouseAction::kLeftPress, kCmdMouseLeft},
    {MouseAction::kRightPress, kCmdQuit},
    {MouseAction::kBothPress, kCmdHelp},
};

constexpr KeyBinding kDialogKeys[] = {
    {kKeyTab, kCmdNextField},
    {kKeyShiftTab, kCmdPrevField},
};

constexpr KeyBinding kPickKeys[] = {
    {CharKey(' '), kCmdToggleMark},
    {CharKey('+'), kCmdToggleMark},
    {kKeyIns, kCmdMark},
    {kKeyDel, kCmdUnmark},
    {CharKey('-'), kCmdUnmark},
    {FunctionKey(7), kCmdBlockBegin},
    {FunctionKey(8), kCmdBlockEnd},
    {kKeyCtrlEnter, kCmdToggleAll},
};

// The second key counts as a capital, a small letter or with Ctrl still held, and each form needs
// its own row because keys are compared exactly.
constexpr SequenceBinding kPickSequences[] = {
    {CtrlKey('K'), CharKey('B'), kCmdBlockBegin}, {CtrlKey('K'), CharKey('b'), kCmdBlockBegin},
    {CtrlKey('K'), CtrlKey('B'), kCmdBlockBegin}, {CtrlKey('K'), CharKey('K'), kCmdBlockEnd},
    {CtrlKey('K'), CharKey('k'), kCmdBlockEnd},   {CtrlKey('K'), CtrlKey('K'), kCmdBlockEnd},
};

// The entry set takes none of the shared groups, so the arrows it needs are listed here; Up, Down,
// Enter and Esc stay unbound in it.
constexpr KeyBinding kEntryKeys[] = {
    {kKeyLeft, kCmdLeft},      {kKeyRight, kCmdRight},         {kKeyHome, kCmdHome},
    {kKeyEnd, kCmdEnd},        {kKeyBackspace, kCmdBackspace}, {kKeyDel, kCmdDeleteChar},
    {kKeyIns, kCmdInsertMode}, {CtrlKey('Y'), kCmdDeleteLine},
};

// Enter here is a new line, not the end of the run.
constexpr KeyBinding kViewerKeys[] = {
    {kKeyEnter, kCmdNewLine},     {kKeyCtrlHome, kCmdTopOfText}, {kKeyCtrlPgUp, kCmdTopOfText},
    {kKeyCtrlEnd, kCmdEndOfText}, {kKeyCtrlPgDn, kCmdEndOfText}, {kKeyBackspace, kCmdBackspace},
    {kKeyDel, kCmdDeleteChar},    {kKeyIns, kCmdInsertMode},     {CtrlKey('Y'), kCmdDeleteLine},
};

// A standard set: the shared groups it takes, then its own keys, which override them.
struct StandardSetRow {
  CommandSetKind kind;
  bool moves;  // arrows, Home, End
  bool pages;  // PgUp, PgDn
  bool run;    // Enter, Esc, F1 and the mouse buttons
  std::span<const KeyBinding> keys;
  std::span<const SequenceBinding> sequences;
};

constexpr StandardSetRow kStandardSets[] = {
    {CommandSetKind::kDialog, true, true, true, kDialogKeys, {}},
    {CommandSetKind::kMenu, true, false, true, {}, {}},
    {CommandSetKind::kPickList, true, true, true, kPickKeys, kPickSequences},
    {CommandSetKind::kEntry, false, false, false, kEntryKeys, {}},
    {CommandSetKind::kViewer, true, true, true, kViewerKeys, {}},
};
// Compares only the counts. A kind without a row would get an empty set from
// MakeStandardCommandSet.
static_assert(std::size(kStandardSets) == kCommandSetKinds);

void AddKeys(CommandSet& s, std::span<const KeyBinding> keys) {
  for (const KeyBinding& b : keys) s.AddKey(b.key, b.command);
}

}  // namespace

CommandSet MakeStandardCommandSet(CommandSetKind kind) {
  CommandSet s;
  for (const StandardSetRow& row : kStandardSets) {
    if (row.kind != kind) continue;
    if (row.moves) AddKeys(s, kMoveKeys);
    if (row.pages) AddKeys(s, kPageKeys);
    if (row.run) {
      AddKeys(s, kRunKeys);
      for (const MouseBinding& b : kRunMouse) s.AddMouse(b.action, b.command);
    }
    // Must follow the shared groups: for the viewer, kRunKeys binds Enter to kCmdEnter and
    // kViewerKeys then changes it to kCmdNewLine.
    AddKeys(s, row.keys);
    for (const SequenceBinding& b : row.sequences) s.AddSequence(b.first, b.second, b.command);
  }
  return s;
}
