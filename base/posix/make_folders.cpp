/*
 * Makes a single folder: a missing parent or an existing name fails.
 */
#include <sys/stat.h>

#include "base/make_folders_system.h"

bool MakeFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0;
}
