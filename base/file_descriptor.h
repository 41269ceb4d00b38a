// System file descriptors: an owner that closes the descriptor on every way out, a write that
// goes on until every byte is written, and reads that go on until the bytes asked for or the
// end of the file.
#pragma once

#include <cstddef>
#include <cstdint>

// The descriptor that stands for the current folder where a call takes a folder's descriptor
// (the system's own AT_FDCWD on POSIX).
inline constexpr int kCurrentFolder = -100;

// Owns one open descriptor (or none: -1) and closes it when it goes. Move-only: exactly one
// owner closes a descriptor, once.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held (the outcome of that close is not looked at) and takes fd.
  void reset(int fd = -1);
  // Closes now and tells whether the close succeeded, where a late write error shows. True
  // when nothing was held.
  bool Close();

 private:
  int fd_ = -1;
};

// Writes the size bytes at data to fd, in as many writes as the system takes, again after a
// write interrupted by a signal. True when every byte is written. False when a write fails
// (errno tells why) or takes no byte at all (errno is then 0). written, when given, receives
// the number of bytes written either way.
bool WriteAll(int fd, const void* data, std::size_t size, std::size_t* written = nullptr);
// The same at the given offset of fd, without moving its file position.
bool PwriteAll(int fd, const void* data, std::size_t size, std::uint64_t offset);

// Reads up to size bytes from fd into data, in as many reads as the system takes, again after a
// read interrupted by a signal, until size bytes are read or the file ends. True unless a read
// fails (errno tells why); got receives the number of bytes read either way.
bool ReadAll(int fd, void* data, std::size_t size, std::size_t& got);
// The same from the given offset of fd, without moving its file position.
bool PreadAll(int fd, void* data, std::size_t size, std::uint64_t offset, std::size_t& got);
