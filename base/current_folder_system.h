// The system's side of EnterFolder (current_folder.h).
#pragma once

#include <string>

// Makes the folder dir (not empty) the current directory once it is opened for listing: a
// folder that cannot be listed cannot be searched for the tables, whose names are matched in
// any letter case. False with the reason in error ("<dir>: No such file or directory").
bool MakeCurrentFolder(const std::string& dir, std::string& error);
