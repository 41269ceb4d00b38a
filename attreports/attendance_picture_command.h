// school_tables attendance-picture: the attendance of the chosen classes drawn as paper
// registers (pdf/attendance_picture.h), from the same run over the Attend table as the
// attendance reports make (attreports/attendance_register.h), in the school's code page. The
// command lives with the attendance reports, whose run it is; school_tables names it in its
// table of commands (tools/school_tables_commands.h) and the program is linked with it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// words: the arguments after the command. Exit status: 0 done; 1 failed (no Attend table, a
// damaged table, the output refused as one of the school's files or not written: nothing
// written); 2 usage error (an unknown option, no class or output, an output that is not
// .pdf, .png or .svg, classes that cannot be selected, more than one class for PNG or SVG).
int AttendancePictureCommand(const std::vector<std::string>& words, std::FILE* out, std::FILE* err);
