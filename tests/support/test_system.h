// What the tests need of the system that the standard library does not give, the same on every
// system: a new folder of their own, the environment, this process's id and one of a process
// that has ended, and ageing a file.
#pragma once

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#endif

namespace testsystem {

// Makes a new, empty folder under the system's temporary folder, its name beginning with
// prefix; an empty path when none can be made.
inline std::filesystem::path NewTempFolder(const std::string& prefix) {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
#if defined(_WIN32)
  static unsigned count = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path =
        temp / (prefix + "." + std::to_string(::_getpid()) + "." + std::to_string(count++));
    std::error_code ec;
    if (std::filesystem::create_directory(path, ec)) return path;
  }
  return {};
#else
  std::string pattern = (temp / (prefix + ".XXXXXX")).string();
  return ::mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern)
                                              : std::filesystem::path();
#endif
}

// Sets the environment variable name to value, or removes it (nullptr), for this process and
// the programs it starts. Windows keeps no variable with an empty value: there "" removes it.
inline void SetEnvironment(const std::string& name, const char* value) {
#if defined(_WIN32)
  ::_putenv_s(name.c_str(), value != nullptr ? value : "");
#else
  if (value != nullptr)
    ::setenv(name.c_str(), value, 1);
  else
    ::unsetenv(name.c_str());
#endif
}

inline unsigned long ThisProcessId() {
#if defined(_WIN32)
  return static_cast<unsigned long>(::_getpid());
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

// Opens the file at path for reading and writing (what a lock for writing needs), shared with
// every other opening as the programs' own are; -1 when it cannot be opened.
inline int OpenForReadingAndWriting(const std::string& path) {
#if defined(_WIN32)
  const HANDLE h =
      ::CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
  if (fd < 0) ::CloseHandle(h);
  return fd;
#else
  return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
#endif
}

// The id of a process that is running (on POSIX this one's parent, on Windows this one).
inline unsigned long LiveProcessId() {
#if defined(_WIN32)
  return ThisProcessId();
#else
  return static_cast<unsigned long>(::getppid());
#endif
}

// The id of a process of this machine that has ended (on Windows, where a writer's file is
// told abandoned by its lock alone, one no process has had yet: ids are multiples of four).
inline unsigned long EndedProcessId() {
#if defined(_WIN32)
  return 4999997;
#else
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return static_cast<unsigned long>(pid);
#endif
}

// Sets the file's last change of content (and access) a minute back; a symbolic link itself,
// not what it names. False when that cannot be done.
inline bool MakeFileOld(const std::string& path) {
#if defined(_WIN32)
  // Through a handle of its own that shares everything: the file may be open, or a folder.
  const HANDLE h =
      ::CreateFileW(std::filesystem::path(path).wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks;
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  ticks.QuadPart -= 60ULL * 10'000'000;  // file times count 100-nanosecond ticks
  FILETIME old;
  old.dwLowDateTime = ticks.LowPart;
  old.dwHighDateTime = ticks.HighPart;
  const bool set = ::SetFileTime(h, nullptr, &old, &old) != 0;
  ::CloseHandle(h);
  return set;
#else
  struct timespec times[2];
  if (::clock_gettime(CLOCK_REALTIME, &times[0]) != 0) return false;
  times[0].tv_sec -= 60;
  times[1] = times[0];
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
#endif
}

// Whether names in the current folder that differ in letter case only name different files
// (as on Linux) or one file (as on Windows and macOS).
inline bool FolderTellsLetterCasesApart() {
  const std::filesystem::path probe = "letter_case_probe";
  { std::ofstream(probe) << ""; }
  const bool apart = !std::filesystem::exists("LETTER_CASE_PROBE");
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return apart;
}

// Whether the system limits the size of the files a process writes (RLIMIT_FSIZE), and
// WithFileSizeLimit can make a write fail for want of room; Windows has no such limit.
#if defined(_WIN32)
inline constexpr bool kFileSizeLimits = false;
#else
inline constexpr bool kFileSizeLimits = true;
#endif

// Runs f with the files this process writes limited to bytes (kFileSizeLimits only): writes
// past it fail (EFBIG), whoever runs it. False when the limit could not be set or put back.
inline bool WithFileSizeLimit(std::uint64_t bytes, const std::function<void()>& f) {
#if defined(_WIN32)
  (void)bytes;
  (void)f;
  return false;
#else
  rlimit old;
  if (::getrlimit(RLIMIT_FSIZE, &old) != 0) return false;
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(bytes);
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  const bool set = ::setrlimit(RLIMIT_FSIZE, &low) == 0;
  if (set) f();
  const bool back = ::setrlimit(RLIMIT_FSIZE, &old) == 0;
  ::signal(SIGXFSZ, previous);
  return set && back;
#endif
}

}  // namespace testsystem
