// The one way every error reaches the user: the message window titled "ERROR" (or, in a run
// without the screen, a line on standard error: message_sink.h), and the error paths of the
// components, the kit and the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Beeps, then MessageBox with the title "ERROR". All error messages go through here. about
// names the table file, class or port the message concerns, and detail says why or what to
// do, both for the line on standard error only.
void StatusMessage(std::string_view message, std::string_view about = {},
                   std::string_view detail = {});

// Each message given is counted in TheStatistics(), which keeps its text too: tests that run
// on the headless screen, where every box closes at once, see there what the user was told.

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
void ComponentError(std::uint8_t component, std::int32_t status, std::string_view about = {},
                    std::string_view detail = {});

// Does nothing for 0; otherwise shows the engine's message and ends the program with exit
// code 0 once the user has closed the box, after a line on standard error that names the
// table file concerned (EngineFailedTableFile) and the message. Without the screen: the line,
// then exit code 1. Inline, as it stands after every engine call of the reports.
void EngineFailed(std::uint16_t result);
inline void EngineCheck(std::uint16_t result) {
  if (result != 0) EngineFailed(result);
}

// The error procedure of the menu bar and the class selection dialogs:
// "<code>:  <message>" through StatusMessage.
void KitErrorHandler(std::uint8_t component, std::uint16_t code, std::string_view message);
