// The words a program was started with, in UTF-8 on every system: the names of tables, folders
// and files on its command line reach the calls of base/ as they were typed. (Windows gives
// main() its arguments in the ANSI code page, where most letters have no place and come out as
// '?'; there they are taken from the wide command line instead.)
#pragma once

#include <string>
#include <vector>

// The arguments, the program's name first; argc and argv are main()'s.
std::vector<std::string> ProgramArguments(int argc, char** argv);
