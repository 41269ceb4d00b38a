#include "base/current_folder.h"

#include "base/current_folder_system.h"

namespace {

// The folder the run was moved into, as it was named.
std::string& EnteredFolder() {
  static std::string entered;
  return entered;
}

}  // namespace

bool EnterFolder(const std::string& dir, std::string& error) {
  if (dir.empty()) {
    error = "a folder is needed";
    return false;
  }
  if (!MakeCurrentFolder(dir, error)) return false;
  EnteredFolder() = dir;
  return true;
}

std::string ShownFolder(const std::string& dir) {
  if (!dir.empty() && dir != ".") return dir;
  return EnteredFolder().empty() ? "." : EnteredFolder();
}
