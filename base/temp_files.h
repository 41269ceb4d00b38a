// The files written beside a file for its next content, and the removal of those left behind.
//
// A new content is written to ".<name>.<pid>.<n>.tmp" in the same directory (the process id
// of the writer, a counter) and then renamed over the file. Its writer holds it locked
// (file_lock.h) from its creation for as long as it keeps it open. A process killed on the way
// leaves its file behind, unlocked. Such a file is abandoned once nobody holds it locked and
// it has not changed for kAbandonedAfter: a file being written, by this machine or by
// another one sharing the folder (whose process ids mean nothing here), stays locked.
//
// Only the files of the one name a writer is about to replace are ever removed, and only
// abandoned ones: a file of another name, or of a form other than the one above, is never
// touched, whatever its process id says.
//
// Everything is done relative to the folder's descriptor, so that the folder is the one that
// was opened, whatever its path names meanwhile.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/file_descriptor.h"

inline constexpr std::chrono::seconds kAbandonedAfter{5};

// A name of the form above for the file name (no folder) that no earlier call of this process
// gave.
std::string NameBeside(std::string_view name);

// Creates a new, empty file beside name in the folder open at dirFd (a name of the form above,
// never an existing file, never through a link), open for writing and for reading back (a
// database writer reads its own pages again) and locked through the descriptor given, after
// removing the abandoned files of that form left beside name. Gives the descriptor and its name
// in temp, or no descriptor with errno set. The lock ends when the descriptor (and every copy
// of it) is closed: a writer keeps it open until the file is in place, or removed. Most writers
// want FileWriter (file_writer.h), which also registers the file to be removed on every way out
// of the program.
UniqueFd CreateFileBeside(int dirFd, std::string_view name, std::string& temp);

// Removes the abandoned files of the form above left beside name in the folder open at dirFd.
void RemoveAbandonedFilesBeside(int dirFd, std::string_view name);
