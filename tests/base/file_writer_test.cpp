// The one way to write a file: the new file beside its place goes on every way out of the
// program, and the place resolved once stays the one written whatever is swapped meanwhile.
#include "base/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/temporary_registry.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path path;
  Folder() {
    char name[] = "/tmp/file_writer_test.XXXXXX";
    path = ::mkdtemp(name);
  }
  ~Folder() { fs::remove_all(path); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

enum class Ending { kReturn, kExit, kTerm, kInt, kHup };

// A child makes a new file beside out.txt and ends as said before moving it.
TEST(FileWriter, NoNewFileOutlivesTheProgram) {
  for (const Ending ending :
       {Ending::kReturn, Ending::kExit, Ending::kTerm, Ending::kInt, Ending::kHup}) {
    SCOPED_TRACE(static_cast<int>(ending));
    Folder folder;
    const std::string path = (folder.path / "out.txt").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallTemporaryFileRemoval();
      static FileWriter writer;  // not destroyed on the way out: the registry removes its file
      if (!writer.Begin(path, TargetLinks::kReplace)) ::_exit(10);
      switch (ending) {
        case Ending::kReturn:
          std::exit(0);  // the exit of main
        case Ending::kExit:
          std::exit(3);
        case Ending::kTerm:
          ::raise(SIGTERM);
          break;
        case Ending::kInt:
          ::raise(SIGINT);
          break;
        case Ending::kHup:
          ::raise(SIGHUP);
          break;
      }
      ::_exit(11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (ending == Ending::kTerm || ending == Ending::kInt || ending == Ending::kHup) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;  // ended by the signal, as without the handler
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_NE(WEXITSTATUS(status), 10);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
  }
}

// The link and the folder of the place are looked up at Begin: what is swapped in before the
// move is replaced as a name, and nothing is written through it.
TEST(FileWriter, ThePlaceIsResolvedOnce) {
  Folder folder;
  const fs::path given = folder.path / "given";
  const fs::path swapped = folder.path / "swapped";
  fs::create_directory(given);
  fs::create_directory(swapped);
  std::ofstream(swapped / "TABLE.DB") << "table";
  const fs::path d = folder.path / "d";
  fs::create_directory_symlink(given, d);
  FileWriter writer;
  ASSERT_TRUE(writer.Begin((d / "out.pdf").string(), TargetLinks::kFollow));
  ASSERT_EQ(::write(writer.fd(), "new", 3), 3);
  fs::remove(d);
  fs::create_directory_symlink(swapped, d);
  fs::create_symlink("TABLE.DB", swapped / "out.pdf");
  fs::create_symlink(swapped / "TABLE.DB", given / "out.pdf");
  ASSERT_TRUE(writer.Commit(FileWriter::Placing::kReplace));
  std::ifstream table(swapped / "TABLE.DB");
  std::string held;
  std::getline(table, held);
  EXPECT_EQ(held, "table");
  EXPECT_FALSE(fs::is_symlink(given / "out.pdf"));
  EXPECT_EQ(fs::file_size(given / "out.pdf"), 3u);
}

// A second lock of a file another open file holds waits its bound, then gives EBUSY; within
// one process the locks of one file share.
TEST(TargetLock, WaitsItsBoundForAnother) {
  Folder folder;
  std::ofstream(folder.path / "T.DB") << "t";
  FileTarget target;
  ASSERT_TRUE(ResolveFileTarget((folder.path / "T.DB").string(), TargetLinks::kReplace, target));
  TargetLock first, again;
  ASSERT_TRUE(first.Acquire(target.folder.get(), target.name));
  ASSERT_TRUE(again.Acquire(target.folder.get(), target.name, std::chrono::milliseconds(0)));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TargetLock other;
    const bool got =
        other.Acquire(target.folder.get(), target.name, std::chrono::milliseconds(200));
    ::_exit(!got && errno == EBUSY ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A table reached through a symbolic link is locked by the file the link leads to: another
// program's lock, through the link or through the file's own name, waits for it.
TEST(TargetLock, AFileReachedThroughALinkIsLockedByItself) {
  Folder folder;
  fs::create_directory(folder.path / "elsewhere");
  std::ofstream(folder.path / "elsewhere" / "T.DB") << "t";
  fs::create_symlink(folder.path / "elsewhere" / "T.DB", folder.path / "T.DB");
  FileTarget linked, itself;
  ASSERT_TRUE(ResolveFileTarget((folder.path / "T.DB").string(), TargetLinks::kReplace, linked));
  ASSERT_TRUE(ResolveFileTarget((folder.path / "elsewhere" / "T.DB").string(),
                                TargetLinks::kReplace, itself));
  TargetLock held;
  ASSERT_TRUE(held.Acquire(linked.folder.get(), linked.name));
  ASSERT_TRUE(held.Holds());
  for (const FileTarget* other : {&linked, &itself}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TargetLock lock;
      const bool got =
          lock.Acquire(other->folder.get(), other->name, std::chrono::milliseconds(200));
      ::_exit(!got && errno == EBUSY ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << other->name;
  }
}

// The file put in place keeps the permissions of the one it replaces, but never its
// set-user-ID, set-group-ID or sticky bit.
TEST(FileWriter, KeepsThePermissionsButNotTheSetIdBits) {
  Folder folder;
  const fs::path path = folder.path / "QJ.OUT";
  const struct {
    mode_t old, kept;
  } cases[] = {{0640, 0640}, {04755, 0755}, {02750, 0750}, {01666, 0666}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old);
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
    FileWriter writer;
    ASSERT_TRUE(writer.Begin(path.string(), TargetLinks::kRefuse));
    ASSERT_TRUE(writer.Commit(FileWriter::Placing::kReplace));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.kept);
  }
}

}  // namespace
