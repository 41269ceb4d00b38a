#include "core/program_info.h"

#include <cstring>

#include "base/version.h"

namespace {

void PrintUsage(const ProgramInfo& info, std::FILE* out) {
  std::fprintf(out,
               "usage: %s [/C | /M]\n"
               "       %s --help | --version\n"
               "\n"
               "%s\n"
               "Run it in the folder that holds the school's tables.\n"
               "\n"
               "  /C         colour attributes\n"
               "  /M         monochrome attributes (also when NO_COLOR is set)\n"
               "  --help     this text\n"
               "  --version  the program's version\n"
               "\n"
               "Reports go to the screen, to a printer on LPT1-LPT3 (set LPT1 to a device, a\n"
               "file or \"|command\") or to the file QJ.OUT; see man %s.\n",
               info.name, info.name, info.summary, info.name);
}

}  // namespace

int AnswerProgramOptions(int argc, char** argv, const ProgramInfo& info, std::FILE* out,
                         std::FILE* err) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--", 2) != 0) continue;
    if (std::strcmp(arg, "--help") == 0) {
      PrintUsage(info, out);
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::fprintf(out, "%s %s\n", info.name, SR_VERSION);
      return 0;
    }
    std::fprintf(err, "%s: unknown option %s (%s --help lists the options)\n", info.name, arg,
                 info.name);
    return 2;
  }
  return -1;
}
