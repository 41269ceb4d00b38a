/*
 * Answers questions about the process and changes settings that hold for all of it. With the two
 * signals ignored, the write itself fails, with EFBIG or EPIPE.
 */
#include "base/process.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name

const char* ProgramName() {
  return program_invocation_short_name;
}

bool IsTerminal(int fd) {
  return ::isatty(fd) != 0;
}

void FailWritesPastTheSizeLimit() {
  ::signal(SIGXFSZ, SIG_IGN);
}

void FailWritesToClosedPipes() {
  ::signal(SIGPIPE, SIG_IGN);
}

// The heap's free top goes back to the system only once it exceeds 64 MiB (64 << 20 bytes).
void KeepFreedMemoryForReuse() {
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
