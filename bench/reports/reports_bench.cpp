// The four database reports at the largest inputs their limits allow, run as the program runs
// them, to the file destination, on a demo school of 20,000 students and 5,000 classes of 45
// students each:
//   teacher report: 100 teachers (the most it lists);
//   class report:   all 5,000 classes, with a teacher lookup for each;
//   student report and roster: 50 selected classes of 45 students (2,250 enrolments).
// For each it prints the time of one run against the time of reading, once and in order, the
// bytes of the tables the report reads (target: below 3 times) and against one pass through
// the engine over them, and how far the resident memory rises while the report runs (in a
// child process per report, tables parsed afresh).
//
// Usage: reports_bench [--students N] [--classes N] [--runs N] [--keep DIR]
#include <malloc.h>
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
#include <vector>

#include "base/ascii.h"
#include "classsel/select_classes.h"
#include "core/program_state.h"
#include "core/reference_data.h"
#include "dbreports/class_report.h"
#include "dbreports/roster_report.h"
#include "dbreports/student_report.h"
#include "dbreports/teacher_report.h"
#include "engine/engine.h"
#include "engine/table_cache.h"
#include "engine/table_file.h"
#include "reports/report_frame.h"
#include "tools/demo_school.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "reports_bench: %s\n", what.c_str());
  std::exit(1);
}

// Reads every byte of the files once, in order; gives a sum so the read is not optimised out.
std::size_t ReadTables(const std::vector<std::string>& files) {
  std::size_t sum = 0;
  std::vector<char> buffer(1 << 16);
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount())
      sum += static_cast<unsigned char>(buffer[static_cast<std::size_t>(in.gcount()) - 1]);
  }
  return sum;
}

double FastestRead(const std::vector<std::string>& files, int runs) {
  double best = 1e300;
  volatile std::size_t sink = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    sink = sink + ReadTables(files);
    best = std::min(best, MillisecondsSince(start));
  }
  return best;
}

std::uintmax_t Bytes(const std::vector<std::string>& files) {
  std::uintmax_t total = 0;
  for (const std::string& f : files) total += fs::file_size(f);
  return total;
}

// The first n class IDs, spread over the whole table, that hold exactly 45 enrolments.
SelectedClassesData g_selected;

void SelectFullClasses(int n) {
  g_selected = SelectedClassesData{};
  TableData classes, grades;
  Check(ReadTableFile("CLASS.DB", classes) == kEngineOk, "cannot read CLASS.DB");
  Check(ReadTableFile("GRADES.DB", grades) == kEngineOk, "cannot read GRADES.DB");
  std::vector<std::string> full;
  std::string current;
  int size = 0;
  auto close = [&] {
    if (size == 45) full.push_back(current);
  };
  for (std::size_t i = 0; i < grades.RecordCount(); ++i) {
    const std::string id(DecodeAlpha(grades.Record(i), grades.fields[0].width));
    if (id != current) {
      close();
      current = id;
      size = 0;
    }
    ++size;
  }
  close();
  Check(static_cast<int>(full.size()) >= n, "the demo school has too few classes of 45");
  const std::size_t step = full.size() / static_cast<std::size_t>(n);
  for (int i = 0; i < n; ++i)
    g_selected.classIds.emplace_back(full[static_cast<std::size_t>(i) * step]);
}

struct TableRead {
  const char* name;  // as the engine opens it
  std::int16_t fields;
};

struct Bench {
  const char* name;
  std::string dir;
  std::vector<TableRead> tables;  // the tables the report reads
  void (*run)();
};

std::vector<std::string> Files(const Bench& b) {
  std::vector<std::string> files;
  for (const TableRead& t : b.tables) {
    files.push_back(UpperAsciiCopy(t.name) + ".DB");
  }
  return files;
}

// One pass through the engine over every record of the tables, every field read as text.
double EngineScan(const Bench& b) {
  const auto start = Clock::now();
  for (const TableRead& t : b.tables) {
    TableHandle table = 0;
    RecordHandle record = 0;
    Check(EngineOpenTable(t.name, table, 0, false) == kEngineOk, "cannot open a table");
    Check(EngineOpenRecordBuffer(table, record) == kEngineOk, "cannot open a record buffer");
    LongText value;
    for (EngineResult r = EngineFirstRecord(table); r == kEngineOk; r = EngineNextRecord(table)) {
      EngineGetRecord(table, record);
      for (std::int16_t f = 1; f <= t.fields; ++f) EngineGetText(record, f, value);
    }
    EngineCloseRecordBuffer(record);
    EngineCloseTable(table);
  }
  return MillisecondsSince(start);
}

void StudentForSelected() {
  RunReport(DestinationNamed("file"), [](ReportContext& report) {
    WriteStudentReport(report, ClassChoice::Given(g_selected));
  });
}
void RosterForSelected() {
  RunReport(DestinationNamed("file"), [](ReportContext& report) {
    WriteRosterReport(report, ClassChoice::Given(g_selected));
  });
}

// A "VmRSS:" or "VmHWM:" figure of /proc/self/status in KiB, or -1.
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

// Runs the report once in a child process with an empty table cache, as the first report
// after the program starts; gives how far the child's resident memory rose above what it
// was before the report (the peak is reset first), in KiB, or -1.
long PeakGrowthKiB(const Bench& b) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    ClearTableCache();
    long growth = -1;
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    const long before = StatusKiB("VmRSS:");
    b.run();
    const long peak = StatusKiB("VmHWM:");
    if (before >= 0 && peak >= 0) growth = peak - before;
    const ssize_t written = write(fds[1], &growth, sizeof growth);
    _exit(written == static_cast<ssize_t>(sizeof growth) ? 0 : 1);
  }
  close(fds[1]);
  long growth = -1;
  if (pid < 0 || read(fds[0], &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth))
    growth = -1;
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return growth;
}

}  // namespace

int main(int argc, char** argv) {
  // Large blocks straight from and back to the system, so that a table freed by one report
  // does not leave resident memory that the next report's peak would hide in.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  DemoSchoolOptions options;
  options.students = 20000;
  options.classes = 5000;
  options.minClassSize = 45;
  options.maxClassSize = 45;
  int runs = 5;
  std::string keep;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--students")
      options.students = std::atoi(argv[i + 1]);
    else if (arg == "--classes")
      options.classes = std::atoi(argv[i + 1]);
    else if (arg == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (arg == "--keep")
      keep = argv[i + 1];
  }

  const fs::path root =
      keep.empty() ? fs::temp_directory_path() / ("reports_bench_" + std::to_string(getpid()))
                   : fs::path(keep);
  const std::string school = (root / "school").string();
  const std::string hundred = (root / "hundred_teachers").string();
  std::string error;
  std::printf("Writing the demo school (%d students, %d classes of 45) ...\n", options.students,
              options.classes);
  std::fflush(stdout);
  Check(WriteDemoSchool(school, options, true, error), error);

  // The teacher report lists at most 100 teachers: a school whose Teacher table holds the
  // demo's first 100.
  fs::create_directories(hundred);
  {
    TableData teachers;
    Check(ReadTableFile((fs::path(school) / "TEACHER.DB").string(), teachers) == kEngineOk,
          "cannot read TEACHER.DB");
    Check(teachers.RecordCount() >= 100, "the demo school has fewer than 100 teachers");
    teachers.records.resize(static_cast<std::size_t>(teachers.recordSize) * 100);
    Check(WriteTableFile(hundred + "/TEACHER.DB", teachers) == kEngineOk,
          "cannot write TEACHER.DB");
    fs::copy_file(fs::path(school) / "SCHOOL.DB", fs::path(hundred) / "SCHOOL.DB",
                  fs::copy_options::overwrite_existing);
  }

  Check(EngineStart("", 1, "QJUser") == kEngineOk, "the engine does not start");
  BuildAsOfLine();
  ChooseReportDestination(DestinationNamed("file"));

  const Bench benches[] = {
      {"teacher report (100 teachers)",
       hundred,
       {{"Teacher", 5}},
       [] {
         RunReport(DestinationNamed("file"),
                   [](ReportContext& report) { WriteTeacherReport(report); });
       }},
      {"class report (all classes)",
       school,
       {{"Class", 5}, {"Teacher", 5}},
       [] {
         RunReport(DestinationNamed("file"),
                   [](ReportContext& report) { WriteClassReport(report); });
       }},
      {"student report (50 x 45)", school, {{"Grades", 2}, {"Student", 7}}, StudentForSelected},
      {"roster (50 x 45)",
       school,
       {{"Grades", 2}, {"Student", 7}, {"Class", 5}, {"Teacher", 5}},
       RosterForSelected},
  };

  std::printf(
      "\nfirst: the first run, tables parsed afresh; next: the fastest later run, tables cached;\n"
      "read: one sequential read of the bytes of the tables the report reads; scan: one pass\n"
      "through the engine over all their records and fields, tables cached; peak: growth of\n"
      "the peak resident memory during a first run.\n");
  std::printf("\n%-30s %8s %8s %8s %8s %7s %7s %7s %8s %9s\n", "report", "first ms", "next ms",
              "read ms", "scan ms", "first/r", "next/r", "next/s", "tbl MiB", "peak KiB");
  for (const Bench& b : benches) {
    fs::current_path(b.dir);
    ReadSchoolHeader();
    if (b.run == StudentForSelected || b.run == RosterForSelected) SelectFullClasses(50);
    const long peak = PeakGrowthKiB(b);
    const std::vector<std::string> files = Files(b);
    const double read = FastestRead(files, runs);
    ClearTableCache();
    auto start = Clock::now();
    b.run();
    const double first = MillisecondsSince(start);
    double best = first;
    for (int i = 1; i < runs; ++i) {
      start = Clock::now();
      b.run();
      best = std::min(best, MillisecondsSince(start));
    }
    const std::uintmax_t output = fs::file_size("QJ.OUT");
    double scan = EngineScan(b);
    for (int i = 1; i < runs; ++i) scan = std::min(scan, EngineScan(b));
    std::printf("%-30s %8.2f %8.2f %8.2f %8.2f %7.1f %7.1f %7.2f %8.2f %9ld  QJ.OUT %ju bytes\n",
                b.name, first, best, read, scan, first / read, best / read, best / scan,
                static_cast<double>(Bytes(files)) / (1 << 20), peak, output);
  }
  EngineStop();
  fs::current_path(fs::temp_directory_path());
  if (keep.empty()) fs::remove_all(root);
  return 0;
}
