/*
 * Closes and writes POSIX descriptors, with ownership kept in one field.
 */
#include "base/file_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

void UniqueFd::reset(int fd) {
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

bool UniqueFd::Close() {
  // Given up before the close, so the destructor does not close the number again even when this
  // close fails.
  const int fd = release();
  return fd < 0 || ::close(fd) == 0;
}

bool WriteAll(int fd, const void* data, std::size_t size, std::size_t* written) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  bool ok = true;
  while (done < size) {
    // A short write moves done forward, and the next pass offers the rest.
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = 0;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written != nullptr) *written = done;
  return ok;
}
