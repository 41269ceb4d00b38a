#include "base/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

bool IsOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

// A pipe whose two ends are owned by the test.
struct Pipe {
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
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
    UniqueFd b(::dup(w));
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

void OnAlarm(int) {}

TEST(BaseWriteAll, EveryByteArrivesInOrderThoughSignalsInterruptTheWrites) {
  // A pipe holds far less than this, so the writer blocks again and again while a timer
  // interrupts it; an interrupted write must be started again, not taken as a failure.
  const auto bytes = Pattern(4 << 20);
  Pipe p;
  struct sigaction sa {
  }, old{};
  sa.sa_handler = OnAlarm;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: the writes see EINTR
  ASSERT_EQ(::sigaction(SIGALRM, &sa, &old), 0);
  std::vector<unsigned char> got;
  std::thread reader([&] {
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &block, nullptr);  // the signals go to the writer
    unsigned char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(p.read.get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got.insert(got.end(), chunk, chunk + n);
      if (got.size() % (256 << 10) < sizeof chunk) ::usleep(2000);
    }
  });
  itimerval every{{0, 500}, {0, 500}};
  ::setitimer(ITIMER_REAL, &every, nullptr);
  std::size_t written = 0;
  const bool ok = WriteAll(p.write.get(), bytes.data(), bytes.size(), &written);
  itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  p.write.reset();
  reader.join();
  ::sigaction(SIGALRM, &old, nullptr);
  EXPECT_TRUE(ok);
  EXPECT_EQ(written, bytes.size());
  EXPECT_TRUE(got == bytes);
}

TEST(BaseWriteAll, AFailedWriteGivesFalseTheErrorAndTheCountWritten) {
  // No room at all.
  UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  if (full.valid()) {
    const auto bytes = Pattern(100);
    std::size_t written = 99;
    errno = 0;
    EXPECT_FALSE(WriteAll(full.get(), bytes.data(), bytes.size(), &written));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(written, 0u);
  }
  // The reader has gone: a pipe that takes nothing more.
  Pipe p;
  p.read.reset();
  struct sigaction ign {
  }, old{};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  ::sigaction(SIGPIPE, &ign, &old);
  const char text[] = "abc";
  errno = 0;
  EXPECT_FALSE(WriteAll(p.write.get(), text, 3));
  EXPECT_EQ(errno, EPIPE);
  ::sigaction(SIGPIPE, &old, nullptr);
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

  char name[] = "/tmp/base_read_all.XXXXXX";
  const UniqueFd file(::mkstemp(name));
  ASSERT_TRUE(file.valid());
  ::unlink(name);
  ASSERT_TRUE(PwriteAll(file.get(), "0123456789", 10, 0));
  ASSERT_TRUE(PwriteAll(file.get(), "xy", 2, 12));  // past the end: a hole of zeros
  ASSERT_TRUE(PreadAll(file.get(), rest, 6, 8, got));
  EXPECT_EQ(std::string(rest, got), std::string("89\0\0xy", 6));
  ASSERT_TRUE(PreadAll(file.get(), rest, 10, 13, got));
  EXPECT_EQ(std::string(rest, got), "y");
  EXPECT_EQ(::lseek(file.get(), 0, SEEK_CUR), 0);  // the file position stays where it was

  errno = 0;
  EXPECT_FALSE(ReadAll(-1, buffer, sizeof buffer, got));
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(PreadAll(p.read.get(), buffer, sizeof buffer, 0, got));  // a pipe has no offsets
  EXPECT_EQ(errno, ESPIPE);
}

}  // namespace
