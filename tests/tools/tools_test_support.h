// Small helpers of the school_tables tests: a temporary folder, whole files in and out, the
// program run in a folder.
#pragma once

#if !defined(_WIN32)
#include <stdlib.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

class TempFolder {
 public:
  TempFolder() {
#if defined(_WIN32)
    // A new folder of a name no other has (create_directory fails for one there already).
    std::random_device random;
    for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
      const auto path = std::filesystem::temp_directory_path() /
                        ("tools_test_" + std::to_string(random()) + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(path, ec)) path_ = path.generic_string();
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "tools_test_XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
#endif
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const {
    return path_;
  }
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

// The path whose name is the UTF-8 text (on Windows a std::string path is taken in the ANSI code
// page).
inline std::filesystem::path Utf8Path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Gives the file at from the name to, which differs from it in letter case alone: through a
// third name, as a file system that ignores letter case (Windows', under Wine too) may take a
// move to the same name in another case for none.
inline void RenameInOtherLetterCase(const std::string& from, const std::string& to) {
  std::filesystem::rename(from, from + ".case");
  std::filesystem::rename(from + ".case", to);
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
#if defined(_WIN32)
// The words of a POSIX shell's command line as the tests write them: blanks part them; '...'
// keeps what it holds; "..." keeps what it holds but a backslash before ", \, $ or `; a
// backslash outside quotes keeps the character after it.
inline std::vector<std::string> ShellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const std::size_t end = std::min(line.find('\'', i + 1), line.size());
      word += line.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size() &&
            std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos)
          ++i;
        word += line[i];
      }
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// A word of a Windows command line, as the C run time reads it back into one argument: in
// double quotes, a quote in it after a backslash, and the backslashes before a quote (or the
// end) doubled. Within the quotes cmd.exe takes none of its own characters (& | < > ^).
inline std::string WindowsQuoted(const std::string& word) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

// The text with a caret before each character cmd.exe reads as its own, the quote among them:
// cmd then passes all of it on as it is, taking no part for a quoted one.
inline std::string CmdEscaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (std::string_view("()%!^\"<>&|").find(c) != std::string_view::npos) escaped += '^';
    escaped += c;
  }
  return escaped;
}
#endif

// Runs school_tables in folder with the given arguments (already quoted for the shell), with
// the environment settings in env ("NAME=value ...", or none) and SCHOOL_CODE_PAGE unset
// unless env sets it. On Windows the same words go through cmd.exe, quoted for its programs.
inline ProgramRun SchoolTables(const TempFolder& folder, const std::string& arguments,
                               const std::string& env = "") {
#if defined(_WIN32)
  static const std::string program =
      std::filesystem::absolute(SR_SCHOOL_TABLES_PROGRAM).make_preferred().string();
  std::string command = "cd /d " + WindowsQuoted(folder.path()) + " && set \"SCHOOL_CODE_PAGE=\"";
  for (const std::string& setting : ShellWords(env)) command += " && set " + WindowsQuoted(setting);
  command += " && " + CmdEscaped(WindowsQuoted(program));
  for (const std::string& word : ShellWords(arguments))
    command += " " + CmdEscaped(WindowsQuoted(word));
  command += " >" + WindowsQuoted(folder / ".out") + " 2>" + WindowsQuoted(folder / ".err");
#else
  const std::string command = "cd '" + folder.path() + "' && env -u SCHOOL_CODE_PAGE " + env +
                              " '" SR_SCHOOL_TABLES_PROGRAM "' " + arguments + " >'" +
                              folder.path() + "/.out' 2>'" + folder.path() + "/.err'";
#endif
  ProgramRun run;
#if defined(_WIN32)
  // The command line in wide characters: a name in any alphabet reaches the program as it is
  // (the ANSI code page that system() would pass it through has no room for most letters).
  // -1 is cmd.exe itself not started (a loaded Wine fails a start now and then): tried again.
  for (int tries = 0; tries < 3; ++tries) {
    run.code = ::_wsystem(Utf8Path(command).wstring().c_str());
    if (run.code != -1) break;
  }
#else
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  run.out = ReadFile(folder / ".out");
  run.err = ReadFile(folder / ".err");
  std::filesystem::remove(folder / ".out");
  std::filesystem::remove(folder / ".err");
  return run;
}
#endif
