// Window: a rectangle of the screen with its own inside cells, an optional frame with titles,
// a shadow, a drag region on the top edge and a vertical scroll bar. The base of every
// component (menu bar, dialog box, pick list, memo viewer; the help line is a plain Window).
//
// A window is made from the Rect of its inside: screen columns x and rows y, from 1
// (kit/geometry.h); the frame lies one cell around the inside, the shadow two columns to the right
// of the frame and one row below it (cut at the screen's edges). Drawing saves what lies under the
// window; Erase and the destructor put it back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kit/colors.h"
#include "kit/commands.h"
#include "kit/created.h"
#include "kit/geometry.h"
#include "kit/kit.h"
#include "kit/modal_loop.h"
#include "kit/screen.h"

// The eight frame characters, code page 437 (drawn as drawing cells).
struct FrameChars {
  std::uint8_t topLeft, bottomLeft, topRight, bottomRight, top, bottom, left, right;
};
// ╒ ╘ ╕ ╛ ═ ═ │ │
inline constexpr FrameChars kDefaultFrame{0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3};
// ┌ └ ┐ ┘ ─ ─ │ │
inline constexpr FrameChars kSingleLineFrame{0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3};

enum class TitleEdge : std::uint8_t { kTop, kBottom };

// The error procedure of a component: component code, error code, message.
using ErrorProc =
    std::function<void(std::uint8_t component, std::uint16_t code, std::string_view message)>;

// Component codes passed to the error procedure.
inline constexpr std::uint8_t kKitComponentWindow = 1;
inline constexpr std::uint8_t kKitComponentMenu = 2;
inline constexpr std::uint8_t kKitComponentDialog = 3;
inline constexpr std::uint8_t kKitComponentPickList = 4;
inline constexpr std::uint8_t kKitComponentMemo = 5;

class Window : public ModalHandler {
 public:
  // The window, or kKitBadCoordinates when the inside does not lie on the screen, kKitNoMemory
  // when memory runs out.
  static Created<Window> Create(Rect inside, const ColorSet& colors);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // --- frame, titles, shadow, drag region, scroll bar (set up before drawing) ---
  // Gives the window a frame; error status kKitBadCoordinates when the frame would leave the
  // screen (the window then stays unframed).
  void SetFrame(const FrameChars& chars = kDefaultFrame);
  bool HasFrame() const { return framed_; }
  const FrameChars& Frame() const { return frame_; }
  // Two columns on the right and one row below the frame, in the shadow colour.
  void AddShadow() { shadow_ = true; }
  // Centred on the edge; a title wider than the edge is cut to the frame's inner width, keeping
  // its beginning. An empty text removes the title of that edge.
  void SetTitle(std::string_view title, TitleEdge edge = TitleEdge::kTop);
  // Pressing the left button on the top edge of the frame and moving moves the window.
  void AddDragRegion() { dragRegion_ = true; }
  bool InDragRegion(int row, int col) const;
  // A vertical scroll bar on the right frame edge, or (without a frame) in the column just right
  // of the inside; arrows at its ends, slider ■ on a track of ░.
  void AddVerticalScrollBar() { scrollBar_ = true; }
  bool HasScrollBar() const { return scrollBar_; }
  // Slider position: value 1..maximum (maximum 1 puts the slider at the top).
  void SetScrollBarValue(int value, int maximum);

  // --- geometry ---
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  int Width() const { return x2_ - x1_ + 1; }
  int Height() const { return y2_ - y1_ + 1; }
  Rect Inside() const { return Rect{{y1_, x1_}, {y2_, x2_}}; }
  bool InsideContains(int row, int col) const {
    return row >= y1_ && row <= y2_ && col >= x1_ && col <= x2_;
  }
  // The whole window: inside, frame and scroll bar (not the shadow).
  bool Contains(int row, int col) const;
  // Moves the inside's top-left corner to (x1, y1), kept so that the frame stays on the
  // screen; redraws when drawn.
  void MoveTo(int x1, int y1);

  // --- the inside's cells (rows and columns from 1 inside the window; cut at its edges) ---
  void ClearInside();
  void WriteText(int row, int col, std::string_view text);  // in the text colour
  // Text cells unless told otherwise; a component's frame, marker and other drawing
  // characters are written as drawing cells.
  void WriteText(int row, int col, std::string_view text, std::uint8_t attr,
                 CellKind kind = CellKind::kText);
  void FillInside(int row, int col, int width, std::uint8_t ch, std::uint8_t attr,
                  CellKind kind = CellKind::kText);
  Cell InsideAt(int row, int col) const;

  // --- drawing ---
  // Saves what lies under the window (on the first draw) and draws it all.
  virtual void Draw();
  // Puts back what lay under the window. Does nothing when it is not drawn.
  void Erase();
  bool IsDrawn() const { return drawn_; }

  // --- running ---
  // Runs the component through the kit's modal loop (kit/modal_loop.h) until its end: a plain
  // window ends on Quit (Esc, right button), on Help, or with Error when input runs out.
  // Returns the last command.
  CommandCode Process() { return RunModal(*this, *this); }
  // Runs it until it ends with one of the commands in `until` or with Error: a run that ends
  // with any other command (Help, Quit when not listed) is started again at once.
  CommandCode ProcessUntil(std::initializer_list<CommandCode> until) {
    return RunModal(*this, *this, until);
  }
  CommandCode LastCommand() const { return lastCommand_; }

  // The command set used by Process; nullptr restores the component's standard set. The set
  // is not owned and must outlive its use.
  void SetCommandSet(const CommandSet* set) { customCommands_ = set; }
  const CommandSet& Commands() const;

  // --- errors ---
  std::uint16_t ErrorStatus() const { return errorStatus_; }
  void ClearErrorStatus() { errorStatus_ = 0; }
  void SetErrorProc(ErrorProc proc) { errorProc_ = std::move(proc); }

  const ColorSet& Colors() const { return colors_; }

  // --- the handler the modal loop runs (a component overrides these) ---
  // A plain window draws itself when it is not drawn yet.
  bool BeginRun() override;
  // A plain window uses none of the events and runs on through a program's commands.
  Reply HandleEvent(const Event& event, CommandCode command) override;

  // --- as a field of a dialog (Dialog::AddWindowField) ---
  // An event the dialog does not use itself: used, unused, or a command that ends the
  // dialog's run (none for the kit's own windows).
  virtual Reply HandleFieldEvent(const Event& event);
  // The field gains or loses the dialog's focus.
  virtual void SetFieldFocus(bool focused) { (void)focused; }
  Window* Parent() const { return parent_; }
  // Makes this window part of parent (it is then drawn by it and moves with it).
  void AttachTo(Window* parent);

 protected:
  Window(Rect inside, const ColorSet& colors, std::uint8_t componentCode);
  static bool OnScreen(Rect area);
  // The creation every component shares: make() builds the component, unless `area` (the
  // inside, with a scroll bar column when there is one) does not lie on the screen
  // (kKitBadCoordinates); kKitNoMemory when make() runs out of memory.
  template <typename T, typename Make>
  static Created<T> CreateOnScreen(Rect area, Make make);

  // Called by Draw before the inside is copied to the screen: a component fills the inside.
  virtual void Paint() {}
  // Repaints the inside (and the scroll bar) on the screen when drawn.
  void Refresh();
  // Records an error status and calls the error procedure.
  void Fail(std::uint16_t code);
  // The standard command set of this kind of component.
  virtual const CommandSet& StandardCommands() const;
  // The wait for the next event of a run; false (LastCommand Error) when input has run out.
  bool NextEvent(Event& event);
  void SetLastCommand(CommandCode c) { lastCommand_ = c; }
  // Where the first key of a two-key sequence waits for the second, between events of a run.
  KeyCode& PendingPrefix() { return pendingPrefix_; }
  // Draws the window, or repaints it when it is drawn already.
  void DrawOrRefresh();

  // Called on the parent when a child window is disposed before it.
  virtual void ChildDisposed(Window* child) { (void)child; }
  void MoveBy(int dx, int dy);

  const Event& LastMouseEvent() const { return lastMouse_; }

 private:
  friend CommandCode RunModal(Window& window, ModalHandler& handler,
                              std::initializer_list<CommandCode> until);

  // After a press of the left button that the component left to the loop: when the press lay
  // on the drag region, follows the mouse while the button is held, moving the window.
  // Otherwise does nothing.
  void HandleDrag();
  Rect OuterRect() const;  // frame, scroll bar and shadow, cut to the screen
  void DrawFrame();
  void DrawShadow();
  void DrawScrollBar();
  void BlitInside();

  int x1_, y1_, x2_, y2_;
  ColorSet colors_;
  std::uint8_t componentCode_;
  std::vector<Cell> inside_;
  bool framed_ = false;
  FrameChars frame_ = kDefaultFrame;
  bool shadow_ = false;
  bool dragRegion_ = false;
  bool scrollBar_ = false;
  int scrollValue_ = 1;
  int scrollMax_ = 1;
  std::string topTitle_, bottomTitle_;
  bool drawn_ = false;
  Rect savedRect_;
  std::vector<Cell> saved_;
  CommandCode lastCommand_ = kCmdNone;
  const CommandSet* customCommands_ = nullptr;
  std::uint16_t errorStatus_ = 0;
  ErrorProc errorProc_;
  Window* parent_ = nullptr;
  std::vector<Window*> children_;
  Event lastMouse_;
  KeyCode pendingPrefix_ = kKeyNone;
};

template <typename T, typename Make>
Created<T> Window::CreateOnScreen(Rect area, Make make) {
  if (!OnScreen(area)) return Created<T>::Failed(kKitBadCoordinates);
  try {
    return Created<T>(make());
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Created<T>::Failed(kKitNoMemory);
}
