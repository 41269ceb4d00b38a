// Where the error paths (StatusMessage, ComponentError, EngineCheck) send what the user must
// know, chosen once at start-up: the message window on the screen for a run with the menu,
// one line on standard error for a run without the screen. Every line on standard error
// starts with the program's name, then what the message is about (a table file, a class, a
// port) when there is such a thing, then the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // A message the user must see; about names what it concerns (may be empty). detail says
  // why or what to do; only the line on standard error carries it, the window keeps its
  // text (may be empty).
  virtual void Tell(std::string_view message, std::string_view about, std::string_view detail) = 0;
  // Something the report goes on without, for the line on standard error only: the window
  // shows nothing (the report itself shows what is missing).
  virtual void Warn(std::string_view message, std::string_view about) = 0;
  // A fatal error: told, then the program ends.
  [[noreturn]] virtual void Fail(std::string_view message, std::string_view about) = 0;
};

// The window (the default): Tell beeps and shows the box titled "ERROR"; Fail shows the box,
// then, once the terminal is restored, the line on standard error, and ends with exit code 0.
void UseMessageWindow();
// Standard error: Tell writes the line; Fail writes it and ends with exit code 1.
void UseStandardErrorMessages();

MessageSink& CurrentMessageSink();

// "<program>: <about>: <message>", or "<program>: <message>" when about is empty, followed by
// ": <detail>" when there is one, in UTF-8 (texts from the tables are taken in the school's
// code page), control bytes escaped (base/control_escape.h).
std::string MessageLine(std::string_view message, std::string_view about,
                        std::string_view detail = {});
