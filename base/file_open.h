// Opening a file for writing where a writer must not be led astray (no link followed unless
// asked, no wait for a FIFO's reader, never the program's terminal), and what a writer does
// with an open file: empty it, hold a second descriptor of it, read it whatever it was opened
// for, give it a second name.
#pragma once

#include <string>
#include <string_view>

#include "base/file_status.h"

enum class Creating : unsigned char {
  kNever,        // only a file that is there (ENOENT otherwise)
  kWhenMissing,  // the file there, or a new one
  kOnlyNew,      // only a new one (EEXIST when there is one)
};

struct WriteOpening {
  Creating creating = Creating::kNever;
  bool alsoReading = false;  // open for reading too
  bool followLinks = false;  // else a symbolic link of that name is refused (ELOOP)
};

// Opens name (relative ones from the folder open at dirFd) for writing without waiting for a
// reader (a FIFO that has none is refused) and never as the program's terminal; the descriptor
// writes blocking (as a printer device needs) and is not inherited by the programs this one
// starts. A new file gets the permissions 0666 allow under the umask. -1 with errno set.
int OpenForWriting(int dirFd, std::string_view name, const WriteOpening& how);

// Opens name (as above) for reading, to look at what it holds: without waiting for a writer
// (a FIFO opens at once), never as the program's terminal, a symbolic link refused (ELOOP).
// -1 with errno set.
int OpenToLookAt(int dirFd, std::string_view name);

// Empties the file open at fd for writing. False with errno set.
bool EmptyOpenFile(int fd);

// The descriptor of the standard output.
inline constexpr int kStandardOutputFd = 1;

// A second descriptor of the file open at fd (never one of the three standard ones), not
// inherited by the programs this one starts; -1 with errno set.
int DuplicateDescriptor(int fd);

// A descriptor that reads the plain file open at fd (its status st), whatever fd was opened
// for: a second one of fd when fd reads, else the file opened again for reading (and checked
// to be that file). -1 when it cannot be read.
int ReadingDescriptor(int fd, const FileStatus& st);

// Gives the file existing in the folder open at dirFd the second name name there (a hard link).
// False with errno set (EEXIST: the name is taken).
bool AddNameAt(int dirFd, const std::string& existing, const std::string& name);
// Removes name from the folder open at dirFd (nothing when it is not there).
void RemoveName(int dirFd, const std::string& name);
