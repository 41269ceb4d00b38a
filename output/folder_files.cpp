#include "output/folder_files.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <cctype>
#include <string>

#include "base/ascii.h"

namespace {

bool IsHexDigit(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string_view LastPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether a file written at path would take the place of one of those files: an existing
// regular file named in their form (as given, or as the path resolves), or one of the places
// IsFolderFilePlace names.
bool WouldReplaceFolderFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    char resolved[PATH_MAX];
    if (IsFolderFileName(LastPart(path)) ||
        (::realpath(path.c_str(), resolved) != nullptr && IsFolderFileName(LastPart(resolved))))
      return true;
  }
  return IsFolderFilePlace(path);
}

}  // namespace

bool IsFolderFileName(std::string_view name) {
  if (EqualIgnoringAsciiCase(name, "PRINTER.LIB") || EqualIgnoringAsciiCase(name, "QJ.OUT"))
    return true;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view ext = name.substr(dot + 1);
  if (EqualIgnoringAsciiCase(ext, "DB") || EqualIgnoringAsciiCase(ext, "MB") ||
      EqualIgnoringAsciiCase(ext, "PX"))
    return true;
  if (ext.size() != 3) return false;
  const char first = UpperAscii(ext[0]);
  if (first != 'X' && first != 'Y') return false;
  const char second = UpperAscii(ext[1]);
  return (IsHexDigit(ext[1]) || second == 'G') && IsHexDigit(ext[2]);
}

bool IsFolderFile(const struct stat& st) {
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return false;
  bool found = false;
  while (!found) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    if (!IsFolderFileName(entry->d_name)) continue;
    struct stat other;
    found = ::stat(entry->d_name, &other) == 0 && other.st_dev == st.st_dev &&
            other.st_ino == st.st_ino;
  }
  ::closedir(dir);
  return found;
}

bool IsFolderFilePlace(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) && IsFolderFile(st);
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat folderSt, here;
  return IsFolderFileName(LastPart(path)) && ::stat(folder.c_str(), &folderSt) == 0 &&
         ::stat(".", &here) == 0 && folderSt.st_dev == here.st_dev &&
         folderSt.st_ino == here.st_ino;
}

std::string FolderFileOutputRefusal(const std::string& path) {
  return FolderFileOutputRefusal(path, "PDF");
}

std::string FolderFileOutputRefusal(const std::string& path, std::string_view what) {
  if (!WouldReplaceFolderFile(path)) return std::string();
  return "cannot write " + path + ": it is one of the school's files; no " + std::string(what) +
         " was written";
}
