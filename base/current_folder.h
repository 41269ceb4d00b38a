// Running a program on the files of another folder: the folder is made the current directory
// before anything opens a file, so that every relative path the run reads or writes is taken
// there, as if the program had been started in it.
#pragma once

#include <string>

// Makes dir the current directory. False, with the reason in error ("<dir>: No such file or
// directory"), when dir is empty, missing, not a folder, or cannot be entered or listed; the
// current directory is then left as it was.
bool EnterFolder(const std::string& dir, std::string& error);

// The folder a message names for dir: dir itself, except that "." (and "") is the folder the
// last EnterFolder entered, as it was given ("/srv/school"), or "." when none was entered.
std::string ShownFolder(const std::string& dir);
