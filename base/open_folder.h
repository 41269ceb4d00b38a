// A folder opened to reach the names in it: the calls that take a folder's descriptor
// (file_status.h, file_writer.h) then work in that folder, whatever its path names meanwhile.
#pragma once

#include <string_view>

#include "base/file_descriptor.h"

// Opens the folder path (a relative one from the folder open at at; empty: that folder itself),
// for listing where it may be listed, else only as a place to reach names in; not inherited by
// the programs this one starts. Invalid, errno set, when it cannot be opened (ENOTDIR: path
// names no folder).
UniqueFd OpenFolder(int at, std::string_view path);
