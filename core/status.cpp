#include "core/status.h"

#include <string>

#include "core/message_sink.h"
#include "engine/engine.h"

const char* const ComponentErrorNames[13] = {
    "",       "Dialog", "String", "Find",    "Pick",    "Prompt", "Entry",
    "Scroll", "Menu",   "Help",   "Display", "Printer", "Memo",
};

namespace {

std::string g_lastStatusMessage;
std::size_t g_statusMessageCount = 0;

}  // namespace

void StatusMessage(std::string_view message, std::string_view about, std::string_view detail) {
  g_lastStatusMessage.assign(message);
  ++g_statusMessageCount;
  CurrentMessageSink().Tell(message, about, detail);
}

std::size_t StatusMessageCount() {
  return g_statusMessageCount;
}

std::string_view LastStatusMessage() {
  return g_lastStatusMessage;
}
void ClearLastStatusMessage() {
  g_lastStatusMessage.clear();
}

void ComponentError(std::uint8_t component, std::int32_t status, std::string_view about,
                    std::string_view detail) {
  std::string text = (component >= 1 && component <= 12) ? ComponentErrorNames[component] : "";
  text += " error.";
  if (status != 0) text += "  Status = " + std::to_string(status);
  StatusMessage(text, about, detail);
}

void EngineCheck(std::uint16_t result) {
  if (result == 0) return;
  const std::string message = EngineErrorText(result);
  g_lastStatusMessage = message;
  ++g_statusMessageCount;
  CurrentMessageSink().Fail(message, EngineFailedTableFile());
}

void KitErrorHandler(std::uint8_t /*component*/, std::uint16_t code, std::string_view message) {
  StatusMessage(std::to_string(code) + ":  " + std::string(message));
}
