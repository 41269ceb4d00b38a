// The school's own files as outputs: which paths a printer file or a PDF may not be written at,
// by name in the file's own folder, by link and by content.
#include "output/folder_files.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/sample_tables.h"
#include "tests/support/school_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first bytes of a Paradox file of the given file type (0 keyed table, 1 primary index,
// 3 secondary index ...), as its header lays them out: record size, header size 2048, the
// file type, 2 KiB blocks, format 4.x.
std::string ParadoxHeader(char fileType) {
  std::string h(2048, '\0');
  h[0] = 0x0E;
  h[3] = 0x08;
  h[4] = fileType;
  h[5] = 2;
  h[0x39] = 9;
  return h;
}

// A memo file: its header block (starting with 0) and then blocks of the given kind.
std::string MemoFile(int blocks, char kind) {
  std::string m(4096 * static_cast<std::size_t>(blocks), '\0');
  for (int b = 1; b < blocks; ++b) m[4096 * static_cast<std::size_t>(b)] = kind;
  return m;
}

class OutputFolderFileOutputs : public TempDirTest {};

// The school is the current directory (its Student table named in mixed case); another school
// lies in other/, reached also through a linked folder. Symbolic links (which need a privilege
// on Windows) and FIFOs are made, and asked about, on POSIX systems only.
TEST_F(OutputFolderFileOutputs, RefusedByNameInTheFilesOwnFolderByLinkAndByContent) {
  WriteSchoolTable("Student", {{"S1", "Ann", "Lee"}});
  fs::rename("STUDENT.DB", "Student.db");
  const std::string table = Bytes("Student.db");
  std::ofstream("PRINTER.LIB") << "library";
  fs::create_directory("other");
  WriteFile("other/STUDENT.DB", "a table of another school");
  WriteFile("other/QJ.OUT", "another school's report");
  WriteFile("other/EMPTY.DB", "");
  WriteFile("other/NOTES.TXT", "notes");
  // Files that hold one of the school's files by content, under names of their own.
  WriteFile("copy.prn", table);
  WriteFile("other/copy.bin", table);
  WriteFile("index.bin", ParadoxHeader(1));
  WriteFile("secondary.bin", ParadoxHeader(3));
  WriteFile("memo.bin", MemoFile(3, 2));
  WriteFile("memo-header-only.bin", MemoFile(1, 0));
  WriteFile("library.bin", std::string("\x06PRNLIB\0\0\x12\0\x25\0", 13) + "more");
  // Other names (hard links) of empty tables, which no content tells.
  WriteFile("GRADES.DB", "");
  fs::create_hard_link("GRADES.DB", "hard.prn");
  fs::create_hard_link("other/EMPTY.DB", "other/hard.prn");
  // Plain printer files and other outputs that look like none of them.
  WriteFile("old.prn", "Teacher Information Report\r\n");
  WriteFile("old.pdf", "%PDF-1.5\n");
  WriteFile("raster.prn", MemoFile(2, 'x'));  // starts with 0 but has no memo blocks
  WriteFile("short.bin", std::string("\x0E\0\0\x08\x01\x02", 6));
  WriteFile("textheader.bin", std::string(2048, 'A'));
#if !defined(_WIN32)
  ASSERT_EQ(::symlink("other", "linked"), 0);
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  // Links, dangling ones too, lead to what they name.
  ASSERT_EQ(::symlink("other/student.db", "to-new-case-variant.prn"), 0);
  ASSERT_EQ(::symlink("to-new-case-variant.prn", "chain.prn"), 0);
  ASSERT_EQ(::symlink((dir() / "Student.db").c_str(), "absolute.prn"), 0);
  ASSERT_EQ(::symlink("../NEW.DB", "other/up.prn"), 0);
  ASSERT_EQ(::symlink("other/new.prn", "to-new.prn"), 0);
#endif

  struct Case {
    std::string path;
    bool refused;
  };
  std::vector<Case> cases = {
      // The school's folder: every name of the form, existing in another letter case or new.
      {"STUDENT.DB", true},
      {"student.db", true},
      {"Student.db", true},
      {"./STUDENT.DB", true},
      {PathIn("STUDENT.db"), true},
      {"STUDENT.MB", true},
      {"STUDENT.PX", true},
      {"STUDENT.X02", true},
      {"qj.out", true},
      {"printer.lib", true},
      {"NEW.DB", true},
      // Another folder: the names it holds, in any letter case.
      {"other/student.db", true},
      {"other/STUDENT.DB", true},
      {"other/Qj.Out", true},
      {"other/empty.db", true},
      {"other/NEW.DB", false},
      {"other/notes.txt", false},
      {"other/STUDENT.MB", false},
      // By content or as another name of one of them, wherever they lie.
      {"copy.prn", true},
      {"other/copy.bin", true},
      {"index.bin", true},
      {"secondary.bin", true},
      {"memo.bin", true},
      {"memo-header-only.bin", true},
      {"library.bin", true},
      {"hard.prn", true},
      {"other/hard.prn", true},
      // Printer files, PDFs and devices.
      {"new.prn", false},
      {"old.prn", false},
      {"old.pdf", false},
      {"raster.prn", false},
      {"short.bin", false},
      {"textheader.bin", false},
      {"no such folder/x.prn", false},
  };
  // The system's own: its devices, and on POSIX links and FIFOs.
  const std::vector<Case> systemCases = {
#if defined(_WIN32)
    {"NUL", false},
    {"nul", false},
#else
    // Through links.
    {"linked/Student.Db", true},
    {"to-new-case-variant.prn", true},
    {"chain.prn", true},
    {"absolute.prn", true},
    {"other/up.prn", true},
    {"to-new.prn", false},
    {"fifo", false},
    {"/dev/null", false},
#endif
  };
  cases.insert(cases.end(), systemCases.begin(), systemCases.end());
  for (const Case& c : cases) {
    EXPECT_EQ(WouldTakeFolderFilePlace(c.path), c.refused) << c.path;
    EXPECT_EQ(FolderFileOutputRefusal(c.path).empty(), !c.refused) << c.path;
  }
  // Asking makes and changes nothing.
  EXPECT_FALSE(fs::exists("other/NEW.DB"));
  EXPECT_FALSE(fs::exists("other/new.prn"));
  EXPECT_FALSE(fs::exists("NEW.DB"));
  EXPECT_EQ(Bytes("Student.db"), table);
}

// The signatures hold for tables and memo files other software wrote.
TEST_F(OutputFolderFileOutputs, SampleFilesOfOtherSoftwareAreKnownByContent) {
  SR_REQUIRE_SAMPLE_TABLES("COUNTRY.DB", "TYPES.DB", "EMPTY.DB", "MUSHROOMS.DB", "MUSHROOMS.MB");
  const fs::path samples = sampletables::Dir();
  for (const char* name : {"COUNTRY.DB", "TYPES.DB", "EMPTY.DB", "MUSHROOMS.DB", "MUSHROOMS.MB"}) {
    const std::string copy = std::string(name) + ".copy";
    fs::copy_file(samples / name, copy);
    EXPECT_TRUE(WouldTakeFolderFilePlace(copy)) << name;
  }
}

}  // namespace
