// Start-up and shutdown of both programs, and the one way every error reaches the user:
// a framed, centred message window with an "&OK" button.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/commands.h"

// Reads the display switches "/C" and "/M" from argv[1..argc-1], sets the scroll-bar arrows,
// creates PickCommandSet (with the mouse events when a mouse is present) and starts the
// engine with the user name "QJUser" (a failure is fatal through EngineCheck).
void StartUp(int argc, char** argv);

// The command set of the class pick list dialogs: the dialog key bindings with the left
// button's press (134) and the mouse moving while it is held (135). Created by StartUp;
// nullptr when it could not be created (KitInitStatus tells why).
extern CommandSet* PickCommandSet;

// Disposes PickCommandSet and stops the engine (a failure is fatal through EngineCheck).
void ShutDown();

// Builds the message window; true when it exists and may be run. Beeps and gives false when
// the text is too wide for the screen or the window cannot be built.
bool OpenMessageWindow(std::string_view title, std::string_view message);

// Shows the box and returns when the user has closed it (or at once when it cannot be built).
void MessageBox(std::string_view title, std::string_view message);

// Beeps, then MessageBox with the title "ERROR". All error messages go through here.
void StatusMessage(std::string_view message);

// The text most recently given to StatusMessage (empty before the first); lets tests that
// run on the headless screen, where every box closes at once, see what the user was told.
std::string_view LastStatusMessage();
void ClearLastStatusMessage();

// Component indexes of ComponentErrorNames.
enum ComponentIndex : std::uint8_t {
  kComponentDialog = 1,
  kComponentString = 2,
  kComponentFind = 3,
  kComponentPick = 4,
  kComponentPrompt = 5,
  kComponentEntry = 6,
  kComponentScroll = 7,
  kComponentMenu = 8,
  kComponentHelp = 9,
  kComponentDisplay = 10,
  kComponentPrinter = 11,
  kComponentMemo = 12,
};

extern const char* const ComponentErrorNames[13];  // indexed from 1

// "<name> error." and, for a non-zero status, "  Status = <n>", through StatusMessage.
void ComponentError(std::uint8_t component, std::int32_t status);

// Does nothing for 0; otherwise shows the engine's message and ends the program with exit
// code 0 once the user has closed the box.
void EngineCheck(std::uint16_t result);

// The error procedure of the menu bar and the class selection dialogs:
// "<code>:  <message>" through StatusMessage.
void KitErrorHandler(std::uint8_t component, std::uint16_t code, std::string_view message);
