/*
 * A window paints into its own grid of inside cells, and drawing copies that grid to the shared
 * screen together with shadow, frame, titles and scroll bar. A top-level window saves the screen
 * area under it on its first draw, and Erase puts it back. A child saves nothing: its parent draws
 * it after its own inside, moves it along and marks it undrawn when erased. Parent and children
 * know each other by plain pointers, which the destructor unlinks on both sides. The last part
 * serves the modal loop: reading events, resetting state at the start of a run and dragging.
 */
#include "kit/window.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "kit/kit.h"

// The area is checked before the lambda runs, so the constructor can count on at least one row and
// one column. Plain new is used because the constructor is protected and std::make_unique could
// not reach it.
Created<Window> Window::Create(Rect inside, const ColorSet& colors) {
  return CreateOnScreen<Window>(inside, [&] {
    return std::unique_ptr<Window>(new Window(inside, colors, kKitComponentWindow));
  });
}

Window::Window(Rect inside, const ColorSet& colors, std::uint8_t componentCode)
    : x1_(inside.Left()),
      y1_(inside.Top()),
      x2_(inside.Right()),
      y2_(inside.Bottom()),
      colors_(colors),
      componentCode_(componentCode),
      inside_(static_cast<std::size_t>(inside.Width() * inside.Height()),
              Cell{' ', Attr(colors.text)}) {}

// Children are not deleted, only cut loose and marked undrawn, so they must not be used as part of
// this window afterwards. A child leaves its parent's list before the parent refreshes; otherwise
// Refresh would draw a window that is being destroyed. Only a window without a parent has a saved
// area to put back.
Window::~Window() {
  for (Window* child : children_) {
    child->parent_ = nullptr;
    child->drawn_ = false;
  }
  children_.clear();
  if (parent_ != nullptr) {
    Window* parent = parent_;
    std::erase(parent->children_, this);
    parent_ = nullptr;
    drawn_ = false;
    parent->ChildDisposed(this);
    parent->Refresh();
    return;
  }
  Erase();
}

bool Window::OnScreen(Rect area) {
  return area.Left() >= 1 && area.Top() >= 1 && area.Left() <= area.Right() &&
         area.Top() <= area.Bottom() && area.Right() <= kScreenWidth &&
         area.Bottom() <= kScreenHeight;
}

void Window::SetFrame(const FrameChars& chars) {
  if (x1_ < 2 || y1_ < 2 || x2_ > kScreenWidth - 1 || y2_ > kScreenHeight - 1) {
    Fail(kKitBadCoordinates);
    return;
  }
  framed_ = true;
  frame_ = chars;
}

void Window::SetTitle(std::string_view title, TitleEdge edge) {
  (edge == TitleEdge::kTop ? topTitle_ : bottomTitle_) = std::string(title);
}

bool Window::InDragRegion(int row, int col) const {
  return framed_ && dragRegion_ && row == y1_ - 1 && col >= x1_ - 1 && col <= x2_ + 1;
}

void Window::SetScrollBarValue(int value, int maximum) {
  // The maximum is raised to at least 1 first, because std::clamp needs its lower bound not to
  // exceed the upper; 0 of 0 becomes 1 of 1.
  scrollMax_ = maximum < 1 ? 1 : maximum;
  scrollValue_ = std::clamp(value, 1, scrollMax_);
}

bool Window::Contains(int row, int col) const {
  const int f = framed_ ? 1 : 0;
  // With a frame the scroll bar lies on the right frame edge, which f already counts; only an
  // unframed window needs the extra column.
  const int extra = (scrollBar_ && !framed_) ? 1 : 0;
  return row >= y1_ - f && row <= y2_ + f && col >= x1_ - f && col <= x2_ + f + extra;
}

Rect Window::OuterRect() const {
  const int f = framed_ ? 1 : 0;
  Pos topLeft{y1_ - f, x1_ - f};
  Pos bottomRight{y2_ + f, x2_ + f + ((scrollBar_ && !framed_) ? 1 : 0)};
  if (shadow_) {
    bottomRight.row += 1;
    bottomRight.col += 2;
  }
  topLeft.row = std::max(topLeft.row, 1);
  topLeft.col = std::max(topLeft.col, 1);
  bottomRight.row = std::min(bottomRight.row, kScreenHeight);
  bottomRight.col = std::min(bottomRight.col, kScreenWidth);
  return Rect{topLeft, bottomRight};
}

// Changes coordinates only, down through all descendants; the caller erases before and draws
// after.
void Window::MoveBy(int dx, int dy) {
  x1_ += dx;
  x2_ += dx;
  y1_ += dy;
  y2_ += dy;
  for (Window* child : children_) child->MoveBy(dx, dy);
}

void Window::MoveTo(int x1, int y1) {
  const int f = framed_ ? 1 : 0;
  const int extra = (scrollBar_ && !framed_) ? 1 : 0;
  const int w = Width(), h = Height();
  // The range leaves room for the frame: a framed window 10 wide may have x1 from 2 to
  // kScreenWidth - 10, which puts its right frame edge exactly on the last column.
  x1 = std::clamp(x1, 1 + f, kScreenWidth - f - extra - w + 1);
  y1 = std::clamp(y1, 1 + f, kScreenHeight - f - h + 1);
  if (x1 == x1_ && y1 == y1_) return;
  const bool wasDrawn = drawn_ && parent_ == nullptr;
  // Erasing first makes the following Draw save the background at the new place. A child only gets
  // new coordinates here and shows them when its parent next draws.
  if (wasDrawn) Erase();
  MoveBy(x1 - x1_, y1 - y1_);
  if (wasDrawn) Draw();
}

void Window::ClearInside() {
  std::fill(inside_.begin(), inside_.end(), Cell{' ', Attr(colors_.text)});
}

void Window::WriteText(int row, int col, std::string_view text) {
  WriteText(row, col, text, Attr(colors_.text));
}

void Window::WriteText(int row, int col, std::string_view text, std::uint8_t attr, CellKind kind) {
  if (row < 1 || row > Height()) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    // Text may start left of the window: "abcd" at column -1 loses "ab", and "c" lands in column
    // 1.
    if (c < 1) continue;
    if (c > Width()) break;
    inside_[static_cast<std::size_t>((row - 1) * Width() + (c - 1))] =
        Cell{static_cast<std::uint8_t>(text[i]), attr, kind};
  }
  if (drawn_) BlitInside();
}

void Window::FillInside(int row, int col, int width, std::uint8_t ch, std::uint8_t attr,
                        CellKind kind) {
  WriteText(row, col,
            std::string(static_cast<std::size_t>(std::max(width, 0)), static_cast<char>(ch)), attr,
            kind);
}

Cell Window::InsideAt(int row, int col) const {
  if (row < 1 || row > Height() || col < 1 || col > Width()) return Cell{};
  return inside_[static_cast<std::size_t>((row - 1) * Width() + (col - 1))];
}

// Only attributes change, so the characters under the shadow stay readable.
void Window::DrawShadow() {
  if (!shadow_ || parent_ != nullptr) return;
  ScreenGrid& s = TheScreen();
  const int f = framed_ ? 1 : 0;
  const int r1 = y1_ - f, r2 = y2_ + f;
  const int c1 = x1_ - f, c2 = x2_ + f + ((scrollBar_ && !framed_) ? 1 : 0);
  const std::uint8_t attr = Attr(colors_.shadow);
  for (int r = r1 + 1; r <= r2 + 1; ++r)
    for (int c = c2 + 1; c <= c2 + 2; ++c) s.SetAttr(r, c, attr);
  for (int c = c1 + 2; c <= c2; ++c) s.SetAttr(r2 + 1, c, attr);
}

void Window::DrawFrame() {
  if (!framed_) return;
  ScreenGrid& s = TheScreen();
  const std::uint8_t fa = Attr(colors_.frame);
  const int top = y1_ - 1, bottom = y2_ + 1, left = x1_ - 1, right = x2_ + 1;
  s.PutDrawing(top, left, frame_.topLeft, fa);
  s.PutDrawing(top, right, frame_.topRight, fa);
  s.PutDrawing(bottom, left, frame_.bottomLeft, fa);
  s.PutDrawing(bottom, right, frame_.bottomRight, fa);
  for (int c = x1_; c <= x2_; ++c) {
    s.PutDrawing(top, c, frame_.top, fa);
    s.PutDrawing(bottom, c, frame_.bottom, fa);
  }
  for (int r = y1_; r <= y2_; ++r) {
    s.PutDrawing(r, left, frame_.left, fa);
    s.PutDrawing(r, right, frame_.right, fa);
  }
  const std::uint8_t ta = Attr(colors_.title);
  auto title = [&](const std::string& t, int row) {
    if (t.empty()) return;
    const std::string cut = t.substr(0, static_cast<std::size_t>(Width()));
    // An odd remainder goes to the right: a title of 5 in a width of 10 starts 2 cells in and
    // leaves 3 after it.
    s.Write(row, x1_ + (Width() - static_cast<int>(cut.size())) / 2, cut, ta);
  };
  title(topTitle_, top);
  title(bottomTitle_, bottom);
}

void Window::DrawScrollBar() {
  if (!scrollBar_) return;
  ScreenGrid& s = TheScreen();
  const int col = x2_ + 1;
  const std::uint8_t ta = Attr(colors_.scrollBar);
  const ScrollBarArrows arrows = TheKit().GetScrollBarArrows();
  // A single row has no room for two arrows, so it shows the slider alone.
  if (Height() == 1) {
    s.PutDrawing(y1_, col, 0xFE, Attr(colors_.slider));
    return;
  }
  s.PutDrawing(y1_, col, arrows.up, ta);
  s.PutDrawing(y2_, col, arrows.down, ta);
  const int track = Height() - 2;
  for (int r = y1_ + 1; r < y2_; ++r) s.PutDrawing(r, col, 0xB0, ta);
  if (track > 0) {
    // Maps 1..scrollMax_ onto the track between the arrows, rounding down. With height 10 the
    // track is 8: value 5 of 10 gives 4 * 7 / 9 = 3, and value 10 gives 7, the last track cell. A
    // maximum of 1 would divide by zero, hence the test.
    const int pos = scrollMax_ > 1 ? (scrollValue_ - 1) * (track - 1) / (scrollMax_ - 1) : 0;
    s.PutDrawing(y1_ + 1 + pos, col, 0xFE, Attr(colors_.slider));
  }
}

void Window::BlitInside() {
  ScreenGrid& s = TheScreen();
  const int w = Width();
  assert(inside_.size() == static_cast<std::size_t>(w * Height()));
  for (int r = 0; r < Height(); ++r)
    for (int c = 0; c < w; ++c)
      s.Put(y1_ + r, x1_ + c, inside_[static_cast<std::size_t>(r * w + c)]);
}

void Window::Draw() {
  // Saving again while drawn would store the window's own picture as its background.
  if (parent_ == nullptr && !drawn_) {
    savedRect_ = OuterRect();
    saved_ = TheScreen().Save(savedRect_.Top(), savedRect_.Left(), savedRect_.Bottom(),
                              savedRect_.Right());
  }
  DrawShadow();
  DrawFrame();
  Paint();
  BlitInside();
  // Comes after the frame because it overwrites the right frame edge.
  DrawScrollBar();
  drawn_ = true;
  for (Window* child : children_) child->Draw();
}

void Window::Refresh() {
  if (!drawn_) return;
  Paint();
  BlitInside();
  DrawScrollBar();
  // The copied inside has just covered the children, so they are drawn again in full.
  for (Window* child : children_) child->Draw();
}

void Window::Erase() {
  if (!drawn_) return;
  drawn_ = false;
  for (Window* child : children_) child->drawn_ = false;
  if (parent_ != nullptr) return;
  TheScreen().Restore(savedRect_.Top(), savedRect_.Left(), savedRect_.Bottom(), savedRect_.Right(),
                      saved_);
  saved_.clear();
}

void Window::AttachTo(Window* parent) {
  // Must run while parent_ still has its old value: a top-level window restores the screen only
  // when it has no parent.
  Erase();
  parent_ = parent;
  parent->children_.push_back(this);
}

const CommandSet& Window::StandardCommands() const {
  return TheKit().StandardCommands(CommandSetKind::kDialog);
}

const CommandSet& Window::Commands() const {
  return customCommands_ != nullptr ? *customCommands_ : StandardCommands();
}

void Window::Fail(std::uint16_t code) {
  // Stored before the call, so the error procedure can already read the status; it stays until
  // ClearErrorStatus or the next failure.
  errorStatus_ = code;
  if (errorProc_) errorProc_(componentCode_, code, KitErrorText(code));
}

bool Window::NextEvent(Event& event) {
  if (!TheKit().ReadEvent(event)) {
    lastCommand_ = kCmdError;
    return false;
  }
  if (event.IsMouse()) lastMouse_ = event;
  return true;
}

Reply Window::HandleFieldEvent(const Event& event) {
  (void)event;
  return Reply::Unused();
}

void Window::DrawOrRefresh() {
  if (IsDrawn())
    Refresh();
  else
    Draw();
}

bool Window::BeginRun() {
  // Drops the first key of a two-key sequence left unfinished by an earlier run.
  pendingPrefix_ = kKeyNone;
  if (!drawn_) Draw();
  return true;
}

Reply Window::HandleEvent(const Event& event, CommandCode command) {
  (void)event;
  return command >= kFirstProgramCommand ? Reply::Used() : Reply::Unused();
}

void Window::HandleDrag() {
  const Event press = lastMouse_;
  // Clearing the stored press lets it start at most one drag.
  lastMouse_ = Event{};
  if (press.type != EventType::kMouseLeftPress || !InDragRegion(press.row, press.col) ||
      parent_ != nullptr)
    return;
  // The frame keeps its distance to the pointer, so a move stopped at the screen's edge does
  // not shift the window against the pointer afterwards.
  const int offsetCol = press.col - x1_;
  const int offsetRow = press.row - y1_;
  // No text cursor while the window moves: it would stay behind where the window was. The next
  // wait of the run puts it back.
  TheScreen().SetCursor(1, 1, false);
  Event e;
  // Follows the moves while the button is held; the release, or any other event, ends the drag.
  while (TheKit().ReadEvent(e) && e.type == EventType::kMouseLeftDrag)
    MoveTo(e.col - offsetCol, e.row - offsetRow);
}
