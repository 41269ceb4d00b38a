// What the Windows side of base/ shares: the conversion between the program's UTF-8 and the
// system's wide characters, the errno of a system error, and names in a folder held open.
//
// A folder is held as a descriptor of the C run time over a directory handle opened with every
// sharing mode, as a POSIX folder descriptor is: the folder stays the one that was opened while
// it is held (Windows does not let an open folder be moved away). A name in it is reached
// through the folder's own path as the handle gives it (GetFinalPathNameByHandleW, in the long
// form "\\?\C:\..."), so that long paths work wherever the folder is.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The text in wide characters; empty (errno EILSEQ) when it is not UTF-8.
std::wstring WideFromUtf8(std::string_view text, bool* ok = nullptr);
std::string Utf8FromWide(std::wstring_view text);

// The errno nearest to a Windows error code (GetLastError()).
int ErrnoFromWindowsError(DWORD error);
// Sets errno from GetLastError() and gives false, for the return of a failed call.
bool FailWithLastError();

// The system handle of a descriptor (INVALID_HANDLE_VALUE when it has none).
HANDLE HandleOf(int fd);

// The path of the file or folder open as h, as the system has it at last (links followed), in
// the long form "\\?\C:\..."; empty, errno set, when it cannot be had.
std::wstring FinalPathOf(HANDLE h);

// Opens the folder path (relative ones from the folder open at at) as a descriptor; -1 with
// errno set.
int OpenFolderAt(int at, std::string_view path);

// The wide path of name in the folder open at dirFd (kCurrentFolder: the current folder); an
// empty one, errno set, when the folder's path cannot be had or name is not UTF-8.
std::wstring PathAt(int dirFd, std::string_view name);

// Opens name in the folder open at dirFd with CreateFileW (every sharing mode, so that other
// programs may read, replace and remove it meanwhile, as on POSIX) as a descriptor of the C
// run time; -1 with errno set.
int OpenFileAt(int dirFd, std::string_view name, DWORD access, DWORD disposition,
               DWORD flags = FILE_ATTRIBUTE_NORMAL);
