/*
 * Runs a one-row bar of items, some of which own a pull-down window with items of its own. It is
 * built in order: a bar item, then optionally its submenu opened, filled and closed, and at the
 * end EndItems. During a run, keys and mouse presses move the lit item, open or close the
 * pull-down, or choose an item, which ends the run with a select command. The current item is
 * worked out from a few indexes, where -1 stands for none, and changes of it are reported through
 * one routine that drops repeats.
 */
#include "kit/menu_bar.h"

#include <cassert>
#include <new>

#include "kit/kit.h"

Created<MenuBar> MenuBar::Create(Rect inside, const ColorSet& colors) {
  return CreateOnScreen<MenuBar>(
      inside, [&] { return std::unique_ptr<MenuBar>(new MenuBar(inside, colors)); });
}

MenuBar::MenuBar(Rect inside, const ColorSet& colors) : Window(inside, colors, kKitComponentMenu) {}

MenuBar::~MenuBar() {
  // An open pull-down is erased here, before the base class destructor deals with the bar itself.
  if (openSub_ >= 0) bar_[static_cast<std::size_t>(openSub_)].pull->Erase();
}

const CommandSet& MenuBar::StandardCommands() const {
  return TheKit().StandardCommands(CommandSetKind::kMenu);
}

// While a submenu is being built, position is a row in the pull-down of the newest bar item;
// otherwise it is a column on the bar. An item that does not fit is reported and not added.
void MenuBar::AddItem(std::string_view label, int position, int hotkeyPos, MenuItemId id,
                      std::string_view help) {
  const int len = static_cast<int>(label.size());
  try {
    if (building_) {
      BarEntry& owner = bar_.back();
      if (position < 1 || position > owner.pull->Height() || len > owner.pull->Width()) {
        Fail(kKitBadItem);
        return;
      }
      owner.subItems.push_back(
          MenuItem{std::string(label), position, hotkeyPos, id, std::string(help)});
      return;
    }
    // The label's last column is position + len - 1: a label of 3 at position 18 ends at 20 and
    // just fits a width of 20.
    if (position < 1 || position + len - 1 > Width() || len == 0) {
      Fail(kKitBadItem);
      return;
    }
    bar_.push_back(BarEntry{
        MenuItem{std::string(label), position, hotkeyPos, id, std::string(help)}, nullptr, {}});
  } catch (const std::bad_alloc&) {
    Fail(kKitNoMemory);
  }
}

void MenuBar::OpenSubMenu(Rect inside, const FrameChars& frame) {
  // A submenu belongs to the newest bar item, so there must be one, it must not have a pull-down
  // yet, and no other submenu may still be under construction.
  if (bar_.empty() || building_ || bar_.back().pull != nullptr) {
    Fail(kKitNoSubMenu);
    return;
  }
  Created<Window> pull = Window::Create(inside, Colors());
  if (!pull) {
    Fail(pull.Status());
    return;
  }
  pull->SetFrame(frame);
  if (pull->ErrorStatus() != 0) {
    Fail(pull->ErrorStatus());
    return;
  }
  bar_.back().pull = pull.Take();
  // Set only once the window is in place, because AddItem follows pull without a check while this
  // is true.
  building_ = true;
}

void MenuBar::CloseSubMenu() {
  if (!building_) {
    Fail(kKitNoSubMenu);
    return;
  }
  building_ = false;
}

void MenuBar::EndItems() {
  // A submenu left open is reported but also closed, and the menu is still made ready for use.
  if (building_) {
    Fail(kKitNoSubMenu);
    building_ = false;
  }
  if (bar_.empty()) {
    Fail(kKitBadItem);
    return;
  }
  current_ = 0;
}

// An item lit in an open pull-down comes first, then the sub-item chosen when the last run ended,
// then the bar item. The pointer leads into the menu's own vectors, so adding items can make it
// invalid.
const MenuItem* MenuBar::CurrentItem() const {
  if (current_ < 0 || current_ >= static_cast<int>(bar_.size())) return nullptr;
  const BarEntry& b = bar_[static_cast<std::size_t>(current_)];
  if (openSub_ >= 0 && subCurrent_ >= 0)
    return &bar_[static_cast<std::size_t>(openSub_)]
                .subItems[static_cast<std::size_t>(subCurrent_)];
  // returnedSub_ counts within the submenu of current_; ChooseSub sets the two together.
  if (returnedSub_ >= 0) return &b.subItems[static_cast<std::size_t>(returnedSub_)];
  return &b.item;
}

MenuItemId MenuBar::CurrentItemId() const {
  const MenuItem* item = CurrentItem();
  return item != nullptr ? item->id : -1;
}

void MenuBar::NotifyChange() {
  const MenuItem* cur = CurrentItem();
  // everNotified_ tells "nothing reported yet" apart from a reported null item.
  if (everNotified_ && cur == notified_) return;
  everNotified_ = true;
  // Recorded before the callback runs, so a callback that causes another notification does not get
  // the same item twice.
  notified_ = cur;
  if (itemChange_) itemChange_(cur, *this);
}

void MenuBar::Paint() {
  const ColorSet& c = Colors();
  for (int r = 1; r <= Height(); ++r) FillInside(r, 1, Width(), ' ', Attr(c.menu));
  for (int i = 0; i < static_cast<int>(bar_.size()); ++i) {
    const MenuItem& item = bar_[static_cast<std::size_t>(i)].item;
    const bool lit = i == current_;
    WriteText(1, item.position, item.label, Attr(lit ? c.menuHighlight : c.menu));
    // The hot key character is drawn again over the label in its own colour: position 5 with
    // hotkeyPos 2 recolours column 6. A hotkeyPos outside the label marks nothing.
    if (item.hotkeyPos >= 1 && item.hotkeyPos <= static_cast<int>(item.label.size()))
      WriteText(
          1, item.position + item.hotkeyPos - 1,
          std::string_view(item.label).substr(static_cast<std::size_t>(item.hotkeyPos - 1), 1),
          Attr(lit ? c.menuHighlightChar : c.menuSelectChar));
  }
}

int MenuBar::PullLabelColumn(const MenuItem& item) const {
  const Window& pull = *bar_[static_cast<std::size_t>(openSub_)].pull;
  // The label is indented by one when a blank fits on both sides: in a width of 10, a label of 8
  // starts at column 2 and one of 9 at column 1.
  return static_cast<int>(item.label.size()) + 2 <= pull.Width() ? 2 : 1;
}

void MenuBar::PaintPull() {
  if (openSub_ < 0) return;
  assert(openSub_ < static_cast<int>(bar_.size()));
  BarEntry& b = bar_[static_cast<std::size_t>(openSub_)];
  assert(b.pull != nullptr);  // only an item with a pull-down opens one
  assert(subCurrent_ < static_cast<int>(b.subItems.size()));
  Window& pull = *b.pull;
  const ColorSet& c = Colors();
  // All rows are cleared first, which also removes the highlight from the item lit before.
  for (int r = 1; r <= pull.Height(); ++r) pull.FillInside(r, 1, pull.Width(), ' ', Attr(c.menu));
  for (int i = 0; i < static_cast<int>(b.subItems.size()); ++i) {
    const MenuItem& item = b.subItems[static_cast<std::size_t>(i)];
    const bool lit = i == subCurrent_;
    const int col = PullLabelColumn(item);
    if (lit) pull.FillInside(item.position, 1, pull.Width(), ' ', Attr(c.menuHighlight));
    pull.WriteText(item.position, col, item.label, Attr(lit ? c.menuHighlight : c.menu));
    if (item.hotkeyPos >= 1 && item.hotkeyPos <= static_cast<int>(item.label.size()))
      pull.WriteText(
          item.position, col + item.hotkeyPos - 1,
          std::string_view(item.label).substr(static_cast<std::size_t>(item.hotkeyPos - 1), 1),
          Attr(lit ? c.menuHighlightChar : c.menuSelectChar));
  }
}

void MenuBar::Draw() {
  Window::Draw();
  // The pull-down is drawn after the bar so that it ends up on top.
  if (openSub_ >= 0) {
    PaintPull();
    bar_[static_cast<std::size_t>(openSub_)].pull->Draw();
  }
}

void MenuBar::OpenPull(int index) {
  BarEntry& b = bar_[static_cast<std::size_t>(index)];
  if (b.pull == nullptr) return;
  // Set before painting, since PaintPull and PullLabelColumn find the window through it.
  openSub_ = index;
  subCurrent_ = b.subItems.empty() ? -1 : 0;
  PaintPull();
  b.pull->Draw();
  NotifyChange();
}

void MenuBar::ClosePull() {
  if (openSub_ < 0) return;
  bar_[static_cast<std::size_t>(openSub_)].pull->Erase();
  openSub_ = -1;
  subCurrent_ = -1;
  // With the indexes cleared, the current item is a bar item again, and that is what gets
  // reported.
  NotifyChange();
}

void MenuBar::MoveBar(int index) {
  const int n = static_cast<int>(bar_.size());
  if (n == 0) return;
  // Wraps at both ends; the second % is needed because -1 % n is -1 in C++. With 5 items, -1 gives
  // 4 and 5 gives 0.
  current_ = ((index % n) + n) % n;
  Refresh();
  NotifyChange();
}

// Needs an open pull-down, because openSub_ is used as an index unchecked; HandleKey tests for
// that before calling.
void MenuBar::MoveSub(int index) {
  const int n = static_cast<int>(bar_[static_cast<std::size_t>(openSub_)].subItems.size());
  if (n == 0) return;
  subCurrent_ = ((index % n) + n) % n;
  PaintPull();
  NotifyChange();
}

// Returns true when the bar item itself was chosen and the run should end, false when it has a
// pull-down, which is then open.
bool MenuBar::ChooseBar(int index) {
  if (index != current_) {
    current_ = index;
    Refresh();
  }
  if (bar_[static_cast<std::size_t>(index)].pull != nullptr) {
    if (openSub_ != index) {
      // The other pull-down must be closed first: OpenPull overwrites openSub_, and the old window
      // would stay on the screen.
      ClosePull();
      OpenPull(index);
    }
    return false;
  }
  ClosePull();
  NotifyChange();
  return true;
}

// Clears the state itself instead of calling ClosePull, which would report the bar item in
// between. The choice is kept in returnedSub_, so CurrentItem still gives it after the run has
// ended.
void MenuBar::ChooseSub(int index) {
  const int bar = openSub_;
  bar_[static_cast<std::size_t>(bar)].pull->Erase();
  openSub_ = -1;
  subCurrent_ = -1;
  current_ = bar;
  returnedSub_ = index;
  Refresh();
  NotifyChange();
}

// Returns true when the key chose an item that ends the run; a key that merely opens a pull-down
// gives false, as does one that matches nothing. ASCII case is ignored and the first match wins.
bool MenuBar::Hotkey(unsigned char c) {
  const unsigned char key = UpperAscii(c);
  auto hot = [key](const MenuItem& item) {
    return item.hotkeyPos >= 1 && item.hotkeyPos <= static_cast<int>(item.label.size()) &&
           UpperAscii(static_cast<unsigned char>(
               item.label[static_cast<std::size_t>(item.hotkeyPos - 1)])) == key;
  };
  // With a pull-down open only its own items are searched, not the bar.
  if (openSub_ >= 0) {
    const auto& items = bar_[static_cast<std::size_t>(openSub_)].subItems;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (!hot(items[static_cast<std::size_t>(i)])) continue;
      ChooseSub(i);
      return true;
    }
    return false;
  }
  for (int i = 0; i < static_cast<int>(bar_.size()); ++i) {
    if (!hot(bar_[static_cast<std::size_t>(i)].item)) continue;
    return ChooseBar(i);
  }
  return false;
}

int MenuBar::HitBar(int row, int col) const {
  if (row != Y1()) return -1;
  for (int i = 0; i < static_cast<int>(bar_.size()); ++i) {
    const MenuItem& item = bar_[static_cast<std::size_t>(i)].item;
    // Only the label's cells count: with X1() 1, position 5 and a label of 4, columns 5 to 8 hit
    // the item.
    const int c1 = X1() + item.position - 1;
    if (col >= c1 && col < c1 + static_cast<int>(item.label.size())) return i;
  }
  return -1;
}

int MenuBar::HitPull(int row, int col) const {
  if (openSub_ < 0) return -1;
  const BarEntry& b = bar_[static_cast<std::size_t>(openSub_)];
  // Unlike on the bar, the whole row of an item counts, blanks beside the label included.
  if (!b.pull->InsideContains(row, col)) return -1;
  for (int i = 0; i < static_cast<int>(b.subItems.size()); ++i)
    if (b.pull->Y1() + b.subItems[static_cast<std::size_t>(i)].position - 1 == row) return i;
  return -1;
}

bool MenuBar::BeginRun() {
  if (bar_.empty()) return false;
  PendingPrefix() = kKeyNone;
  // Forgets the choice of the previous run, so that the bar item is current again and NotifyChange
  // below can report it.
  if (returnedSub_ >= 0) returnedSub_ = -1;
  if (current_ < 0) current_ = 0;
  DrawOrRefresh();
  NotifyChange();
  return true;
}

Reply MenuBar::HandleEvent(const Event& event, CommandCode command) {
  return event.type == EventType::kKey ? HandleKey(event, command) : HandleMouse(event, command);
}

Reply MenuBar::HandleKey(const Event& event, CommandCode command) {
  const bool pullOpen = openSub_ >= 0;
  switch (command) {
    case kCmdLeft:
    case kCmdRight: {
      // Moving sideways closes the pull-down and lights the neighbour of its owner without opening
      // that one's pull-down.
      const int from = pullOpen ? openSub_ : current_;
      ClosePull();
      MoveBar(from + (command == kCmdLeft ? -1 : 1));
      return Reply::Used();
    }
    case kCmdUp:
      if (pullOpen) MoveSub(subCurrent_ - 1);
      return Reply::Used();
    case kCmdDown:
      if (pullOpen)
        MoveSub(subCurrent_ + 1);
      else if (bar_[static_cast<std::size_t>(current_)].pull != nullptr)
        OpenPull(current_);
      return Reply::Used();
    case kCmdHome:
      if (pullOpen)
        MoveSub(0);
      else
        MoveBar(0);
      return Reply::Used();
    case kCmdEnd:
      if (pullOpen)
        MoveSub(-1);
      else
        MoveBar(-1);
      return Reply::Used();
    case kCmdEnter:
      if (pullOpen) {
        // An empty pull-down has no lit item, so Enter is used up without a choice.
        if (subCurrent_ >= 0) {
          ChooseSub(subCurrent_);
          return Reply::End(kCmdSelect);
        }
      } else if (ChooseBar(current_)) {
        return Reply::End(kCmdSelect);
      }
      return Reply::Used();
    case kCmdQuit:
      // Esc with the pull-down open only closes it.
      if (!pullOpen) return Reply::Unused();
      ClosePull();
      return Reply::Used();
    case kCmdHelp:
      return Reply::Unused();
    case kCmdSelect:
      return Reply::End(kCmdSelect);
    default: {
      // Stays 0 for keys that are not characters, which keeps them from being looked up as hot
      // keys.
      unsigned char c = 0;
      if (IsAltKey(event.key)) {
        // The terminal reads Esc quickly followed by a character as Alt and the character.
        // In the menu that is what was typed: Esc, which closes an open pull-down (and at
        // the bar only ends a run that is at once begun again), then the letter.
        if (pullOpen) ClosePull();
        c = AltKeyChar(event.key);
      } else if (IsCharKey(event.key)) {
        c = static_cast<unsigned char>(event.key);
      }
      if (c != 0 && Hotkey(c)) return Reply::End(kCmdSelect);
      // Program commands are handed back to the loop; other keys are used up even if they did
      // nothing.
      return command >= kFirstProgramCommand ? Reply::Unused() : Reply::Used();
    }
  }
}

Reply MenuBar::HandleMouse(const Event& event, CommandCode command) {
  if (command == kCmdNone) return Reply::Used();
  if (command == kCmdHelp) return Reply::End(kCmdHelp);  // both buttons
  const bool pullOpen = openSub_ >= 0;
  if (event.type == EventType::kMouseRightPress) {
    if (!pullOpen) return Reply::End(kCmdQuit);
    ClosePull();
    return Reply::Used();
  }
  // A menu has no drag region: every other mouse event is its own.
  if (event.type != EventType::kMouseLeftPress) return Reply::Used();
  // The pull-down is tested before the bar, so where both could claim a cell its item wins.
  const int sub = HitPull(event.row, event.col);
  if (sub >= 0) {
    ChooseSub(sub);
    return Reply::End(kCmdSelect);
  }
  const int bar = HitBar(event.row, event.col);
  if (bar >= 0) {
    // A press on the label of the open pull-down closes it again.
    if (pullOpen && bar == openSub_) {
      ClosePull();
      return Reply::Used();
    }
    return ChooseBar(bar) ? Reply::End(kCmdSelect) : Reply::Used();
  }
  // A press that belongs to the pull-down but hits no item leaves it open.
  if (pullOpen && !bar_[static_cast<std::size_t>(openSub_)].pull->Contains(event.row, event.col))
    ClosePull();
  return Reply::Used();
}
