// The kit's lifecycle and program-wide state: the current backend, the status a failed
// creation leaves, the beep, the wait for input that every component's run goes through,
// the scroll-bar arrows and the mouse pointer settings.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/backend.h"

// Makes backend the current one (it must outlive KitClose) and clears the screen.
void KitOpen(Backend& backend);
// Forgets the current backend. Components keep working on the screen grid without one; a
// run then returns with Error at once.
void KitClose();
Backend* KitBackend();

// Status of the last failed creation (Create returned nullptr); 0 when none has failed.
extern std::uint16_t KitInitStatus;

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

// The terminal bell (700 Hz for 100 ms on the original hardware). Also the error beep.
void KitBeep();

// Shows the screen through the backend, then waits for the next event. False when there is
// no backend or the backend has no more events.
bool KitReadEvent(Event& event);
// True once the backend has said that no event will ever come (a finished script, a terminal
// that is gone); a loop that would run a component again should end then.
bool KitInputEnded();

// Gives the terminal back at once when the current backend holds one, so that a message on
// standard error lands on the user's own screen rather than on the full-screen one; for a
// program about to end. The kit is not usable on a terminal afterwards.
void KitReleaseTerminal();

bool KitMousePresent();
void KitDiscardMouseEvents();

// The arrow characters of every scroll bar, code page 437. Default ← → ↑ ↓ (0x1B 0x1A 0x18 0x19).
struct ScrollBarArrows {
  std::uint8_t left, right, up, down;
};
void SetScrollBarArrows(std::uint8_t left, std::uint8_t right, std::uint8_t up, std::uint8_t down);
ScrollBarArrows GetScrollBarArrows();

// The mouse pointer: the text-mode pointer's masks, kept for the record. The terminal draws its
// own pointer, so the cell under it always stays readable.
void SetMousePointer(std::uint16_t screenMask, std::uint16_t cursorMask);
void ShowMousePointer();
