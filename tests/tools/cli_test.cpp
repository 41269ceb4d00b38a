// school_tables run as a program: exit codes, what goes to standard output and to standard
// error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/tools/tools_test_support.h"

namespace {

struct ProgramRun {
  int code = -1;
  std::string out, err;
};

// Runs school_tables in folder with the given arguments (already quoted for the shell).
ProgramRun SchoolTables(const TempFolder& folder, const std::string& arguments) {
  const std::string command = "cd '" + folder.path() + "' && '" SR_SCHOOL_TABLES_PROGRAM "' " +
                              arguments + " >'" + folder.path() + "/.out' 2>'" + folder.path() +
                              "/.err'";
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(folder / ".out");
  run.err = ReadFile(folder / ".err");
  std::filesystem::remove(folder / ".out");
  std::filesystem::remove(folder / ".err");
  return run;
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ToolsCommandLine, HelpAndUsageErrors) {
  TempFolder folder;
  ProgramRun run = SchoolTables(folder, "--help");
  EXPECT_EQ(run.code, 0);
  for (const char* command : {"demo DIR", "import TABLE FILE.csv", "export TABLE", "info TABLE"})
    EXPECT_NE(run.out.find(command), std::string::npos) << command;
  EXPECT_EQ(run.err, "");

  const struct {
    const char* arguments;
    int code;
    const char* words;
  } failures[] = {
      {"", 2, "usage"},
      {"frobnicate", 2, "unknown command"},
      {"demo", 2, "one folder"},
      {"demo d --students many", 2, "--students"},
      {"demo d --classes 0", 2, "--classes"},
      {"demo d --colour red", 2, "unknown option"},
      {"export", 2, "one table"},
      {"export Nothing", 1, "no table Nothing"},
      {"export sub/Student", 1, "without a folder"},
      {"info Nothing", 1, "no table Nothing"},
      {"import Notes missing.csv", 1, "cannot open missing.csv"},
  };
  for (const auto& f : failures) {
    run = SchoolTables(folder, f.arguments);
    EXPECT_EQ(run.code, f.code) << f.arguments;
    EXPECT_NE(run.err.find(f.words), std::string::npos) << f.arguments << ": " << run.err;
    if (f.code == 1) {
      EXPECT_EQ(Lines(run.err), 1) << f.arguments << ": " << run.err;
    }
    EXPECT_EQ(run.out, "") << f.arguments;
  }
  EXPECT_EQ(ListFolder(folder.path()), "");
}

TEST(ToolsCommandLine, DemoImportExportAndRefusals) {
  TempFolder folder;
  ProgramRun run = SchoolTables(folder, "demo school --students 50 --classes 4 --seed 3");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "school/STUDENT.DB"));
  const std::string student = ReadFile(folder / "school/STUDENT.DB");
  run = SchoolTables(folder, "demo school --seed 4");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("exists already"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(folder / "school/STUDENT.DB"), student);

  WriteFile(folder / "codes.csv",
            "Code,Present,Description\r\nA,,Absent\r\nP,Y,\"Present, on time\"\r\n");
  run = SchoolTables(folder, "import AttCodes codes.csv");
  ASSERT_EQ(run.code, 0) << run.err;
  run = SchoolTables(folder, "export attcodes");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, ReadFile(folder / "codes.csv"));
  EXPECT_EQ(run.err, "");
  const std::string table = ReadFile(folder / "ATTCODES.DB");

  run = SchoolTables(folder, "import AttCodes codes.csv");
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("--replace"), std::string::npos) << run.err;
  WriteFile(folder / "bad.csv", "Code,Present,Description\nA,,Absent\nP,Y\n");
  run = SchoolTables(folder, "import AttCodes bad.csv --replace");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "school_tables: bad.csv, line 3: 2 fields, where the first row names 3\n");
  EXPECT_EQ(ReadFile(folder / "ATTCODES.DB"), table);
}

}  // namespace
