/*
 * Edits a private copy of the bound text and writes it back whenever a key changes it. A key goes
 * first to the entry command set and, if no command claims it, passes the filter and the length
 * limit before it enters the text. The cursor is an index from 0 into the text; painting scrolls
 * the view just far enough to show it, and cursor placement and mouse hits then work from that
 * same scroll offset.
 */
#include "kit/entry_field.h"

#include <algorithm>

#include "kit/dialog.h"
#include "kit/kit.h"

// Control codes below 0x20 are refused before the filter is consulted, so even a filter that takes
// anything keeps them out of the text.
bool CharFilter::Accepts(unsigned char c) const {
  if (c < 0x20) return false;
  return any_ || allowed_.find(static_cast<char>(c)) != std::string::npos;
}

// The limits are forced into range because later arithmetic counts on them: a width below 1 would
// give the clamp in Cursor a negative upper bound, and a length below 1 would make VisualPos
// negative.
EntryField::EntryField(const EntryFieldOptions& field, TextBinding binding)
    : prompt_(HotkeyLabel::Parse(field.prompt)),
      promptRow_(field.promptAt.row),
      promptCol_(field.promptAt.col),
      row_(field.at.row),
      col_(field.at.col),
      width_(std::max(field.width, 1)),
      maxLength_(std::clamp(field.maxLength, 1, 255)),
      filter_(field.filter),
      binding_(std::move(binding)) {
  Load();
}

void EntryField::Load() {
  text_ = binding_.get ? binding_.get() : std::string();
  // The cut affects this copy alone; the bound variable keeps its longer text until the next
  // Store.
  if (static_cast<int>(text_.size()) > maxLength_)
    text_.resize(static_cast<std::size_t>(maxLength_));
  pos_ = std::min(pos_, static_cast<int>(text_.size()));
}

void EntryField::Store() {
  if (binding_.set) binding_.set(text_);
}

void EntryField::FocusChanged(bool focused) {
  if (!focused) return;
  pos_ = static_cast<int>(text_.size());
  // Paint scrolls from here: with 30 characters, maxLength_ 40 and width_ 10, the cursor at 30
  // moves offset_ to 21.
  offset_ = 0;
  replaceOnType_ = !text_.empty();
}

// The cell the cursor shows on: a full field keeps it on its last character.
int EntryField::VisualPos() const {
  return pos_ >= maxLength_ ? maxLength_ - 1 : pos_;
}

void EntryField::Paint(Dialog& dialog, bool focused) {
  const DialogColorSet& dc = dialog.DialogColorsInUse();
  const std::uint8_t pa = Attr(dc.prompt);
  PaintLabel(dialog, promptRow_, promptCol_, prompt_, pa,
             static_cast<std::uint8_t>((pa & 0xF0) | (Attr(dc.promptSelectChar) & 0x0F)));
  const int v = VisualPos();
  if (v < offset_) offset_ = v;
  if (v >= offset_ + width_) offset_ = v - width_ + 1;
  const std::uint8_t attr = Attr(focused ? dc.fieldFocused : dc.field);
  dialog.FillInside(row_, col_, width_, ' ', attr);
  if (offset_ < static_cast<int>(text_.size()))
    dialog.WriteText(row_, col_,
                     std::string_view(text_).substr(static_cast<std::size_t>(offset_),
                                                    static_cast<std::size_t>(width_)),
                     attr);
}

bool EntryField::Cursor(const Dialog& dialog, int& row, int& col) const {
  row = dialog.Y1() + row_ - 1;
  col = dialog.X1() + col_ - 1 + std::clamp(VisualPos() - offset_, 0, width_ - 1);
  return true;
}

Reply EntryField::HandleKey(KeyCode key, CommandCode dialogCommand) {
  (void)dialogCommand;
  const int len = static_cast<int>(text_.size());
  switch (TheKit().StandardCommands(CommandSetKind::kEntry).KeyCommand(key)) {
    case kCmdLeft:
      pos_ = std::max(pos_ - 1, 0);
      replaceOnType_ = false;
      return Reply::Used();
    case kCmdRight:
      pos_ = std::min(pos_ + 1, len);
      replaceOnType_ = false;
      return Reply::Used();
    case kCmdHome:
      pos_ = 0;
      replaceOnType_ = false;
      return Reply::Used();
    case kCmdEnd:
      pos_ = len;
      replaceOnType_ = false;
      return Reply::Used();
    case kCmdBackspace:
      replaceOnType_ = false;
      if (pos_ > 0) {
        text_.erase(static_cast<std::size_t>(pos_ - 1), 1);
        --pos_;
        Store();
      }
      return Reply::Used();
    case kCmdDeleteChar:
      replaceOnType_ = false;
      if (pos_ < len) {
        text_.erase(static_cast<std::size_t>(pos_), 1);
        Store();
      }
      return Reply::Used();
    case kCmdInsertMode:
      // The pending replacement is left armed, so a character typed right after this still
      // replaces the whole text.
      insert_ = !insert_;
      return Reply::Used();
    case kCmdDeleteLine:
      text_.clear();
      pos_ = 0;
      replaceOnType_ = false;
      Store();
      return Reply::Used();
    default:
      break;
  }
  if (key == kKeyNoSuchChar) {  // a character no byte of the code page holds: not taken
    TheKit().Beep();
    return Reply::Used();
  }
  if (!IsCharKey(key)) return Reply::Unused();
  const auto c = static_cast<unsigned char>(key);
  // Checked before the replacement below, so a refused character does not wipe the old text.
  if (!filter_.Accepts(c)) {
    TheKit().Beep();
    return Reply::Used();
  }
  if (replaceOnType_) {
    text_.clear();
    pos_ = 0;
    replaceOnType_ = false;
  }
  const int size = static_cast<int>(text_.size());
  // Overwriting does not lengthen the text, so it works in a full field: with maxLength_ 3, X
  // typed at index 1 of "abc" gives "aXc", while insert mode beeps. At the end of the text both
  // modes insert.
  if (!insert_ && pos_ < size) {
    text_[static_cast<std::size_t>(pos_)] = static_cast<char>(c);
  } else if (size < maxLength_) {
    text_.insert(text_.begin() + pos_, static_cast<char>(c));
  } else {
    TheKit().Beep();
    return Reply::Used();
  }
  ++pos_;
  Store();
  return Reply::Used();
}

Reply EntryField::HandleMouse(const Dialog& dialog, const Event& event) {
  if (event.type != EventType::kMouseLeftPress) return Reply::Unused();
  if (HitRect(dialog, event.row, event.col, row_, col_, row_, col_ + width_ - 1)) {
    // Turns the screen column into a text index: with offset_ 5 and the field starting at screen
    // column 10, a press on column 12 gives 7. A press past the text goes to its end.
    const int at = offset_ + (event.col - (dialog.X1() + col_ - 1));
    pos_ = std::clamp(at, 0, static_cast<int>(text_.size()));
    replaceOnType_ = false;
  }
  return Reply::Used();
}

bool EntryField::Hit(const Dialog& dialog, int row, int col) const {
  if (HitRect(dialog, row, col, row_, col_, row_, col_ + width_ - 1)) return true;
  const int len = static_cast<int>(prompt_.text.size());
  return len > 0 &&
         HitRect(dialog, row, col, promptRow_, promptCol_, promptRow_, promptCol_ + len - 1);
}

Reply EntryField::HandleHotkey(unsigned char key) {
  // Key 0 means no match here, whatever the prompt reports as its hot key.
  if (key == 0 || key != prompt_.Hotkey()) return Reply::Unused();
  return Reply::Used();
}
