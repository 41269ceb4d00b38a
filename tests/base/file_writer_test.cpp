// The one way to write a file: the new file beside its place goes on every way out of the
// program, and the place resolved once stays the one written whatever is swapped meanwhile.
#include "base/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/temporary_registry.h"

namespace {

namespace fs = std::filesystem;

// The other program of a test is its death test's child. On Windows that child is the test
// program started again, which runs the test from its start up to the statement: it finds the
// folder of the test in the environment, and leaves alone what the parent holds there.
constexpr char kFolderVariable[] = "SR_FILE_WRITER_TEST_FOLDER";

// The folder the parent has named ("" for none). On Windows the system's environment, which a
// child inherits (the C run time keeps a copy of its own).
std::string ParentFolder() {
#if defined(_WIN32)
  char value[MAX_PATH * 4];
  const DWORD n = ::GetEnvironmentVariableA(kFolderVariable, value, sizeof value);
  return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
#else
  const char* value = std::getenv(kFolderVariable);
  return value != nullptr ? value : "";
#endif
}

bool InChild() {
  return !ParentFolder().empty();
}

void SetFolderVariable(const std::string& value) {
#if defined(_WIN32)
  ::SetEnvironmentVariableA(kFolderVariable, value.empty() ? nullptr : value.c_str());
#else
  if (value.empty())
    ::unsetenv(kFolderVariable);
  else
    ::setenv(kFolderVariable, value.c_str(), 1);
#endif
}

struct Folder {
  fs::path path;
  bool owned = true;  // made here: false in the child, which finds it made
  Folder() {
    if (InChild()) {
      path = ParentFolder();
      owned = false;
      return;
    }
#if defined(_WIN32)
    static int count = 0;
    path = fs::temp_directory_path() /
           ("file_writer_test." + std::to_string(::_getpid()) + "." + std::to_string(count++));
    fs::create_directory(path);
#else
    char name[] = "/tmp/file_writer_test.XXXXXX";
    path = ::mkdtemp(name);
#endif
    SetFolderVariable(path.string());
  }
  ~Folder() {
    if (!owned) return;
    SetFolderVariable("");
    fs::remove_all(path);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

enum class Ending { kReturn, kExit, kTerm, kInt, kHup };

#if defined(_WIN32)
constexpr Ending kEndings[] = {Ending::kReturn, Ending::kExit};
#else
constexpr Ending kEndings[] = {Ending::kReturn, Ending::kExit, Ending::kTerm, Ending::kInt,
                               Ending::kHup};
#endif

// A child makes a new file beside out.txt and ends as said before moving it. (Windows has no
// ending signals: a console's control events reach the registry's handler instead.)
TEST(FileWriter, NoNewFileOutlivesTheProgram) {
  for (const Ending ending : kEndings) {
    SCOPED_TRACE(static_cast<int>(ending));
    Folder folder;
    const std::string path = (folder.path / "out.txt").string();
    const auto ended = [ending](int status) {
      switch (ending) {
        case Ending::kReturn:
          return ::testing::ExitedWithCode(0)(status);
        case Ending::kExit:
          return ::testing::ExitedWithCode(3)(status);
#if !defined(_WIN32)
        // Ended by the signal, as without the handler.
        case Ending::kTerm:
          return ::testing::KilledBySignal(SIGTERM)(status);
        case Ending::kInt:
          return ::testing::KilledBySignal(SIGINT)(status);
        case Ending::kHup:
          return ::testing::KilledBySignal(SIGHUP)(status);
#endif
        default:
          return false;
      }
    };
    EXPECT_EXIT(
        {
          InstallTemporaryFileRemoval();
          static FileWriter writer;  // not destroyed on the way out: the registry removes its file
          if (!writer.Begin(path, TargetLinks::kReplace)) std::_Exit(10);
          switch (ending) {
            case Ending::kReturn:
              std::exit(0);  // the exit of main
            case Ending::kExit:
              std::exit(3);
#if !defined(_WIN32)
            case Ending::kTerm:
              ::raise(SIGTERM);
              break;
            case Ending::kInt:
              ::raise(SIGINT);
              break;
            case Ending::kHup:
              ::raise(SIGHUP);
              break;
#endif
            default:
              break;
          }
          std::_Exit(11);
        },
        ended, "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
  }
}

// The folder of the place is opened at Begin: a folder moved away with the new file in it
// takes the file with it, and the one put at its old name gets nothing. (Windows may refuse
// to move a folder that holds an open file: nothing is swapped then.)
TEST(FileWriter, TheFolderOpenedAtBeginIsTheOneWritten) {
#if defined(_WIN32)
  if (::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr)
    GTEST_SKIP() << "Wine moves a folder that holds an open file and names the folder's handle "
                    "by its old path";
#endif
  Folder folder;
  const fs::path d = folder.path / "d";
  const fs::path moved = folder.path / "moved";
  fs::create_directory(d);
  FileWriter writer;
  ASSERT_TRUE(writer.Begin((d / "out.txt").string(), TargetLinks::kReplace))
      << std::strerror(errno);
  ASSERT_TRUE(WriteAll(writer.fd(), "new", 3));
  std::error_code error;
  fs::rename(d, moved, error);
  const fs::path written = error ? d : moved;
  if (!error) {
    fs::create_directory(d);
    std::ofstream(d / "out.txt") << "swapped in";
  }
  ASSERT_TRUE(writer.Commit(FileWriter::Placing::kReplace)) << std::strerror(errno);
  EXPECT_EQ(fs::file_size(written / "out.txt"), 3u);
  if (!error) {
    EXPECT_EQ(fs::file_size(d / "out.txt"), 10u);
  }
}

// The link and the folder of the place are looked up at Begin: what is swapped in before the
// move is replaced as a name, and nothing is written through it.
TEST(FileWriter, ThePlaceIsResolvedOnce) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links on Windows need a privilege the tests do not have";
#endif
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
  ASSERT_TRUE(WriteAll(writer.fd(), "new", 3));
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
  if (folder.owned) std::ofstream(folder.path / "T.DB") << "t";
  FileTarget target;
  ASSERT_TRUE(ResolveFileTarget((folder.path / "T.DB").string(), TargetLinks::kReplace, target));
  TargetLock first, again;
  if (folder.owned) {  // the parent's set-up
    ASSERT_TRUE(first.Acquire(target.folder.get(), target.name));
    ASSERT_TRUE(again.Acquire(target.folder.get(), target.name, std::chrono::milliseconds(0)));
  }
  EXPECT_EXIT(
      {
        TargetLock other;
        const bool got =
            other.Acquire(target.folder.get(), target.name, std::chrono::milliseconds(200));
        std::_Exit(!got && errno == EBUSY ? 0 : got ? 1 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

// A table reached through a symbolic link is locked by the file the link leads to: another
// program's lock, through the link or through the file's own name, waits for it.
TEST(TargetLock, AFileReachedThroughALinkIsLockedByItself) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links on Windows need a privilege the tests do not have";
#endif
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
    SCOPED_TRACE(other->name);
    EXPECT_EXIT(
        {
          TargetLock lock;
          const bool got =
              lock.Acquire(other->folder.get(), other->name, std::chrono::milliseconds(200));
          std::_Exit(!got && errno == EBUSY ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// The file put in place keeps the permissions of the one it replaces, but never its
// set-user-ID, set-group-ID or sticky bit.
// The status Commit gives is that of the file now in place, taken on the file itself: the
// next writer's file is another, and what the name names then is no longer that version.
TEST(FileWriter, GivesTheStatusOfTheFilePutInPlace) {
  Folder folder;
  const std::string path = (folder.path / "T.DB").string();
  FileStatus first, second, named;
  for (FileStatus* written : {&first, &second}) {
    FileWriter writer;
    ASSERT_TRUE(writer.Begin(path, TargetLinks::kReplace));
    ASSERT_TRUE(WriteAll(writer.fd(), "abcde", written == &first ? 5 : 3));
    ASSERT_TRUE(writer.Commit(FileWriter::Placing::kReplace, FileWriter::Durability::kFlushed,
                              nullptr, written))
        << std::strerror(errno);
    ASSERT_TRUE(StatusOfPath(path, named));
    EXPECT_TRUE(SameFileVersion(*written, named));
    EXPECT_TRUE(written->Regular());
    EXPECT_EQ(written->size, written == &first ? 5u : 3u);
  }
  EXPECT_FALSE(SameFile(first, second));
  EXPECT_FALSE(SameFileVersion(first, named));
  // A failed move gives no status: what was given stays as it was.
  FileWriter refused;
  ASSERT_TRUE(refused.Begin(path, TargetLinks::kReplace));
  FileStatus none = named;
  EXPECT_FALSE(
      refused.Commit(FileWriter::Placing::kNew, FileWriter::Durability::kFlushed, nullptr, &none));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(SameFileVersion(none, named));
}

// A file open for reading (a table a report reads) is replaced all the same: its reader goes on
// reading the old content, the name gives the new one, and once the reader is done nothing else
// is left in the folder (Windows may keep the old file under another name until then).
TEST(FileWriter, ReplacesAFileThatIsOpenForReading) {
  Folder folder;
  const std::string path = (folder.path / "T.DB").string();
  std::ofstream(path) << "old";
  UniqueFd reader(OpenForReading(path));
  ASSERT_TRUE(reader.valid());
  FileWriter writer;
  ASSERT_TRUE(writer.Begin(path, TargetLinks::kReplace));
  ASSERT_TRUE(WriteAll(writer.fd(), "new!", 4));
  ASSERT_TRUE(writer.Commit(FileWriter::Placing::kReplace)) << std::strerror(errno);
  char got[8] = {};
  std::size_t n = 0;
  ASSERT_TRUE(PreadAll(reader.get(), got, sizeof got, 0, n));
  EXPECT_EQ(std::string(got, n), "old");
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new!");
  reader.reset();
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"T.DB"});
}

TEST(FileWriter, KeepsThePermissionsButNotTheSetIdBits) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows keeps no POSIX permission bits: the new file has its folder's";
#else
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
#endif
}

}  // namespace
