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
#include <cstdio>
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

// Runs f with this process's standard output (descriptor 1, and on Windows the handle the
// system keeps for it) going to the file at path, made anew and written byte for byte; puts
// it back after. False when the file cannot be made.
inline bool WithStandardOutputIn(const std::string& path, const std::function<void()>& f) {
  std::fflush(stdout);
#if defined(_WIN32)
  const int saved = ::_dup(1);
  const int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0644);
  if (fd < 0) {
    ::_close(saved);
    return false;
  }
  ::_dup2(fd, 1);
  ::_close(fd);
  f();
  std::fflush(stdout);
  ::_dup2(saved, 1);
  ::_close(saved);
#else
  const int saved = ::dup(STDOUT_FILENO);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    ::close(saved);
    return false;
  }
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
  f();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
#endif
  return true;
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

// Whether the system is a POSIX one, with its shell (sh and the tools a print command calls),
// its devices (/dev/null, /dev/full), fork and signals: what a case about them needs.
#if defined(_WIN32)
inline constexpr bool kPosixSystem = false;
#else
inline constexpr bool kPosixSystem = true;
#endif

// A copy of this process (fork) that runs body and ends with status 0; its id, or -1 when
// none was started (always so where there is no fork: see kPosixSystem).
inline long StartChild(const std::function<void()>& body) {
#if defined(_WIN32)
  (void)body;
  return -1;
#else
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  return static_cast<long>(pid);
#endif
}

// Ends the child started by StartChild at once (SIGKILL).
inline void KillChild(long pid) {
#if defined(_WIN32)
  (void)pid;
#else
  ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

// Waits for the end of the child started by StartChild: its exit status, 128 and the signal's
// number for one a signal ended (as a shell gives), -1 when it cannot be waited for.
inline int WaitChild(long pid) {
#if defined(_WIN32)
  (void)pid;
  return -1;
#else
  int status = 0;
  if (::waitpid(static_cast<pid_t>(pid), &status, 0) != static_cast<pid_t>(pid)) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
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
