/*
 * Keeps the state the components share and passes their requests to the current backend. Between
 * Close and the next Open there is no backend: reading an event then fails, and requests such as
 * the beep do nothing.
 */
#include "kit/kit.h"

#include "kit/screen.h"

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

// Each set is stored at the number of its kind, which lets StandardCommands index the array
// without a search; the kinds must therefore run from 0 without gaps.
Kit::Kit() {
  for (int k = 0; k < kCommandSetKinds; ++k)
    standardCommands_[static_cast<std::size_t>(k)] =
        MakeStandardCommandSet(static_cast<CommandSetKind>(k));
}

void Kit::Open(Backend& backend) {
  backend_ = &backend;
  inputEnded_ = false;
  TheScreen().Clear();
  TheScreen().SetCursor(1, 1, false);
}

void Kit::Close() {
  backend_ = nullptr;
}

bool Kit::ReadEvent(Event& event) {
  if (!backend_) return false;
  // The screen is shown before the wait, so whatever was drawn since the last event is visible
  // while the program blocks.
  backend_->Present(TheScreen());
  if (backend_->NextEvent(event)) return true;
  // Set only when a backend reports the end; a read without a backend also returns false but
  // leaves this flag alone.
  inputEnded_ = true;
  return false;
}

void Kit::Beep() {
  if (backend_) backend_->Beep();
}

void Kit::ReleaseTerminal() {
  if (backend_) backend_->ReleaseTerminal();
}

bool Kit::MousePresent() const {
  return backend_ != nullptr && backend_->HasMouse();
}

void Kit::DiscardMouseEvents() {
  if (backend_) backend_->DiscardMouseEvents();
}

bool Kit::UseMonochrome() const {
  // An explicit mode wins over what the backend can do; automatic mode without a backend counts as
  // colour.
  if (displayMode_ == DisplayMode::kMonochrome) return true;
  if (displayMode_ == DisplayMode::kColor) return false;
  return backend_ != nullptr && !backend_->HasColors();
}

const CommandSet& Kit::StandardCommands(CommandSetKind kind) const {
  return standardCommands_[static_cast<std::size_t>(kind)];
}

void Kit::SetMouseSupport(bool on) {
  for (CommandSet& set : standardCommands_) set.SetMouseSupport(on);
}

Kit& TheKit() {
  // Built at the first call, so it is ready even when another static object's constructor asks for
  // it.
  static Kit kit;
  return kit;
}
