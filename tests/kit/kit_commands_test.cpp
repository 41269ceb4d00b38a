/*
 * Checks which commands the standard command sets give for single keys, two-key sequences and
 * mouse actions. MakeStandardCommandSet builds a set for a kind, and the tests ask that set
 * directly, with no screen or dialog involved. A key or action that a set does not bind gives
 * kCmdNone, so the tables list such cases beside the bound ones.
 */
#include <gtest/gtest.h>

#include "kit/commands.h"

// The standard sets bind what their description says, and nothing of another kind leaks in:
// a key of one set's own rows means nothing, or something else, in the others.
TEST(KitCommands, StandardSetsBindTheirDocumentedKeys) {
  constexpr CommandSetKind kDialog = CommandSetKind::kDialog, kMenu = CommandSetKind::kMenu,
                           kPick = CommandSetKind::kPickList, kEntry = CommandSetKind::kEntry,
                           kViewer = CommandSetKind::kViewer;
  // Several keys appear under more than one kind to show that the sets differ: Del unmarks in a
  // pick list but deletes a character in an entry field and the viewer, and Tab moves on in a
  // dialog but means nothing in a menu or pick list.
  const struct {
    CommandSetKind kind;
    KeyCode key;
    CommandCode command;
  } cases[] = {
      {kDialog, kKeyTab, kCmdNextField},
      {kDialog, kKeyShiftTab, kCmdPrevField},
      {kDialog, kKeyEnter, kCmdEnter},
      {kDialog, kKeyEsc, kCmdQuit},
      {kDialog, FunctionKey(1), kCmdHelp},
      {kDialog, kKeyPgDn, kCmdPageDown},
      {kDialog, CharKey(' '), kCmdNone},
      {kMenu, kKeyLeft, kCmdLeft},
      {kMenu, kKeyPgUp, kCmdNone},
      {kMenu, kKeyTab, kCmdNone},
      {kMenu, kKeyEnter, kCmdEnter},
      {kPick, CharKey(' '), kCmdToggleMark},
      {kPick, CharKey('+'), kCmdToggleMark},
      {kPick, kKeyIns, kCmdMark},
      {kPick, kKeyDel, kCmdUnmark},
      {kPick, CharKey('-'), kCmdUnmark},
      {kPick, FunctionKey(7), kCmdBlockBegin},
      {kPick, FunctionKey(8), kCmdBlockEnd},
      {kPick, kKeyCtrlEnter, kCmdToggleAll},
      {kPick, kKeyTab, kCmdNone},
      {kEntry, kKeyLeft, kCmdLeft},
      {kEntry, kKeyUp, kCmdNone},
      {kEntry, kKeyBackspace, kCmdBackspace},
      {kEntry, kKeyDel, kCmdDeleteChar},
      {kEntry, kKeyIns, kCmdInsertMode},
      {kEntry, CtrlKey('Y'), kCmdDeleteLine},
      {kEntry, kKeyEsc, kCmdNone},
      {kViewer, kKeyEnter, kCmdNewLine},
      {kViewer, kKeyCtrlHome, kCmdTopOfText},
      {kViewer, kKeyCtrlPgUp, kCmdTopOfText},
      {kViewer, kKeyCtrlEnd, kCmdEndOfText},
      {kViewer, kKeyCtrlPgDn, kCmdEndOfText},
      {kViewer, kKeyEsc, kCmdQuit},
      {kViewer, kKeyDel, kCmdDeleteChar},
  };
  for (const auto& c : cases) {
    // The set is built anew for each row, so no row depends on an earlier one. The casts in the
    // message print the kind as a number.
    EXPECT_EQ(MakeStandardCommandSet(c.kind).KeyCommand(c.key), c.command)
        << "set " << static_cast<int>(c.kind) << ", key " << c.key;
  }
}

TEST(KitCommands, PickSequencesAndMouseOfTheStandardSets) {
  const CommandSet pick = MakeStandardCommandSet(CommandSetKind::kPickList);
  // A prefix key waits for a second key, and the pair is then looked up with SequenceCommand.
  EXPECT_TRUE(pick.IsPrefix(CtrlKey('K')));
  // The second key counts the same as a capital, a small letter or with Ctrl still held down.
  for (KeyCode second : {CharKey('B'), CharKey('b'), CtrlKey('B')})
    EXPECT_EQ(pick.SequenceCommand(CtrlKey('K'), second), kCmdBlockBegin);
  for (KeyCode second : {CharKey('K'), CharKey('k'), CtrlKey('K')})
    EXPECT_EQ(pick.SequenceCommand(CtrlKey('K'), second), kCmdBlockEnd);
  // An unknown second key gives no command, even though the first one is a valid prefix.
  EXPECT_EQ(pick.SequenceCommand(CtrlKey('K'), CharKey('x')), kCmdNone);
  EXPECT_FALSE(MakeStandardCommandSet(CommandSetKind::kDialog).IsPrefix(CtrlKey('K')));

  // The entry set is left out of this loop because it does not bind the left press; the check
  // after the loop covers that.
  for (const CommandSetKind kind : {CommandSetKind::kDialog, CommandSetKind::kMenu,
                                    CommandSetKind::kPickList, CommandSetKind::kViewer}) {
    const CommandSet set = MakeStandardCommandSet(kind);
    EXPECT_EQ(set.MouseCommand(MouseAction::kLeftPress), kCmdMouseLeft);
    EXPECT_EQ(set.MouseCommand(MouseAction::kRightPress), kCmdQuit);
    EXPECT_EQ(set.MouseCommand(MouseAction::kBothPress), kCmdHelp);
    EXPECT_EQ(set.MouseCommand(MouseAction::kLeftDrag), kCmdNone);
  }
  EXPECT_EQ(MakeStandardCommandSet(CommandSetKind::kEntry).MouseCommand(MouseAction::kLeftPress),
            kCmdNone);
}
