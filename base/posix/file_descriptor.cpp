/*
 * Closes owned descriptors and moves whole buffers through system calls that may transfer only a
 * part. The loops retry a call that a signal interrupted and go on after the bytes already moved.
 * Writers fail when a call makes no progress, while both readers share one loop that takes the end
 * of the file as success with a short count.
 */
#include "base/file_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

void UniqueFd::reset(int fd) {
  // Resetting to the descriptor already held must not close it, or fd_ would name a closed one.
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

bool UniqueFd::Close() {
  // Given up before the close, so a failed close is reported but not repeated on a number that may
  // be in use again. Holding nothing counts as success.
  const int fd = release();
  return fd < 0 || ::close(fd) == 0;
}

bool WriteAll(int fd, const void* data, std::size_t size, std::size_t* written) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so it is cleared to keep the caller from reporting a
      // stale one.
      if (n == 0) errno = 0;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Set on failure too, so the caller can tell how much went out.
  if (written != nullptr) *written = done;
  return ok;
}

bool PwriteAll(int fd, const void* data, std::size_t size, std::uint64_t offset) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    // With offset 100 and 30 bytes done, the next call writes at 130; the descriptor's own
    // position does not move.
    const ssize_t n = ::pwrite(fd, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = 0;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

// The loop both reads share: read(p, n, done) is one system call for n bytes at done.
template <typename Read>
bool ReadUntilFullOrEnd(std::uint8_t* p, std::size_t size, std::size_t& got, Read read) {
  got = 0;
  while (got < size) {
    const ssize_t n = read(p + got, size - got, got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // The end of the file: the result is true, and got below size tells the caller it came early.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadAll(int fd, void* data, std::size_t size, std::size_t& got) {
  return ReadUntilFullOrEnd(
      static_cast<std::uint8_t*>(data), size, got,
      [fd](std::uint8_t* to, std::size_t n, std::size_t) { return ::read(fd, to, n); });
}

bool PreadAll(int fd, void* data, std::size_t size, std::uint64_t offset, std::size_t& got) {
  return ReadUntilFullOrEnd(static_cast<std::uint8_t*>(data), size, got,
                            [fd, offset](std::uint8_t* to, std::size_t n, std::size_t done) {
                              return ::pread(fd, to, n, static_cast<off_t>(offset + done));
                            });
}
