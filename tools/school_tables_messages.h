// The lines school_tables writes about what it does and what went wrong.
#pragma once

#include <cstdio>
#include <string_view>

// Writes the problem as one line on err: "school_tables: " and message, every control byte of
// the message escaped (base/control_escape.h), so that a name or text it quotes cannot end the
// line or send the terminal a command.
void SayProblem(std::FILE* err, std::string_view message);

// Writes text as one line on out, every control byte escaped as SayProblem escapes it.
void SayLine(std::FILE* out, std::string_view text);
