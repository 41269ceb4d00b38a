#include "kit/kit.h"

#include "kit/screen.h"

std::uint16_t KitInitStatus = 0;

namespace {
Backend* current = nullptr;
bool inputEnded = false;
ScrollBarArrows arrows{0x1B, 0x1A, 0x18, 0x19};
}  // namespace

void KitOpen(Backend& backend) {
  current = &backend;
  inputEnded = false;
  TheScreen().Clear();
  TheScreen().SetCursor(1, 1, false);
}

void KitClose() {
  current = nullptr;
}

Backend* KitBackend() {
  return current;
}

std::string_view KitErrorText(std::uint16_t code) {
  switch (code) {
    case kKitOk:
      return "No error";
    case 2:
      return "File not found";
    case 3:
      return "Path not found";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case 6:
      return "Invalid file handle";
    case kKitNoMemory:
      return "Insufficient memory";
    case 30:
      return "Read fault";
    case kKitBadCoordinates:
      return "Window does not fit on the screen";
    case kKitFieldOutside:
      return "Field does not fit in the dialog";
    case kKitBadItem:
      return "Invalid item";
    case kKitNoSubMenu:
      return "Submenu out of order";
    case kKitFileTooLarge:
      return "File too large for the buffer";
    default:
      return "Unknown error";
  }
}

void KitBeep() {
  if (current) current->Beep();
}

bool KitReadEvent(Event& event) {
  if (!current) return false;
  current->Present(TheScreen());
  if (current->NextEvent(event)) return true;
  inputEnded = true;
  return false;
}

bool KitInputEnded() {
  return inputEnded;
}

void KitReleaseTerminal() {
  if (current) current->ReleaseTerminal();
}

bool KitMousePresent() {
  return current != nullptr && current->HasMouse();
}

void KitDiscardMouseEvents() {
  if (current) current->DiscardMouseEvents();
}

void SetScrollBarArrows(std::uint8_t left, std::uint8_t right, std::uint8_t up, std::uint8_t down) {
  arrows = ScrollBarArrows{left, right, up, down};
}

ScrollBarArrows GetScrollBarArrows() {
  return arrows;
}

namespace {
std::uint16_t pointerScreenMask = 0xFFFF;
std::uint16_t pointerCursorMask = 0x7700;
bool pointerShown = false;
}  // namespace

void SetMousePointer(std::uint16_t screenMask, std::uint16_t cursorMask) {
  pointerScreenMask = screenMask;
  pointerCursorMask = cursorMask;
}
void ShowMousePointer() {
  pointerShown = true;
}
