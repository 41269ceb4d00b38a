// The system's side of make_folders.cpp.
#pragma once

#include <string>

// Makes the one folder path, whose folder is there; false with errno set (EEXIST when
// something of that name is there).
bool MakeFolder(const std::string& path);
