// The system's side of the files written beside a file (temp_files.h): the calls by which the
// systems differ in making one. CreateFileBeside is written once over them.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"
#include "base/file_status.h"

// Makes a new, empty file of name in the folder open at dirFd, never opening what is there (a
// link included): a plain file of that name alone, open for writing. No descriptor, errno set
// (EEXIST when the name is taken), otherwise.
UniqueFd CreateNewFileAt(int dirFd, const std::string& name);
// Removes the file CreateNewFileAt made as name and left open at fd.
void RemoveNewFile(int dirFd, const std::string& name, int fd);
// Removes the file name in the folder open at dirFd when it is provably abandoned: a plain
// file nobody holds locked that has not changed for kAbandonedAfter (temp_files.h).
void RemoveIfAbandoned(int dirFd, std::string_view name);
// Whether the file of status st has not changed for age, by the system's clock.
bool UnchangedFor(const FileStatus& st, std::chrono::seconds age);
