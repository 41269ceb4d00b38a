// make_printer_lib PATH: writes our printer definition library to PATH (used by the build).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/printer_lib_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_printer_lib PATH\n");
    return 2;
  }
  if (!WritePrinterLibrary(argv[1])) {
    std::fprintf(stderr, "make_printer_lib: cannot write %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  return 0;
}
