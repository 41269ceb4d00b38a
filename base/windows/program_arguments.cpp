#include "base/program_arguments.h"

// windows.h (through windows_system.h) before shellapi.h, which needs its types.
// clang-format off
#include "base/windows/windows_system.h"
#include <shellapi.h>
// clang-format on

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // Without the wide command line (or with one that is not main()'s), the words main() has.
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) ::LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return words;
}
