/*
 * Loads a text file into memory, shows it in a window and, unless read-only, lets it be edited
 * line by line. The text is held twice: as one string, whose size is tested against the buffer
 * limit, and as a list of lines, which is what gets drawn and edited. Loading splits the string
 * into lines, and a change to the lines joins them back. During a run, events that are not handed
 * back move the cursor or edit, then the cursor is clamped, the view scrolled to it and the window
 * redrawn.
 */
#include "kit/memo_viewer.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <new>

#include "base/file_descriptor.h"
#include "base/file_status.h"
#include "kit/backend/file_to_show.h"
#include "kit/kit.h"

namespace {

// The DOS error code for a failed open or read.
std::uint16_t DosError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;  // path not found
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return 5;  // access denied
    case EBADF:
      return 6;  // invalid handle
    case ENOMEM:
      return 8;  // insufficient memory
    // Any error not listed, EIO for example, is reported as a read fault.
    default:
      return 30;  // read fault
  }
}

}  // namespace

Created<MemoViewer> MemoViewer::Create(Rect inside, const ColorSet& colors,
                                       std::size_t bufferSize) {
  return CreateOnScreen<MemoViewer>(inside, [&] {
    auto viewer = std::unique_ptr<MemoViewer>(new MemoViewer(inside, colors, bufferSize));
    // Reserving allocates now, so a buffer size that memory cannot hold fails while the viewer is
    // being made.
    viewer->text_.reserve(bufferSize);
    return viewer;
  });
}

MemoViewer::MemoViewer(Rect inside, const ColorSet& colors, std::size_t bufferSize)
    : Window(inside, colors, kKitComponentMemo), bufferSize_(bufferSize) {
  // The line list must hold at least one line, even for empty text: the cursor clamp and the
  // lookups by line_ rely on it.
  lines_.emplace_back();
}

MemoViewer::~MemoViewer() = default;

const CommandSet& MemoViewer::StandardCommands() const {
  return TheKit().StandardCommands(CommandSetKind::kViewer);
}

void MemoViewer::SetStatusLineProc(StatusLineProc proc) {
  statusProc_ = proc;
  Refresh();
}

void MemoViewer::NoStatusLine(MemoViewer& viewer) {
  (void)viewer;
}

void MemoViewer::DefaultStatusLine(MemoViewer& viewer) {
  char line[96];
  std::snprintf(line, sizeof line, " Line %d  Column %d  %s%s", viewer.CursorLine(),
                viewer.CursorColumn(), viewer.InsertMode() ? "Insert" : "Overwrite",
                viewer.ReadOnly() ? "  Read only" : "");
  const std::uint8_t attr = Attr(viewer.Colors().viewerStatus);
  viewer.FillInside(viewer.Height(), 1, viewer.Width(), ' ', attr);
  viewer.WriteText(viewer.Height(), 1, line, attr);
}

// The bottom row is given up only for a status procedure that is neither null nor NoStatusLine,
// and only when the window has more than one row. With height 10 that leaves 9 text rows; the
// result is at least 1.
int MemoViewer::TextRows() const {
  const bool status = statusProc_ != nullptr && statusProc_ != &MemoViewer::NoStatusLine;
  return std::max(1, Height() - (status && Height() > 1 ? 1 : 0));
}

std::uint16_t MemoViewer::Load(const std::string& fileName) {
  text_.clear();
  lines_.assign(1, std::string());
  line_ = column_ = top_ = left_ = 0;
  fileSize_ = 0;
  // Three bytes of the buffer are kept out of use: a size of 10 admits 7 bytes of text, and a size
  // below 3 admits none. Edit applies the same limit.
  const std::size_t limit = bufferSize_ >= 3 ? bufferSize_ - 3 : 0;
  // Each failure ends in the same state: one empty line, size 0, a beep and the code both recorded
  // and returned. The code is computed before the call, so nothing done here can disturb errno
  // first.
  auto fail = [this](std::uint16_t code) {
    text_.clear();
    lines_.assign(1, std::string());
    fileSize_ = 0;
    TheKit().Beep();
    Fail(code);
    Refresh();
    return code;
  };

  // Without waiting, so that a FIFO without a writer cannot hang the program.
  UniqueFd fd(OpenFileToShow(fileName));
  if (!fd.valid()) return fail(DosError(errno));
  FileStatus st;
  if (!StatusOfOpenFile(fd.get(), st)) return fail(DosError(errno));
  if (!st.Regular()) return fail(5);
  if (st.size > limit) return fail(kKitFileTooLarge);
  std::string data;
  try {
    // One byte more than the limit is asked for, so that a file that has outgrown it shows up as
    // got > limit instead of being cut silently.
    data.resize(limit + 1);
  } catch (const std::bad_alloc&) {
    return fail(kKitNoMemory);
  }
  std::size_t got = 0;
  if (!ReadAll(fd.get(), data.data(), data.size(), got)) return fail(DosError(errno));
  if (got > limit) return fail(kKitFileTooLarge);  // the file grew while it was read
  fd.reset();
  data.resize(got);
  text_ = std::move(data);
  fileSize_ = got;
  SplitLines();
  Refresh();
  return 0;
}

// Both CR LF and a lone LF end a line; a CR without LF stays in the line as a character.
// "a\r\nb\n" gives "a", "b" and an empty last line, and empty text gives one empty line.
void MemoViewer::SplitLines() {
  lines_.clear();
  std::string cur;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') {
      lines_.push_back(std::move(cur));
      cur.clear();
      ++i;
    } else if (c == '\n') {
      lines_.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  lines_.push_back(std::move(cur));
}

// Lines are always joined with CR LF, so the first edit of a text that used lone LFs changes its
// size: "a\nb" goes from 3 bytes to 4.
void MemoViewer::JoinLines() {
  text_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text_.append("\r\n");
    text_.append(lines_[i]);
  }
}

// Callers may leave line_ and column_ out of range and rely on this to correct them. The line is
// clamped first because the column's bound is that line's length. With 9 rows, line_ 12 and top_
// 0, top_ becomes 4, which puts the cursor on the last text row.
void MemoViewer::KeepCursorShown() {
  const int rows = TextRows();
  line_ = std::clamp(line_, 0, LineCount() - 1);
  column_ =
      std::clamp(column_, 0, static_cast<int>(lines_[static_cast<std::size_t>(line_)].size()));
  if (line_ < top_) top_ = line_;
  if (line_ >= top_ + rows) top_ = line_ - rows + 1;
  top_ = std::clamp(top_, 0, std::max(0, LineCount() - rows));
  if (column_ < left_) left_ = column_;
  if (column_ >= left_ + Width()) left_ = column_ - Width() + 1;
}

void MemoViewer::Paint() {
  const std::uint8_t attr = Attr(Colors().viewer);
  const int rows = TextRows();
  for (int r = 1; r <= Height(); ++r) FillInside(r, 1, Width(), ' ', attr);
  for (int r = 1; r <= rows; ++r) {
    const int index = top_ + r - 1;
    if (index >= LineCount()) break;
    const std::string& l = lines_[static_cast<std::size_t>(index)];
    if (left_ < static_cast<int>(l.size()))
      WriteText(r, 1, std::string_view(l).substr(static_cast<std::size_t>(left_)), attr);
  }
  // The status procedure runs after the text is drawn, so what it writes stays on top.
  if (statusProc_ != nullptr) statusProc_(*this);
}

void MemoViewer::Edit(CommandCode cmd, KeyCode key) {
  const std::size_t limit = bufferSize_ >= 3 ? bufferSize_ - 3 : 0;
  // This reference points into lines_, so inserting or erasing lines can invalidate it; each case
  // finishes with it before doing so. line_ and column_ must already be in range.
  std::string& l = lines_[static_cast<std::size_t>(line_)];
  const auto col = static_cast<std::size_t>(column_);
  switch (cmd) {
    case kCmdChar: {
      // Overwriting in the middle of a line keeps the size, so it is allowed even when the buffer
      // is full; at the line's end it appends and needs room.
      const bool grows = insert_ || col >= l.size();
      if (grows && text_.size() + 1 > limit) {
        TheKit().Beep();
        return;
      }
      if (grows)
        l.insert(l.begin() + column_, static_cast<char>(key));
      else
        l[col] = static_cast<char>(key);
      ++column_;
      break;
    }
    case kCmdNewLine: {
      // A line break costs two bytes, since it is joined as CR LF.
      if (text_.size() + 2 > limit) {
        TheKit().Beep();
        return;
      }
      std::string rest = l.substr(col);
      l.erase(col);
      lines_.insert(lines_.begin() + line_ + 1, std::move(rest));
      ++line_;
      column_ = 0;
      break;
    }
    case kCmdBackspace:
      if (column_ > 0) {
        l.erase(col - 1, 1);
        --column_;
      } else if (line_ > 0) {
        std::string& prev = lines_[static_cast<std::size_t>(line_ - 1)];
        // The old length of the previous line is taken before the append, so the cursor lands on
        // the seam: joining "ab" and "cd" puts it at column 2.
        column_ = static_cast<int>(prev.size());
        prev += l;
        lines_.erase(lines_.begin() + line_);
        --line_;
      }
      break;
    case kCmdDeleteChar:
      if (col < l.size()) {
        l.erase(col, 1);
      } else if (line_ + 1 < LineCount()) {
        l += lines_[static_cast<std::size_t>(line_ + 1)];
        lines_.erase(lines_.begin() + line_ + 1);
      }
      break;
    case kCmdDeleteLine:
      // Deleting the last line leaves line_ one past the end until Apply calls KeepCursorShown.
      if (LineCount() > 1)
        lines_.erase(lines_.begin() + line_);
      else
        l.clear();
      column_ = 0;
      break;
    case kCmdInsertMode:
      insert_ = !insert_;
      // The text is unchanged, so the join is skipped.
      return;
    default:
      return;
  }
  JoinLines();
}

void MemoViewer::Apply(CommandCode cmd, KeyCode key) {
  const int rows = TextRows();
  switch (cmd) {
    case kCmdUp:
      // Moves are made without bounds checks, as KeepCursorShown clamps them below. Left at column
      // 0 therefore stays there and does not go to the previous line.
      --line_;
      break;
    case kCmdDown:
      ++line_;
      break;
    case kCmdLeft:
      --column_;
      break;
    case kCmdRight:
      ++column_;
      break;
    case kCmdHome:
      column_ = 0;
      break;
    case kCmdEnd:
      column_ = static_cast<int>(lines_[static_cast<std::size_t>(line_)].size());
      break;
    case kCmdPageUp:
      line_ -= rows;
      // The view moves with the cursor, which keeps its screen row unless an end of the text stops
      // either one.
      top_ -= rows;
      break;
    case kCmdPageDown:
      line_ += rows;
      top_ += rows;
      break;
    case kCmdTopOfText:
      line_ = 0;
      column_ = 0;
      break;
    case kCmdEndOfText:
      line_ = LineCount() - 1;
      column_ = static_cast<int>(lines_.back().size());
      break;
    case kCmdChar:
    case kCmdNewLine:
    case kCmdBackspace:
    case kCmdDeleteChar:
    case kCmdDeleteLine:
    case kCmdInsertMode:
      if (!readOnly_) Edit(cmd, key);
      break;
    default:
      return;
  }
  top_ = std::max(top_, 0);
  KeepCursorShown();
  Refresh();
}

bool MemoViewer::BeginRun() {
  // Drops the first key of a sequence left over from an earlier run, so it cannot pair with this
  // run's first key.
  PendingPrefix() = kKeyNone;
  KeepCursorShown();
  DrawOrRefresh();
  return true;
}

void MemoViewer::BeforeWait() {
  assert(line_ >= 0 && line_ < LineCount() && top_ <= line_);
  TheScreen().SetCursor(Y1() + line_ - top_, X1() + column_ - left_, true);
}

Reply MemoViewer::HandleEvent(const Event& event, CommandCode command) {
  if (command == kCmdQuit || command == kCmdHelp) return Reply::Unused();
  if (command == kCmdMouseLeft) {
    if (InDragRegion(event.row, event.col)) return Reply::Unused();  // the loop drags
    if (InsideContains(event.row, event.col) && event.row - Y1() < TextRows()) {
      // With the inside starting at screen row 3 and top_ at 10, a click on row 5 selects index
      // 12; a click past the text is clamped to its end.
      line_ = top_ + (event.row - Y1());
      column_ = left_ + (event.col - X1());
      KeepCursorShown();
      Refresh();
    }
    return Reply::Used();
  }
  // Program commands go back unused so that they can end the run; other commands count as used
  // even when Apply ignores them.
  if (command >= kFirstProgramCommand) return Reply::Unused();
  Apply(command, event.key);
  return Reply::Used();
}

void MemoViewer::EndRun(bool byCommand) {
  (void)byCommand;
  TheScreen().SetCursor(1, 1, false);
}
