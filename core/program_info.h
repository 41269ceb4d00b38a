// What a report program answers on its command line before it starts the screen: --help
// (a short usage text) and --version (the program's name and the suite's version). The
// display switches (/C, /M) and other words not starting with "--" are left to the program.
#pragma once

#include <cstdio>

struct ProgramInfo {
  const char* name;     // "database_reports"
  const char* summary;  // one line on what the program does
};

// Looks through the arguments: --help or --version prints its answer on out and gives exit
// code 0; an option starting with "--" the programs do not know is named on err with exit
// code 2. Returns -1 when the program is to start as usual.
int AnswerProgramOptions(int argc, char** argv, const ProgramInfo& info, std::FILE* out,
                         std::FILE* err);
