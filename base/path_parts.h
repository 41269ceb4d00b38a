// The two parts of a path: the folder a name stands in, and the name; and the two joined.
#pragma once

#include <string>
#include <string_view>

// What parts a path: on Windows a backslash as well as a slash.
#if defined(_WIN32)
inline constexpr std::string_view kPathSeparators = "/\\";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// The folder: "." for a bare name, the root ("/"; on Windows also "\" and a drive's, "C:\")
// for a name right under it, else everything before the last separator.
inline std::string FolderOfPath(std::string_view path) {
  const std::size_t slash = path.find_last_of(kPathSeparators);
  if (slash == std::string_view::npos) return ".";
#if defined(_WIN32)
  if (slash == 2 && path[1] == ':') return std::string(path.substr(0, 3));
#endif
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

// The name: everything after the last separator (all of a bare name; empty after a final one).
inline std::string_view LastPathPart(std::string_view path) {
  const std::size_t slash = path.find_last_of(kPathSeparators);
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name in the folder: the name alone for an empty folder, one slash between them unless the
// folder ends in a separator already ("/" and "dir/" take the name right after theirs).
inline std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && kPathSeparators.find(path.back()) == std::string_view::npos)
    path.push_back('/');
  path.append(name);
  return path;
}
