#include <cerrno>
#include <cstring>

#include "base/current_folder_system.h"
#include "base/file_descriptor.h"
#include "base/windows/windows_system.h"

bool MakeCurrentFolder(const std::string& dir, std::string& error) {
  const UniqueFd fd(OpenFolderAt(kCurrentFolder, dir));
  const std::wstring path = fd.valid() ? PathAt(fd.get(), ".") : std::wstring();
  if (path.empty() || !::SetCurrentDirectoryW(path.c_str())) {
    if (fd.valid() && !path.empty()) FailWithLastError();
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
