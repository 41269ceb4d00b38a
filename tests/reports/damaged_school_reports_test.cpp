// A search for wrong reports from a school whose tables are damaged. The demo school's
// Student, Attend, Grades, Teacher and Class tables, read by blocks (the size from which a
// table is read by blocks set to 0), are each damaged in their structure by a seeded damage
// (tests/support/table_damage.h), and every report of both programs runs on the school
// without the screen, as `--report NAME --to stdout` does, each in a process of its own;
// school_tables check runs on the damaged table too. The oracle: a report that ends with exit
// code 0 wrote exactly the undamaged school's report; any other ends with exit code 1 and a
// line that names the table file and says "Damaged table". The check finds a problem in every
// damaged table that a report refuses.
//
// SR_DAMAGE_REPORT_CASES sets how many damaged tables are tried (default 200), SR_DAMAGE_SEED
// the seed they are made from, SR_DAMAGE_ONLY the one case to run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "attreports/program.h"
#include "dbreports/program.h"
#include "engine/engine_clock.h"
#include "engine/table_cache.h"
#include "reports/program_main.h"
#include "tests/support/table_damage.h"
#include "tools/demo_school.h"
#include "tools/school_tables_check.h"
#include "tools/school_tables_commands.h"

namespace fs = std::filesystem;
using namespace tabledamage;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  const std::string s = ReadFile(p);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// One run: a report of a program (program null: school_tables check of table).
struct ProgramRun {
  const ReportsProgramDescription* program;
  std::string report;
};

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

// Runs run in a child process in folder, its standard output and error into files there.
pid_t StartRun(const ProgramRun& run, const fs::path& folder,
               const std::vector<std::string>& classes, const std::string& table, int slot) {
  const fs::path out = folder / ("out" + std::to_string(slot)),
                 err = folder / ("err" + std::to_string(slot));
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(99);
  SetTablesReadWholeUpTo(0);
  // Every file has been still for a minute: damage is damage at once, not a file that may be
  // being written (which is read again for about a second).
  SetEngineClock(
      {[] { return NowAsFileTime() + 60'000'000'000; }, [](std::chrono::milliseconds) {}});
  int code = 0;
  if (run.program == nullptr) {
    code = CheckCommand(folder.string(), {table}, stdout, stderr);
  } else {
    std::vector<std::string> words = {run.program->name, "-C",   folder.string(), "--report",
                                      run.report,        "--to", "stdout"};
    const ReportDescriptor* report = ReportNamed(*run.program, run.report);
    if (report != nullptr && report->takesClasses)
      for (const std::string& c : classes) words.insert(words.end(), {"--class", c});
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    code = RunReportsProgramMain(static_cast<int>(argv.size() - 1), argv.data(), *run.program);
  }
  std::fflush(nullptr);
  ::_exit(code);
}

Outcome Finish(pid_t pid, const fs::path& folder, int slot) {
  Outcome o;
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid)
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.out = ReadFile(folder / ("out" + std::to_string(slot)));
  o.err = ReadFile(folder / ("err" + std::to_string(slot)));
  return o;
}

// The runs, started together (a process each) and waited for.
std::vector<Outcome> RunAll(const std::vector<ProgramRun>& runs, const fs::path& folder,
                            const std::vector<std::string>& classes, const std::string& table) {
  std::vector<pid_t> pids;
  for (std::size_t i = 0; i < runs.size(); ++i)
    pids.push_back(StartRun(runs[i], folder, classes, table, static_cast<int>(i)));
  std::vector<Outcome> outcomes;
  for (std::size_t i = 0; i < runs.size(); ++i)
    outcomes.push_back(Finish(pids[i], folder, static_cast<int>(i)));
  return outcomes;
}

std::string Describe(const ProgramRun& run) {
  return run.program == nullptr ? std::string("check")
                                : std::string(run.program->name) + " " + run.report;
}

TEST(DamagedSchoolReports, EveryReportIsTheUndamagedOneOrEndsWithDamagedTable) {
  const fs::path base =
      fs::temp_directory_path() / ("damaged-school-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const fs::path school = base / "school";
  DemoSchoolOptions options;
  options.students = 500;
  options.classes = 45;  // every class in one report (at most 50)
  std::string error;
  ASSERT_TRUE(WriteDemoSchool(school.string(), options, false, error)) << error;
  std::string classCsv;
  ExportOutcome exported;
  ASSERT_TRUE(ExportTable(school.string(), "Class", classCsv, exported, error)) << error;
  std::vector<std::string> classes;
  {
    std::istringstream lines(classCsv);
    std::string line;
    std::getline(lines, line);  // the field names
    while (std::getline(lines, line))
      if (!line.empty()) classes.push_back(line.substr(0, line.find(',')));
  }
  ASSERT_EQ(classes.size(), 45u);

  std::vector<ProgramRun> runs;
  for (const ReportsProgramDescription* program : {&kDatabaseReports, &kAttendanceReports})
    for (const ReportDescriptor& report : program->reports) runs.push_back({program, report.name});
  runs.push_back({nullptr, ""});

  // The undamaged school's reports, which every run must give with exit code 0.
  const fs::path sound = base / "sound";
  fs::create_directories(sound);
  for (const auto& entry : fs::directory_iterator(school))
    fs::copy_file(entry.path(), sound / entry.path().filename());
  std::map<std::string, std::string> truth;
  for (const char* table : {"STUDENT.DB", "ATTEND.DB", "GRADES.DB", "TEACHER.DB", "CLASS.DB"}) {
    const std::vector<Outcome> outcomes = RunAll(runs, sound, classes, table);
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
      ASSERT_EQ(outcomes[i].exitCode, 0) << Describe(runs[i]) << ": " << outcomes[i].err;
      ASSERT_FALSE(outcomes[i].out.empty()) << Describe(runs[i]);
      truth[Describe(runs[i])] = outcomes[i].out;
    }
    ASSERT_EQ(outcomes.back().exitCode, 0) << table << ": " << outcomes.back().out;
  }

  const std::vector<Damage> damages = Damages();
  const char* tables[] = {"STUDENT.DB", "ATTEND.DB", "GRADES.DB", "TEACHER.DB", "CLASS.DB"};
  const std::size_t cases = FromEnvironment("SR_DAMAGE_REPORT_CASES", 200);
  const std::size_t seed = FromEnvironment("SR_DAMAGE_SEED", 1);
  const std::size_t only = FromEnvironment("SR_DAMAGE_ONLY", static_cast<std::size_t>(-1));
  std::size_t tried = 0, wrong = 0, refused = 0;
  std::vector<std::string> found;
  const fs::path folder = base / "damaged";
  for (std::size_t c = 0; c < cases; ++c) {
    if (only != static_cast<std::size_t>(-1) && c != only) continue;
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed * 7919 + c));
    const std::string table = tables[Pick(random, 0, std::size(tables) - 1)];
    const Damage& damage = damages[Pick(random, 0, damages.size() - 1)];
    const std::vector<std::uint8_t> undamaged = ReadBytes(school / table);
    std::vector<std::uint8_t> bytes = undamaged;
    std::ostringstream said;
    said << "case " << c << ", " << table << " (" << damage.what << ": ";
    damage.apply(bytes, random, said);
    said << ")";
    if (bytes == undamaged) continue;
    ++tried;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(school))
      fs::create_hard_link(entry.path(), folder / entry.path().filename());
    fs::remove(folder / table);
    WriteBytes(folder / table, bytes);
    const std::vector<Outcome> outcomes = RunAll(runs, folder, classes, table);
    // A damage the check does not see leaves a table sound in every way it can tell (a key of
    // more fields that the records still rise in): then every report is the undamaged one.
    const bool checkSaysSound = outcomes.back().exitCode == 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const Outcome& o = outcomes[i];
      std::string fault;
      if (runs[i].program == nullptr) {
        if (o.exitCode != 0 && o.exitCode != 1)
          fault = "check ended with exit " + std::to_string(o.exitCode) + ": " + o.err;
      } else if (checkSaysSound && o.exitCode != 0) {
        fault = "check found nothing, the report ended with exit " + std::to_string(o.exitCode) +
                ": " + o.err;
      } else if (o.exitCode == 0) {
        if (o.out != truth[Describe(runs[i])]) fault = "a report other than the undamaged one";
        if (!o.err.empty()) fault += " with a message: " + o.err;
      } else {
        ++refused;
        if (o.exitCode != 1 || o.err.find(table + ": Damaged table") == std::string::npos)
          fault = "exit " + std::to_string(o.exitCode) + ": " + o.err;
      }
      if (!fault.empty()) {
        ++wrong;
        if (found.size() < 20)
          found.push_back(said.str() + ", " + Describe(runs[i]) + ": " + fault);
      }
    }
  }
  fs::remove_all(base);
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_EQ(wrong, 0u) << wrong << " wrong runs over " << tried << " damaged tables:" << list;
  if (only == static_cast<std::size_t>(-1)) {
    EXPECT_GT(refused, tried);  // damage is met
  }
}

}  // namespace
