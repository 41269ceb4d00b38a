#include "base/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

#if defined(_WIN32)
bool IsOpen(int fd) {
  return ::_get_osfhandle(fd) != -1;
}
int Duplicate(int fd) {
  return ::_dup(fd);
}
bool MakePipe(int fds[2]) {
  return ::_pipe(fds, 1 << 16, _O_BINARY | _O_NOINHERIT) == 0;
}
// A new file of the test's own, removed when it is closed.
int OpenScratchFile() {
  static int count = 0;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("base_read_all." + std::to_string(::_getpid()) + "." + std::to_string(count++));
  return ::_wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY,
                  _S_IREAD | _S_IWRITE);
}
long long PositionOf(int fd) {
  return ::_lseeki64(fd, 0, SEEK_CUR);
}
#else
bool IsOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}
int Duplicate(int fd) {
  return ::dup(fd);
}
bool MakePipe(int fds[2]) {
  return ::pipe2(fds, O_CLOEXEC) == 0;
}
// A new file of the test's own, removed when it is closed.
int OpenScratchFile() {
  char name[] = "/tmp/base_read_all.XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd >= 0) ::unlink(name);
  return fd;
}
long long PositionOf(int fd) {
  return ::lseek(fd, 0, SEEK_CUR);
}
#endif

// A pipe whose two ends are owned by the test.
struct Pipe {
  Pipe() {
    int fds[2];
    if (MakePipe(fds)) {
      read.reset(fds[0]);
      write.reset(fds[1]);
    }
  }
  UniqueFd read;
  UniqueFd write;
};

TEST(BaseUniqueFd, ClosesExactlyOnceWhateverPathTheOwnerTakes) {
  Pipe p;
  ASSERT_TRUE(p.read.valid() && p.write.valid());
  const int r = p.read.get();
  const int w = p.write.get();
  {
    UniqueFd moved(std::move(p.read));
    EXPECT_FALSE(p.read.valid());
    EXPECT_TRUE(IsOpen(r));
    UniqueFd target(std::move(moved));
    EXPECT_EQ(target.get(), r);
  }
  EXPECT_FALSE(IsOpen(r));  // closed by the last owner
  {
    UniqueFd a(w);
    UniqueFd b(Duplicate(w));
    const int bfd = b.get();
    a = std::move(b);  // the descriptor a held is closed, b's carries over
    EXPECT_FALSE(IsOpen(w));
    EXPECT_TRUE(IsOpen(bfd));
    UniqueFd& same = a;  // a move onto itself keeps the descriptor
    a = std::move(same);
    EXPECT_TRUE(IsOpen(bfd));
    p.write.release();  // w was handed to a above
  }
}

TEST(BaseUniqueFd, ReleaseKeepsTheDescriptorAndCloseTellsTheOutcome) {
  Pipe p;
  const int r = p.read.release();
  EXPECT_FALSE(p.read.valid());
  EXPECT_TRUE(IsOpen(r));
  UniqueFd again(r);
  again.reset(r);  // taking the same descriptor again does not close it
  EXPECT_TRUE(IsOpen(r));
  EXPECT_TRUE(again.Close());
  EXPECT_FALSE(IsOpen(r));
  EXPECT_FALSE(again.valid());
  EXPECT_TRUE(again.Close());  // nothing held: nothing to fail
}

std::vector<unsigned char> Pattern(std::size_t n) {
  std::vector<unsigned char> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + i / 251);
  return v;
}

#if !defined(_WIN32)
void OnAlarm(int) {}
#endif

// A pipe holds far less than this, so the writer blocks again and again while a slow reader
// takes the bytes; on POSIX a timer interrupts the writes meanwhile, and an interrupted write
// must be started again, not taken as a failure. (Windows has no signals that interrupt a
// write: the bytes go through the pipe uninterrupted.)
TEST(BaseWriteAll, EveryByteArrivesInOrderThoughSignalsInterruptTheWrites) {
  const auto bytes = Pattern(4 << 20);
  Pipe p;
#if !defined(_WIN32)
  struct sigaction sa {
  }, old{};
  sa.sa_handler = OnAlarm;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: the writes see EINTR
  ASSERT_EQ(::sigaction(SIGALRM, &sa, &old), 0);
#endif
  std::vector<unsigned char> got;
  std::thread reader([&] {
#if !defined(_WIN32)
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);  // the signals go to the writer
#endif
    unsigned char chunk[4096];
    for (;;) {
      const auto n = ::read(p.read.get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got.insert(got.end(), chunk, chunk + n);
      if (got.size() % (256 << 10) < sizeof chunk)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
#if !defined(_WIN32)
  itimerval every{{0, 500}, {0, 500}};
  ::setitimer(ITIMER_REAL, &every, nullptr);
#endif
  std::size_t written = 0;
  const bool ok = WriteAll(p.write.get(), bytes.data(), bytes.size(), &written);
#if !defined(_WIN32)
  itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
#endif
  p.write.reset();
  reader.join();
#if !defined(_WIN32)
  ::sigaction(SIGALRM, &old, nullptr);
#endif
  EXPECT_TRUE(ok);
  EXPECT_EQ(written, bytes.size());
  EXPECT_TRUE(got == bytes);
}

TEST(BaseWriteAll, AFailedWriteGivesFalseTheErrorAndTheCountWritten) {
#if !defined(_WIN32)
  // No room at all (Windows has no device that is always full).
  UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  if (full.valid()) {
    const auto bytes = Pattern(100);
    std::size_t written = 99;
    errno = 0;
    EXPECT_FALSE(WriteAll(full.get(), bytes.data(), bytes.size(), &written));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(written, 0u);
  }
#endif
  // The reader has gone: a pipe that takes nothing more.
  Pipe p;
  p.read.reset();
#if !defined(_WIN32)
  struct sigaction ign {
  }, old{};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  ::sigaction(SIGPIPE, &ign, &old);
#endif
  const char text[] = "abc";
  errno = 0;
  EXPECT_FALSE(WriteAll(p.write.get(), text, 3));
  EXPECT_EQ(errno, EPIPE);
#if !defined(_WIN32)
  ::sigaction(SIGPIPE, &old, nullptr);
#endif
  // Nothing to write always succeeds, even on a descriptor that cannot be written.
  std::size_t written = 5;
  EXPECT_TRUE(WriteAll(-1, text, 0, &written));
  EXPECT_EQ(written, 0u);
}

// A read takes what arrives in pieces until it has all it asked for, or the writer ends; a read
// at an offset does the same in a file; a descriptor that cannot be read gives false.
TEST(BaseReadAll, TakesEveryPieceUntilFullOrTheEnd) {
  Pipe p;
  std::thread writer([&] {
    for (const char* piece : {"ab", "cde", "f"}) {
      ASSERT_TRUE(WriteAll(p.write.get(), piece, std::char_traits<char>::length(piece)));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    p.write.reset();
  });
  char buffer[4];
  std::size_t got = 0;
  ASSERT_TRUE(ReadAll(p.read.get(), buffer, sizeof buffer, got));
  EXPECT_EQ(std::string(buffer, got), "abcd");
  char rest[10];
  ASSERT_TRUE(ReadAll(p.read.get(), rest, sizeof rest, got));
  EXPECT_EQ(std::string(rest, got), "ef");  // the writer ended
  writer.join();

  const UniqueFd file(OpenScratchFile());
  ASSERT_TRUE(file.valid());
  ASSERT_TRUE(PwriteAll(file.get(), "0123456789", 10, 0));
  ASSERT_TRUE(PwriteAll(file.get(), "xy", 2, 12));  // past the end: a hole of zeros
  ASSERT_TRUE(PreadAll(file.get(), rest, 6, 8, got));
  EXPECT_EQ(std::string(rest, got), std::string("89\0\0xy", 6));
  ASSERT_TRUE(PreadAll(file.get(), rest, 10, 13, got));
  EXPECT_EQ(std::string(rest, got), "y");
  EXPECT_EQ(PositionOf(file.get()), 0);  // the file position stays where it was

  errno = 0;
  EXPECT_FALSE(ReadAll(-1, buffer, sizeof buffer, got));
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(PreadAll(p.read.get(), buffer, sizeof buffer, 0, got));  // a pipe has no offsets
  EXPECT_EQ(errno, ESPIPE);
}

}  // namespace
