#include "tools/school_tables_messages.h"

#include "base/control_escape.h"

void SayProblem(std::FILE* err, std::string_view message) {
  WriteEscapedLine(err, "school_tables: ", message);
}

void SayLine(std::FILE* out, std::string_view text) {
  WriteEscapedLine(out, "", text);
}
