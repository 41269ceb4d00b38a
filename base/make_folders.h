// A folder made where there is none, with the folders above it that are missing, by a path in
// UTF-8 on every system.
#pragma once

#include <string>

// Makes the folder path (a relative one from the current folder) and every missing folder
// above it. True when path is a folder then (one already there included); false with errno set:
// ENOTDIR when it, or a part above it, is something else than a folder, EINVAL for an empty
// path, or the system's reason.
bool MakeFolders(const std::string& path);
