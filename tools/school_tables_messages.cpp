#include "tools/school_tables_messages.h"

#include <string>

#include "base/control_escape.h"

void SayProblem(std::FILE* err, std::string_view message) {
  std::fprintf(err, "school_tables: %s\n", EscapeControlBytes(message).c_str());
}

void SayLine(std::FILE* out, std::string_view text) {
  std::fprintf(out, "%s\n", EscapeControlBytes(text).c_str());
}
