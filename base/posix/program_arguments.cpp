#include "base/program_arguments.h"

// The words are the bytes given, as the system keeps them.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
