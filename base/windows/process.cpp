#include "base/process.h"

#include <io.h>

#include <string>

#include "base/ascii.h"
#include "base/windows/windows_system.h"

namespace {

std::string NameOfThisProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) return "program";
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::string name = Utf8FromWide(path.substr(path.find_last_of(L"\\/") + 1));
  if (name.size() > 4 &&
      EqualIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".EXE"))
    name.resize(name.size() - 4);
  return name;
}

}  // namespace

const char* ProgramName() {
  static const std::string name = NameOfThisProgram();
  return name.c_str();
}

bool IsTerminal(int fd) {
  // A console: its handle takes console modes (the C run time's _isatty says yes to the
  // null device as well, which is no terminal).
  DWORD mode = 0;
  return ::_isatty(fd) != 0 && ::GetConsoleMode(HandleOf(fd), &mode) != 0;
}

// Windows has no size-limit signal: a write past a limit fails by itself.
void FailWritesPastTheSizeLimit() {}

// A write to a pipe whose reader has gone fails by itself (ERROR_NO_DATA) on Windows.
void FailWritesToClosedPipes() {}

// The system's heap keeps what is freed within the process.
void KeepFreedMemoryForReuse() {}
