#include "base/file_descriptor.h"
#include "base/make_folders_system.h"
#include "base/windows/windows_system.h"

bool MakeFolder(const std::string& path) {
  const std::wstring wide = PathAt(kCurrentFolder, path);
  return !wide.empty() && (::CreateDirectoryW(wide.c_str(), nullptr) || FailWithLastError());
}
