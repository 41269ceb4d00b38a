// The two parts of a path: the folder a name stands in, and the name; and the two joined.
#pragma once

#include <string>
#include <string_view>

// The folder: "." for a bare name, "/" for a name right under the root, else everything before
// the last slash.
inline std::string FolderOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// The name: everything after the last slash (all of a bare name; empty after a final slash).
inline std::string_view LastPathPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name in the folder: the name alone for an empty folder, one slash between them unless the
// folder ends in one already ("/" and "dir/" take the name right after their slash).
inline std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}
