// The system's side of the files written beside a file (temp_files.h): the calls by which the
// systems differ in making one. CreateFileBeside is written once over them.
#pragma once

#include <string>

#include "base/file_descriptor.h"

// Makes a new, empty file of name in the folder open at dirFd, never opening what is there (a
// link included): a plain file of that name alone, open for writing. No descriptor, errno set
// (EEXIST when the name is taken), otherwise.
UniqueFd CreateNewFileAt(int dirFd, const std::string& name);
// Removes the file CreateNewFileAt made as name and left open at fd.
void RemoveNewFile(int dirFd, const std::string& name, int fd);
