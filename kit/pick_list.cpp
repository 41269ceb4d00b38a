/*
 * Shows a scrolling list of items that can each be marked, fetching the item texts through a
 * callback at every paint instead of storing them. Events arrive on two paths: HandleEvent gets a
 * command that is already translated, while HandleFieldEvent translates the key itself. Both paths
 * hand commands to Apply and mouse positions to Click, which move the highlight through Show. Item
 * numbers run from 1 with 0 for no current item, while the marks are stored from 0, hence the
 * index - 1 throughout.
 */
#include "kit/pick_list.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "kit/kit.h"
#include "kit/string_list.h"

Created<PickList> PickList::Create(Rect inside, const ColorSet& colors, int itemCount,
                                   ItemTextProc itemText, int columnWidth) {
  const int count = std::max(itemCount, 0);
  const bool needsBar = count > inside.Height();
  // The area only serves the on-screen check: it includes the scroll bar's column, while the list
  // itself is built with the unwidened inside.
  Rect area = inside;
  if (needsBar) area.bottomRight.col += 1;
  return CreateOnScreen<PickList>(area, [&] {
    auto list = std::unique_ptr<PickList>(
        new PickList(inside, colors, count, std::move(itemText), columnWidth));
    if (needsBar) list->AddVerticalScrollBar();
    return list;
  });
}

Created<PickList> PickList::Create(Rect inside, const ColorSet& colors, const StringList& items,
                                   int columnWidth) {
  const StringList* list = &items;
  // The count is read once here, but the texts are read through the pointer at each paint, so the
  // pick list's length does not follow later changes to the string list.
  return Create(
      inside, colors, items.Count(), [list](int i) { return list->At(i); }, columnWidth);
}

PickList::PickList(Rect inside, const ColorSet& colors, int count, ItemTextProc text,
                   int columnWidth)
    : Window(inside, colors, kKitComponentPickList),
      count_(count),
      text_(std::move(text)),
      columnWidth_(std::clamp(columnWidth, 3, inside.Width())),
      marked_(static_cast<std::size_t>(count), false),
      current_(count > 0 ? 1 : 0) {}

PickList::~PickList() = default;

const CommandSet& PickList::StandardCommands() const {
  return TheKit().StandardCommands(CommandSetKind::kPickList);
}

bool PickList::IsMarked(int index) const {
  return index >= 1 && index <= count_ && marked_[static_cast<std::size_t>(index - 1)];
}

void PickList::SetMarked(int index, bool marked) {
  if (index < 1 || index > count_) return;
  marked_[static_cast<std::size_t>(index - 1)] = marked;
  Refresh();
}

std::vector<int> PickList::MarkedItems() const {
  std::vector<int> out;
  for (int i = 1; i <= count_; ++i)
    if (marked_[static_cast<std::size_t>(i - 1)]) out.push_back(i);
  return out;
}

int PickList::MarkedCount() const {
  return static_cast<int>(std::count(marked_.begin(), marked_.end(), true));
}

// Moves the highlight to the nearest valid item and scrolls no further than needed to show it; it
// does not repaint, so callers refresh afterwards. With 5 rows, 20 items and top_ 1, index 8 gives
// top_ 8 - 5 + 1 = 4; the last clamp keeps top_ within 1..16, so no blank rows follow the last
// item.
void PickList::Show(int index) {
  if (count_ == 0) return;
  current_ = std::clamp(index, 1, count_);
  const int rows = Height();
  if (current_ < top_) top_ = current_;
  if (current_ >= top_ + rows) top_ = current_ - rows + 1;
  top_ = std::clamp(top_, 1, std::max(1, count_ - rows + 1));
}

void PickList::SetCurrent(int index) {
  Show(index);
  Refresh();
}

void PickList::Paint() {
  assert(marked_.size() == static_cast<std::size_t>(count_));
  assert(count_ == 0 ? current_ == 0 : current_ >= 1 && current_ <= count_);
  assert(top_ >= 1 && (count_ == 0 || top_ <= current_));
  const std::uint8_t normal = Attr(Colors().pickNormal);
  const std::uint8_t lit = Attr(Colors().pickHighlight);
  const int textWidth = columnWidth_ - 2;
  for (int r = 1; r <= Height(); ++r) {
    FillInside(r, 1, Width(), ' ', normal);
    const int index = top_ + r - 1;
    if (index > count_) continue;
    const std::uint8_t attr = index == current_ ? lit : normal;
    std::string cell(static_cast<std::size_t>(columnWidth_), ' ');
    const std::string text = text_ ? text_(index) : std::string();
    // The text starts at the second cell and is cut to the column width less 2, so the first and
    // last cells stay free for the markers: a width of 16 leaves 14 characters.
    cell.replace(1, std::min<std::size_t>(text.size(), static_cast<std::size_t>(textWidth)),
                 text.substr(0, static_cast<std::size_t>(textWidth)));
    WriteText(r, 1, cell, attr);
    if (marked_[static_cast<std::size_t>(index - 1)]) {
      WriteText(r, 1, "\x10", attr, CellKind::kDrawing);             // ►
      WriteText(r, columnWidth_, "\x11", attr, CellKind::kDrawing);  // ◄
    }
  }
  if (HasScrollBar()) SetScrollBarValue(current_, count_);
}

bool PickList::Apply(CommandCode cmd) {
  const int rows = Height();
  switch (cmd) {
    case kCmdUp:
      Show(current_ - 1);
      break;
    case kCmdDown:
      Show(current_ + 1);
      break;
    case kCmdPageUp:
      // Scrolling the page before moving the highlight keeps it on the same row. With 10 rows,
      // top_ 21 and item 25 current, top_ becomes 11 and item 15 is again on the fifth row; Show
      // alone would put it on the first.
      top_ = std::max(1, top_ - rows);
      Show(current_ - rows);
      break;
    case kCmdPageDown:
      top_ = std::min(std::max(1, count_ - rows + 1), top_ + rows);
      Show(current_ + rows);
      break;
    case kCmdHome:
      Show(1);
      break;
    case kCmdEnd:
      Show(count_);
      break;
    case kCmdToggleMark:
      if (current_ > 0) marked_[static_cast<std::size_t>(current_ - 1)].flip();
      break;
    case kCmdMark:
      if (current_ > 0) marked_[static_cast<std::size_t>(current_ - 1)] = true;
      break;
    case kCmdUnmark:
      if (current_ > 0) marked_[static_cast<std::size_t>(current_ - 1)] = false;
      break;
    case kCmdBlockBegin:
      blockStart_ = current_;
      break;
    case kCmdBlockEnd:
      // A start of 0 means none was set. The start survives the marking, so a later block end
      // further down extends the same block.
      if (blockStart_ > 0 && current_ >= blockStart_)
        for (int i = blockStart_; i <= current_; ++i)
          marked_[static_cast<std::size_t>(i - 1)] = true;
      break;
    case kCmdToggleAll: {
      const bool any = MarkedCount() > 0;
      std::fill(marked_.begin(), marked_.end(), !any);
      break;
    }
    default:
      return false;
  }
  Refresh();
  return true;
}

bool PickList::Click(const Event& e) {
  if (count_ == 0) return true;
  if (InsideContains(e.row, e.col)) {
    const int index = top_ + (e.row - Y1());
    if (index <= count_) Show(index);
    Refresh();
    return true;
  }
  if (HasScrollBar() && e.col == X2() + 1 && e.row >= Y1() && e.row <= Y2()) {
    // The button held on an arrow goes on scrolling: the mouse reports it again and again.
    if (e.row == Y1())
      Apply(kCmdUp);
    else if (e.row == Y2())
      Apply(kCmdDown);
    else if (e.type == EventType::kMouseLeftPress) {
      // The slider's row is scaled from the current item onto the rows between the arrows. With
      // height 10, 50 items and item 25 current, 24 * 7 / 49 gives 3, so the slider is at Y1() +
      // 4; a press above it pages up, below it pages down, and on it does nothing.
      const int track = Height() - 2;
      const int slider =
          Y1() + 1 + (count_ > 1 && track > 0 ? (current_ - 1) * (track - 1) / (count_ - 1) : 0);
      Apply(e.row < slider ? kCmdPageUp : e.row > slider ? kCmdPageDown : kCmdNone);
    }
    return true;
  }
  return false;
}

Reply PickList::HandleFieldEvent(const Event& event) {
  if (event.type == EventType::kKey) {
    // The marking keys are always the list's own, whatever set the dialog runs with.
    const CommandCode cmd = StandardCommands().Translate(event, PendingPrefix());
    // The first key of a sequence counts as used, although nothing in the list changes yet.
    if (cmd == kCmdPending) return Reply::Used();
    return Apply(cmd) ? Reply::Used() : Reply::Unused();
  }
  if (event.type == EventType::kMouseLeftPress || event.type == EventType::kMouseLeftDrag)
    return Click(event) ? Reply::Used() : Reply::Unused();
  return Reply::Unused();
}

void PickList::SetFieldFocus(bool focused) {
  focused_ = focused;
  // Dropped on gaining and on losing focus, so a half-typed sequence cannot combine with a key
  // pressed after the focus has moved.
  PendingPrefix() = kKeyNone;
}

bool PickList::BeginRun() {
  DrawOrRefresh();
  return true;
}

Reply PickList::HandleEvent(const Event& event, CommandCode command) {
  switch (command) {
    case kCmdNone:
      return Reply::Used();
    case kCmdEnter:
    case kCmdSelect:
      return Reply::End(kCmdSelect);
    case kCmdQuit:
    case kCmdHelp:
      // Left unused so that the modal loop ends the run with the command itself.
      return Reply::Unused();
    case kCmdMouseLeft:
      if (InDragRegion(event.row, event.col)) return Reply::Unused();  // the loop drags
      Click(event);
      return Reply::Used();
    default:
      return Apply(command) ? Reply::Used() : Reply::Unused();
  }
}
