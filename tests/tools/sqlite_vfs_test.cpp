// SQLite writing into the new file a FileWriter holds open (tools/sqlite_descriptor_vfs.h):
// the database it writes is, byte for byte, the one SQLite writes through the system's own VFS;
// pages pushed out of a small cache are read back from the descriptor; and nothing but the
// main database is the descriptor's.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "base/file_writer.h"
#include "tools/sqlite_descriptor_vfs.h"

namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    path_ = fs::temp_directory_path() /
            ("sqlite_vfs_test_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(std::random_device()()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pragmas school_tables writes with, but a cache of a few pages, so that the pages of the
// rows inserted are written out and read back many times on the way.
constexpr const char* kSettings =
    "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE; "
    "PRAGMA cache_size = 8; PRAGMA temp_store = MEMORY;";

// Rows in an order other than their key's, with an index: pages split, fill and are freed.
void Fill(sqlite3* db) {
  ASSERT_EQ(sqlite3_exec(db, kSettings, nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  ASSERT_EQ(sqlite3_exec(db,
                         "BEGIN; CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT, b BLOB) "
                         "WITHOUT ROWID; CREATE INDEX tv ON t (v);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &insert, nullptr),
            SQLITE_OK);
  for (int i = 0; i < 6000; ++i) {
    const int key = (i * 7919) % 6000;
    const std::string text = "value " + std::to_string((key * 31) % 977) + std::string(40, 'x');
    sqlite3_bind_int(insert, 1, key);
    sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_zeroblob(insert, 3, key % 300);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM t WHERE k % 5 = 0; COMMIT", nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
}

TEST(ToolsSqliteVfs, WritesTheSystemVfsBytesThroughTheDescriptorReadingPagesBack) {
  Folder folder;
  // Through the system's VFS, by the file's name.
  sqlite3* db = nullptr;
  const std::string system = folder / "system.sqlite";
  ASSERT_EQ(
      sqlite3_open_v2(system.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
      SQLITE_OK);
  Fill(db);
  ASSERT_EQ(sqlite3_close(db), SQLITE_OK);

  // Through the descriptor of the new file beside its place.
  FileWriter writer;
  const std::string placed = folder / "placed.sqlite";
  ASSERT_TRUE(writer.Begin(placed, TargetLinks::kReplace));
  const std::string name = DescriptorDatabaseName(writer.fd());
  db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE, DescriptorVfsName()),
            SQLITE_OK);
  Fill(db);
  ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
  ASSERT_TRUE(writer.Commit(FileWriter::Placing::kNew));

  const std::string bytes = Bytes(placed);
  EXPECT_GT(bytes.size(), 100u * 1024);  // many times the cache
  EXPECT_TRUE(bytes == Bytes(system)) << "the databases differ";

  db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(placed.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(check, 0), 4800);
  sqlite3_finalize(check);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);
}

// Names of the VFS that are no open main database: refused, and no file is looked for or made
// beside them.
TEST(ToolsSqliteVfs, OnlyAMainDatabaseAtADescriptorOpens) {
  for (const char* name : {"descriptor:", "descriptor:x", "descriptor:-1", "descriptor:3x"}) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(name, &db, SQLITE_OPEN_READWRITE, DescriptorVfsName()),
              SQLITE_CANTOPEN)
        << name;
    sqlite3_close(db);
  }
  sqlite3_vfs* vfs = sqlite3_vfs_find(DescriptorVfsName());
  ASSERT_NE(vfs, nullptr);
  int found = 1;
  EXPECT_EQ(vfs->xAccess(vfs, "descriptor:3-journal", SQLITE_ACCESS_EXISTS, &found), SQLITE_OK);
  EXPECT_EQ(found, 0);
}

}  // namespace
