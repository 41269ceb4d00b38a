// PickList: a multiple-choice list, one item a row in a column 16 characters wide (the
// column width can be given). A marked item is shown between the markers ► and ◄ (at the
// column's first and last position). Items not highlighted and the empty part of the list use
// the colour set's pickNormal pair (0x30 in colour, 0x07 in monochrome by default). With more
// items than rows a vertical scroll bar stands in one more column right of the inside.
//
// Keys (the pick list command set): arrows, PgUp, PgDn, Home, End move the highlight; Space or
// + toggles the highlighted item's mark; Ins marks it; Del or - unmarks it; F7 or Ctrl+K B
// remembers the highlighted item as a block's start and F8 or Ctrl+K K marks every item from
// that start to the highlighted one (nothing when the highlighted one lies before the start);
// Ctrl+Enter unmarks every item when any is marked, else marks them all. A left click
// highlights the item under the mouse; clicks on the scroll bar move by a line or a page.
//
// Run alone, Process ends with Select on Enter, Quit on Esc or the right button, Help on F1,
// Error when input runs out. In a dialog (Dialog::AddWindowField) the dialog's keys come first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/window.h"

class StringList;

class PickList : public Window {
 public:
  // Entry i (1..count) shows itemText(i).
  using ItemTextProc = std::function<std::string(int index)>;

  // The list, or why not: the inside (and the scroll bar column, when needed) does not lie on
  // the screen, or memory runs out.
  static Created<PickList> Create(Rect inside, const ColorSet& colors, int itemCount,
                                  ItemTextProc itemText, int columnWidth = 16);
  // Over a string list (which must outlive the pick list).
  static Created<PickList> Create(Rect inside, const ColorSet& colors, const StringList& items,
                                  int columnWidth = 16);
  ~PickList() override;

  int ItemCount() const { return count_; }
  int Current() const { return current_; }  // 1..count, 0 when the list is empty
  void SetCurrent(int index);

  bool IsMarked(int index) const;
  void SetMarked(int index, bool marked);
  // The marked items, ascending.
  std::vector<int> MarkedItems() const;
  int MarkedCount() const;

  // Run alone: the highlight keeps its place from one run to the next, and so does the first
  // key of a two-key sequence.
  bool BeginRun() override;
  Reply HandleEvent(const Event& event, CommandCode command) override;
  Reply HandleFieldEvent(const Event& event) override;
  void SetFieldFocus(bool focused) override;

 protected:
  PickList(Rect inside, const ColorSet& colors, int count, ItemTextProc text, int columnWidth);
  void Paint() override;
  const CommandSet& StandardCommands() const override;

 private:
  // Applies a command; true when it was one of the list's own.
  bool Apply(CommandCode cmd);
  bool Click(const Event& e);
  void Show(int index);

  int count_;
  ItemTextProc text_;
  int columnWidth_;
  std::vector<bool> marked_;
  int current_ = 0;
  int top_ = 1;
  int blockStart_ = 0;
  bool focused_ = true;
};
