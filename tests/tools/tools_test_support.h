// Small helpers of the school_tables tests: a temporary folder, whole files in and out, the
// program run in a folder.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tools_test_XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The names of the files in a folder, sorted.
inline std::string ListFolder(const std::string& path) {
  std::string names;
  std::vector<std::string> all;
  for (const auto& e : std::filesystem::directory_iterator(path))
    all.push_back(e.path().filename().string());
  std::sort(all.begin(), all.end());
  for (const auto& n : all) names += n + " ";
  return names;
}

struct ProgramRun {
  int code = -1;
  std::string out, err;
};

#ifdef SR_SCHOOL_TABLES_PROGRAM
// Runs school_tables in folder with the given arguments (already quoted for the shell), with
// the environment settings in env ("NAME=value ...", or none) and SCHOOL_CODE_PAGE unset
// unless env sets it.
inline ProgramRun SchoolTables(const TempFolder& folder, const std::string& arguments,
                               const std::string& env = "") {
  const std::string command = "cd '" + folder.path() + "' && env -u SCHOOL_CODE_PAGE " + env +
                              " '" SR_SCHOOL_TABLES_PROGRAM "' " + arguments + " >'" +
                              folder.path() + "/.out' 2>'" + folder.path() + "/.err'";
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(folder / ".out");
  run.err = ReadFile(folder / ".err");
  std::filesystem::remove(folder / ".out");
  std::filesystem::remove(folder / ".err");
  return run;
}
#endif
