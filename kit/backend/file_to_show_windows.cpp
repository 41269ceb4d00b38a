#include "base/file_descriptor.h"
#include "base/windows/windows_system.h"
#include "kit/backend/file_to_show.h"

// CreateFileW with every sharing mode, so that the report's next writer may replace the file
// while it is shown; a descriptor of the C run time in binary mode, not inherited.
int OpenFileToShow(const std::string& path) {
  return OpenFileAt(kCurrentFolder, path, GENERIC_READ, OPEN_EXISTING);
}
