/*
 * Routes messages to one of two static sinks through a pointer that starts at the window sink. The
 * Use functions switch the pointer, and callers fetch the sink through CurrentMessageSink. Both
 * sinks share WriteLine, and through it MessageLine, for standard error.
 */
#include "core/message_sink.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/control_escape.h"
#include "base/process.h"
#include "core/message_box.h"
#include "core/school_code_page.h"
#include "engine/code_page.h"
#include "kit/kit.h"

namespace {

void WriteLine(std::string_view message, std::string_view about, std::string_view detail = {}) {
  const std::string line = MessageLine(message, about, detail);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// The box has room for the message alone, so about and detail are dropped here.
class WindowSink final : public MessageSink {
 public:
  void Tell(std::string_view message, std::string_view, std::string_view) override {
    TheKit().Beep();
    MessageBox("ERROR", message);
  }
  void Warn(std::string_view, std::string_view) override {}
  // The order matters: the box needs the terminal, and the line on standard error must wait until
  // the terminal is released. That line also names about, which the box left out.
  [[noreturn]] void Fail(std::string_view message, std::string_view about) override {
    Tell(message, about, {});
    TheKit().ReleaseTerminal();
    WriteLine(message, about);
    std::exit(0);
  }
};

class StandardErrorSink final : public MessageSink {
 public:
  void Tell(std::string_view message, std::string_view about, std::string_view detail) override {
    WriteLine(message, about, detail);
  }
  void Warn(std::string_view message, std::string_view about) override {
    WriteLine("warning: " + std::string(message), about);
  }
  [[noreturn]] void Fail(std::string_view message, std::string_view about) override {
    WriteLine(message, about);
    std::exit(1);
  }
};

WindowSink windowSink;
StandardErrorSink standardErrorSink;
// Points at a static object and owns nothing.
MessageSink* current = &windowSink;

}  // namespace

void UseMessageWindow() {
  current = &windowSink;
}

void UseStandardErrorMessages() {
  current = &standardErrorSink;
}

MessageSink& CurrentMessageSink() {
  return *current;
}

// With all parts given, "prog", "GRADES", "not found" and "check the folder" become "prog: GRADES:
// not found: check the folder". Conversion to UTF-8 comes before escaping, so the escaping sees
// the bytes that are written.
std::string MessageLine(std::string_view message, std::string_view about, std::string_view detail) {
  std::string line = ProgramName();
  line += ": ";
  if (!about.empty()) {
    line += about;
    line += ": ";
  }
  line += message;
  if (!detail.empty()) {
    line += ": ";
    line += detail;
  }
  // Texts from the tables are in the school's code page; the terminal reads UTF-8. What the
  // message quotes stays on its line.
  return EscapeControlBytes(CodePageToUtf8(line, SchoolCodePage()));
}
