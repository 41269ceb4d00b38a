// The kit's state, held by one object: the current backend and whether its input has ended, the
// display mode, the scroll-bar arrows and the standard command sets with their mouse support.
// TheKit() is that object; every component reaches the backend through it (the wait for input
// every run goes through, the beep). Also here: the kit's status codes and their messages.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kit/backend.h"
#include "kit/commands.h"

// The kit's status codes. Messages of at most 60 characters come from KitErrorText; codes
// under 256 that are not listed here are DOS error codes.
inline constexpr std::uint16_t kKitOk = 0;
inline constexpr std::uint16_t kKitNoMemory = 8;           // "Insufficient memory"
inline constexpr std::uint16_t kKitBadCoordinates = 7001;  // window not on the screen
inline constexpr std::uint16_t kKitFieldOutside = 7002;    // control outside its dialog
inline constexpr std::uint16_t kKitBadItem = 7003;         // menu item or list entry rejected
inline constexpr std::uint16_t kKitNoSubMenu = 7004;       // pull-down operation out of order
inline constexpr std::uint16_t kKitFileTooLarge = 7115;    // memo viewer buffer too small
std::string_view KitErrorText(std::uint16_t code);

// Which half of every colour pair is drawn. Automatic: monochrome when the backend has no
// colours (a terminal without colours, or NO_COLOR set), colour otherwise.
enum class DisplayMode : std::uint8_t { kAutomatic = 0, kColor = 1, kMonochrome = 2 };

// The arrow characters of every scroll bar, code page 437.
struct ScrollBarArrows {
  std::uint8_t left, right, up, down;
};
// ← → ↑ ↓
inline constexpr ScrollBarArrows kDefaultScrollBarArrows{0x1B, 0x1A, 0x18, 0x19};

class Kit {
 public:
  Kit();
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // --- the backend ---
  // Makes backend the current one (it must outlive Close) and clears the screen; input counts
  // as not ended again.
  void Open(Backend& backend);
  // Forgets the current backend. Components keep working on the screen grid without one; a
  // run then returns with Error at once.
  void Close();
  Backend* CurrentBackend() const { return backend_; }

  // Shows the screen through the backend, then waits for the next event. False when there is
  // no backend or the backend has no more events.
  bool ReadEvent(Event& event);
  // True once the backend has said that no event will ever come (a finished script, a terminal
  // that is gone); a loop that would run a component again should end then.
  bool InputEnded() const { return inputEnded_; }
  // The terminal bell (700 Hz for 100 ms on the original hardware). Also the error beep.
  void Beep();
  // Gives the terminal back at once when the current backend holds one, so that a message on
  // standard error lands on the user's own screen rather than on the full-screen one; for a
  // program about to end. The kit is not usable on a terminal afterwards.
  void ReleaseTerminal();
  bool MousePresent() const;
  void DiscardMouseEvents();

  // --- the display ---
  // Read when a component draws; set it before anything is drawn.
  void SetDisplayMode(DisplayMode mode) { displayMode_ = mode; }
  DisplayMode GetDisplayMode() const { return displayMode_; }
  // True when attributes are taken from the monochrome half of each colour pair.
  bool UseMonochrome() const;
  void SetScrollBarArrows(ScrollBarArrows arrows) { arrows_ = arrows; }
  ScrollBarArrows GetScrollBarArrows() const { return arrows_; }

  // --- commands and the mouse ---
  const CommandSet& StandardCommands(CommandSetKind kind) const;
  // Switches mouse support in every standard set.
  void SetMouseSupport(bool on);
  // The mouse pointer's masks. The terminal draws its own pointer, which leaves the cell under
  // it readable, so there is nothing to set and nothing to show.
  void SetMousePointer(std::uint16_t screenMask, std::uint16_t cursorMask) {
    (void)screenMask;
    (void)cursorMask;
  }
  void ShowMousePointer() {}

 private:
  Backend* backend_ = nullptr;
  bool inputEnded_ = false;
  DisplayMode displayMode_ = DisplayMode::kAutomatic;
  ScrollBarArrows arrows_ = kDefaultScrollBarArrows;
  std::array<CommandSet, kCommandSetKinds> standardCommands_;
};

// The program's one kit.
Kit& TheKit();
