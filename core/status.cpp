/*
 * Turns component, kit and engine errors into text, notes it in TheStatistics() and hands it to
 * the current message sink. Component and kit errors go through StatusMessage to the sink's Tell,
 * while an engine failure goes to its Fail.
 */
#include "core/status.h"

#include <string>

#include "base/statistics.h"
#include "core/message_sink.h"
#include "engine/engine.h"

const char* const ComponentErrorNames[13] = {
    "",       "Dialog", "String", "Find",    "Pick",    "Prompt", "Entry",
    "Scroll", "Menu",   "Help",   "Display", "Printer", "Memo",
};

void StatusMessage(std::string_view message, std::string_view about, std::string_view detail) {
  Statistics& counted = TheStatistics();
  counted.lastMessage.assign(message);
  ++counted.messagesGiven;
  CurrentMessageSink().Tell(message, about, detail);
}

void ComponentError(std::uint8_t component, std::int32_t status, std::string_view about,
                    std::string_view detail) {
  // An index outside 1 to 12 leaves the name blank; component 5 with status 3 gives "Prompt error.
  // Status = 3".
  std::string text = (component >= 1 && component <= 12) ? ComponentErrorNames[component] : "";
  text += " error.";
  if (status != 0) text += "  Status = " + std::to_string(status);
  StatusMessage(text, about, detail);
}

void EngineFailed(std::uint16_t result) {
  const std::string message = EngineErrorText(result);
  // Counted here because this path does not pass through StatusMessage.
  TheStatistics().lastMessage = message;
  ++TheStatistics().messagesGiven;
  CurrentMessageSink().Fail(message, EngineFailedTableFile());
}

void KitErrorHandler(std::uint8_t /*component*/, std::uint16_t code, std::string_view message) {
  StatusMessage(std::to_string(code) + ":  " + std::string(message));
}
