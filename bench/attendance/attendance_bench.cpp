// attendance_bench: the two attendance reports over 50 classes of 45 students of a large
// school, each run as the program runs it on the file destination, against one sequential
// read of the tables the report reads. Every measurement runs in a fresh process of its own
// (this program started again), so each starts with an empty table cache and its peak memory
// is its own.
//
//   attendance_bench [--students N] [--classes N] [--runs N]
//
// Prints, per report, the median time over the runs, the ratio to the sequential read
// (target: below 3) and the peak resident memory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "attreports/by_class_report.h"
#include "attreports/by_student_report.h"
#include "base/statistics.h"
#include "classsel/select_classes.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "core/status.h"
#include "engine/engine.h"
#include "kit/backend/headless_backend.h"
#include "kit/kit.h"
#include "reports/report_frame.h"
#include "tools/demo_school.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSelected = 50;
constexpr const char* kSelectionFile = "selected.txt";

struct TableToRead {
  const char* name;
  int fields;
};

// The tables each report reads during its run, with their field counts.
const std::vector<TableToRead> kByStudentTables = {{"Attend", 46}, {"Student", 7}};
const std::vector<TableToRead> kByClassTables = {
    {"Attend", 46}, {"Student", 7}, {"Class", 5}, {"Teacher", 5}};

void Check(EngineResult r, const char* what) {
  if (r == kEngineOk) return;
  std::fprintf(stderr, "attendance_bench: %s: %s\n", what, EngineErrorText(r).c_str());
  std::exit(2);
}

// Reads every record of the tables once, in key order, with every field as text.
void ReadTablesOnce(const std::vector<TableToRead>& tables) {
  for (const TableToRead& t : tables) {
    TableHandle table = 0;
    RecordHandle record = 0;
    Check(EngineOpenTable(t.name, table, 0, false), t.name);
    Check(EngineOpenRecordBuffer(table, record), t.name);
    std::size_t bytes = 0;
    LongText value;
    for (EngineResult r = EngineFirstRecord(table); r == kEngineOk; r = EngineNextRecord(table)) {
      Check(EngineGetRecord(table, record), t.name);
      for (std::int16_t f = 1; f <= t.fields; ++f) {
        Check(EngineGetText(record, f, value), t.name);
        bytes += value.size();
      }
    }
    Check(EngineCloseRecordBuffer(record), t.name);
    Check(EngineCloseTable(table), t.name);
    if (bytes == 0) std::fprintf(stderr, "attendance_bench: %s is empty\n", t.name);
  }
}

// The first 50 classes of the Class table that have 45 Attend records each.
bool ChooseClasses(const std::string& dir, std::string& error) {
  std::vector<std::string> chosen;
  TableHandle classes = 0, attend = 0;
  RecordHandle classRecord = 0, attendRecord = 0;
  Check(EngineOpenTable("Class", classes, 0, false), "Class");
  Check(EngineOpenRecordBuffer(classes, classRecord), "Class");
  Check(EngineOpenTable("Attend", attend, 0, false), "Attend");
  Check(EngineOpenRecordBuffer(attend, attendRecord), "Attend");
  LongText id, other;
  for (EngineResult r = EngineFirstRecord(classes);
       r == kEngineOk && static_cast<int>(chosen.size()) < kSelected;
       r = EngineNextRecord(classes)) {
    Check(EngineGetRecord(classes, classRecord), "Class");
    Check(EngineGetText(classRecord, 1, id), "Class");
    Check(EnginePutText(attendRecord, 1, id), "Attend");
    int n = 0;
    for (EngineResult s = EngineSearchKey(attend, attendRecord, 1, 0); s == kEngineOk;
         s = EngineNextRecord(attend)) {
      Check(EngineGetRecord(attend, attendRecord), "Attend");
      Check(EngineGetText(attendRecord, 1, other), "Attend");
      if (other.view() != id.view()) break;
      ++n;
    }
    if (n == 45) chosen.push_back(id.str());
  }
  Check(EngineCloseRecordBuffer(attendRecord), "Attend");
  Check(EngineCloseTable(attend), "Attend");
  Check(EngineCloseRecordBuffer(classRecord), "Class");
  Check(EngineCloseTable(classes), "Class");
  if (static_cast<int>(chosen.size()) < kSelected) {
    error = "fewer than 50 classes of 45 students";
    return false;
  }
  std::ofstream out(fs::path(dir) / kSelectionFile);
  for (const std::string& c : chosen) out << c << '\n';
  return static_cast<bool>(out);
}

SelectedClassesData LoadSelection() {
  SelectedClassesData selected;
  std::ifstream in(kSelectionFile);
  std::string line;
  while (selected.classIds.size() < kMaxSelectedClasses && std::getline(in, line))
    selected.classIds.emplace_back(line);
  return selected;
}

// This process's own peak resident memory (VmHWM). The peak the parent gets from wait4 would
// include the parent's own size, which a child forked from it starts with.
long OwnPeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// One measurement in this (child) process: prints the seconds it took and its peak memory.
int RunChild(std::string_view mode) {
  HeadlessBackend backend;
  TheKit().Open(backend);
  Check(EngineStart("", 1, "QJUser"), "EngineStart");
  BuildAsOfLine();
  ReadSchoolHeader();
  ReadAttendanceCodes();
  const ClassChoice selected = ClassChoice::Given(LoadSelection());

  const auto start = std::chrono::steady_clock::now();
  if (mode == "read-by-student") {
    ReadTablesOnce(kByStudentTables);
  } else if (mode == "read-by-class") {
    ReadTablesOnce(kByClassTables);
  } else if (mode == "by-student") {
    RunReport(DestinationNamed("file"),
              [&](ReportContext& report) { WriteAttendanceByStudent(report, selected); });
  } else if (mode == "by-class") {
    RunReport(DestinationNamed("file"),
              [&](ReportContext& report) { WriteAttendanceByClass(report, selected); });
  } else {
    std::fprintf(stderr, "attendance_bench: unknown mode\n");
    return 2;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!TheStatistics().lastMessage.empty()) {
    std::fprintf(stderr, "attendance_bench: %s\n",
                 std::string(TheStatistics().lastMessage).c_str());
    return 2;
  }
  Check(EngineStop(), "EngineStop");
  TheKit().Close();
  std::printf("%.6f %ld\n", took.count(), OwnPeakKb());
  return 0;
}

struct Measurement {
  double seconds = 0;
  long peakKb = 0;
};

// Runs this program again in dir with the mode; its time and peak resident memory.
bool Measure(const std::string& self, const std::string& dir, const char* mode, Measurement& m) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (chdir(dir.c_str()) != 0) _exit(2);
    execl(self.c_str(), self.c_str(), "--child", mode, static_cast<char*>(nullptr));
    _exit(2);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  char* rest = nullptr;
  m.seconds = std::strtod(out.c_str(), &rest);
  m.peakKb = std::strtol(rest, nullptr, 10);
  return true;
}

// The median time and the largest peak of several runs.
bool MeasureRuns(const std::string& self, const std::string& dir, const char* mode, int runs,
                 Measurement& result) {
  std::vector<double> times;
  result = Measurement{};
  for (int i = 0; i < runs; ++i) {
    Measurement m;
    if (!Measure(self, dir, mode, m)) {
      std::fprintf(stderr, "attendance_bench: the %s run failed\n", mode);
      return false;
    }
    times.push_back(m.seconds);
    result.peakKb = std::max(result.peakKb, m.peakKb);
  }
  std::sort(times.begin(), times.end());
  result.seconds = times[times.size() / 2];
  return true;
}

int ParseCount(const char* text, int fallback) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  return end && *end == '\0' && v > 0 && v < 10000000 ? static_cast<int>(v) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2]);

  DemoSchoolOptions options;
  options.students = 20000;
  options.classes = 5000;
  options.minClassSize = 45;
  options.maxClassSize = 45;
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--students") == 0) options.students = ParseCount(argv[i + 1], 20000);
    if (std::strcmp(argv[i], "--classes") == 0) options.classes = ParseCount(argv[i + 1], 5000);
    if (std::strcmp(argv[i], "--runs") == 0) runs = ParseCount(argv[i + 1], 5);
  }
  if (options.classes < kSelected) options.classes = kSelected;

  std::error_code ec;
  const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    std::fprintf(stderr, "attendance_bench: cannot find its own program file\n");
    return 2;
  }
  char pattern[] = "/tmp/attendance_bench_XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("attendance_bench: mkdtemp");
    return 2;
  }
  const std::string dir = pattern;

  int exitCode = 0;
  std::string error;
  const auto made = std::chrono::steady_clock::now();
  if (!WriteDemoSchool(dir, options, false, error)) {
    std::fprintf(stderr, "attendance_bench: %s\n", error.c_str());
    exitCode = 2;
  } else {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - made;
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    Check(EngineStart("", 1, "QJUser"), "EngineStart");
    const bool chosen = ChooseClasses(dir, error);
    Check(EngineStop(), "EngineStop");
    fs::current_path(previous);
    std::printf("school: %d students, %d classes of 45, written in %.2f s\n", options.students,
                options.classes, took.count());
    if (!chosen) {
      std::fprintf(stderr, "attendance_bench: %s\n", error.c_str());
      exitCode = 2;
    }

    struct Pair {
      const char* label;
      const char* read;
      const char* report;
    };
    const Pair pairs[] = {{"by student", "read-by-student", "by-student"},
                          {"by class", "read-by-class", "by-class"}};
    std::printf("each figure: median of %d runs, a fresh process each\n", runs);
    for (const Pair& p : pairs) {
      if (exitCode != 0) break;
      Measurement warm, read, report;
      // One run first so that the files are in the system's cache for every measurement.
      if (!MeasureRuns(self, dir, p.read, 1, warm) || !MeasureRuns(self, dir, p.read, runs, read) ||
          !MeasureRuns(self, dir, p.report, runs, report)) {
        exitCode = 2;
        break;
      }
      const double ratio = read.seconds > 0 ? report.seconds / read.seconds : 0;
      std::printf(
          "%-10s  sequential read %8.4f s (peak %6ld KB)   report %8.4f s (peak %6ld KB)"
          "   ratio %5.2f (target below 3: %s)\n",
          p.label, read.seconds, read.peakKb, report.seconds, report.peakKb, ratio,
          ratio < 3 ? "met" : "MISSED");
    }
  }
  fs::remove_all(dir, ec);
  return exitCode;
}
