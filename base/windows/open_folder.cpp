#include "base/open_folder.h"

#include "base/windows/windows_system.h"

UniqueFd OpenFolder(int at, std::string_view path) {
  return UniqueFd(OpenFolderAt(at, path));
}
