#include "core/status.h"

#include <cstdlib>
#include <string>

#include "core/message_box.h"
#include "engine/engine.h"
#include "kit/kit.h"

const char* const ComponentErrorNames[13] = {
    "",       "Dialog", "String", "Find",    "Pick",    "Prompt", "Entry",
    "Scroll", "Menu",   "Help",   "Display", "Printer", "Memo",
};

namespace {

std::string g_lastStatusMessage;

}  // namespace

void StatusMessage(std::string_view message) {
  g_lastStatusMessage.assign(message);
  KitBeep();
  MessageBox("ERROR", message);
}

std::string_view LastStatusMessage() {
  return g_lastStatusMessage;
}
void ClearLastStatusMessage() {
  g_lastStatusMessage.clear();
}

void ComponentError(std::uint8_t component, std::int32_t status) {
  std::string text = (component >= 1 && component <= 12) ? ComponentErrorNames[component] : "";
  text += " error.";
  if (status != 0) text += "  Status = " + std::to_string(status);
  StatusMessage(text);
}

void EngineCheck(std::uint16_t result) {
  if (result == 0) return;
  StatusMessage(EngineErrorText(result));
  std::exit(0);
}

void KitErrorHandler(std::uint8_t /*component*/, std::uint16_t code, std::string_view message) {
  StatusMessage(std::to_string(code) + ":  " + std::string(message));
}
