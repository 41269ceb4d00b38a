// Measures, over a demo school of 20,000 students and 5,000 classes made in a temporary
// folder:
//  (a) one student lookup (exists, open, buffer, put ID, search, get record, get name, close
//      both) on an unchanged Student table, against one whole read of that table through the
//      engine after its file changed (so the engine has to read and parse it afresh);
//  (b) one whole read of the table through the engine (open, first/next, get record, get
//      every text field), against reading the file's bytes into memory;
//  (c) the same lookup within a report run (the table checked once for the run), against the
//      same cold whole-table read;
//  (d) the records of one class from the Attend table (search on the class, move on while
//      the class is the same, every field as text), within a run, against one whole read of
//      that table after its file changed.
// Each figure is the median of several runs.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/file_descriptor.h"
#include "engine/engine.h"
#include "tools/demo_school.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStudents = 20000;
constexpr int kClasses = 5000;
constexpr int kRuns = 9;
constexpr int kLookupsPerRun = 20000;
constexpr int kClassesPerRun = 50;

volatile std::size_t sink = 0;  // keeps the measured work from being optimised away

void Check(EngineResult r, const char* what) {
  if (r != kEngineOk) {
    std::fprintf(stderr, "engine_bench: %s: %s\n", what, EngineErrorText(r).c_str());
    std::exit(1);
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
double Seconds(F&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds per item of each(item) over all the items, all within one run when inRun.
template <typename F>
double SecondsPerItem(const std::vector<std::string>& items, bool inRun, F&& each) {
  return Seconds([&] {
           std::optional<EngineRunScope> run;
           if (inRun) run.emplace();
           for (const auto& item : items) each(item);
         }) /
         static_cast<double>(items.size());
}

void LookUpStudent(const std::string& id) {
  bool exists = false;
  Check(EngineTableExists("Student", exists), "exists");
  if (!exists) return;
  TableHandle table;
  RecordHandle record;
  Check(EngineOpenTable("Student", table, 0, false), "open");
  Check(EngineOpenRecordBuffer(table, record), "buffer");
  Check(EnginePutText(record, 1, id), "put");
  if (EngineSearchKey(table, record, 1, 0) == kEngineOk) {
    Check(EngineGetRecord(table, record), "get record");
    LongText name;
    Check(EngineGetText(record, 2, name), "get text");
    sink = sink + name.size();
  }
  Check(EngineCloseRecordBuffer(record), "close buffer");
  Check(EngineCloseTable(table), "close");
}

void ReadWholeTable(const char* name, int textFields) {
  TableHandle table;
  RecordHandle record;
  Check(EngineOpenTable(name, table, 0, false), "open");
  Check(EngineOpenRecordBuffer(table, record), "buffer");
  LongText value;
  std::size_t total = 0;
  for (EngineResult r = EngineFirstRecord(table); r == kEngineOk; r = EngineNextRecord(table)) {
    Check(EngineGetRecord(table, record), "get record");
    for (int f = 1; f <= textFields; ++f) {
      Check(EngineGetText(record, static_cast<std::int16_t>(f), value), "get text");
      total += value.size();
    }
  }
  sink = sink + total;
  Check(EngineCloseRecordBuffer(record), "close buffer");
  Check(EngineCloseTable(table), "close");
}

// The records of one class, as the attendance reports read them.
void ReadClassRecords(const std::string& classId) {
  TableHandle table;
  RecordHandle record;
  Check(EngineOpenTable("Attend", table, 0, false), "open");
  Check(EngineOpenRecordBuffer(table, record), "buffer");
  Check(EnginePutText(record, 1, classId), "put");
  LongText value;
  std::size_t total = 0;
  for (EngineResult r = EngineSearchKey(table, record, 1, 0); r == kEngineOk;
       r = EngineNextRecord(table)) {
    Check(EngineGetRecord(table, record), "get record");
    Check(EngineGetText(record, 1, value), "get text");
    if (value.view() != classId) break;
    for (std::int16_t f = 2; f <= 46; ++f) {
      Check(EngineGetText(record, f, value), "get text");
      total += value.size();
    }
  }
  sink = sink + total;
  Check(EngineCloseRecordBuffer(record), "close buffer");
  Check(EngineCloseTable(table), "close");
}

// Class IDs spread over the whole Class table.
std::vector<std::string> SomeClassIds(int n) {
  std::vector<std::string> all;
  TableHandle table;
  RecordHandle record;
  Check(EngineOpenTable("Class", table, 0, false), "open");
  Check(EngineOpenRecordBuffer(table, record), "buffer");
  LongText id;
  for (EngineResult r = EngineFirstRecord(table); r == kEngineOk; r = EngineNextRecord(table)) {
    Check(EngineGetRecord(table, record), "get record");
    Check(EngineGetText(record, 1, id), "get text");
    all.push_back(id.str());
  }
  Check(EngineCloseTable(table), "close");
  std::vector<std::string> some;
  for (int i = 0; i < n; ++i) some.push_back(all[all.size() * static_cast<std::size_t>(i) / n]);
  return some;
}

// Gives the file a new modification time, so the engine's cached copy no longer matches.
void Touch(const char* path) {
  static long second = 1000000000;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = ++second;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, path, times, 0) != 0) {
    std::perror("engine_bench: touch");
    std::exit(1);
  }
}

// The file's bytes into memory in one read, as fast as the system gives them.
std::size_t ReadBytes(const char* path) {
  const UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
    std::perror("engine_bench: read");
    std::exit(1);
  }
  std::vector<char> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

int main() {
  std::string folder = (std::filesystem::temp_directory_path() / "engine_bench_XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    std::perror("engine_bench: temporary folder");
    return 1;
  }
  DemoSchoolOptions options;
  options.students = kStudents;
  options.classes = kClasses;
  std::string error;
  std::printf("Making a demo school of %d students and %d classes in %s ...\n", kStudents, kClasses,
              folder.c_str());
  const double makeSeconds =
      Seconds([&] { return WriteDemoSchool(folder, options, false, error); });
  if (!error.empty()) {
    std::fprintf(stderr, "engine_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("  written in %.2f s\n\n", makeSeconds);
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  Check(EngineStart("", 1, "QJUser"), "start");

  std::vector<std::string> ids;
  for (int i = 0; i < kLookupsPerRun; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "S%06d", (i * 7919) % kStudents + 1);
    ids.emplace_back(id);
  }

  const std::vector<std::string> classIds = SomeClassIds(kClassesPerRun);
  std::vector<double> lookup, lookupInRun, cold, warm, bytes, oneClass, attendCold;
  LookUpStudent(ids[0]);  // the first use reads the table
  for (int run = 0; run < kRuns; ++run) {
    lookup.push_back(SecondsPerItem(ids, false, LookUpStudent));
    lookupInRun.push_back(SecondsPerItem(ids, true, LookUpStudent));
    Touch("ATTEND.DB");
    oneClass.push_back(SecondsPerItem(classIds, true, ReadClassRecords));
    Touch("ATTEND.DB");
    attendCold.push_back(Seconds([] { ReadWholeTable("Attend", 46); }));
    Touch("STUDENT.DB");
    cold.push_back(Seconds([] { ReadWholeTable("Student", 7); }));
    warm.push_back(Seconds([] { ReadWholeTable("Student", 7); }));
    bytes.push_back(Seconds([] { sink = sink + ReadBytes("STUDENT.DB"); }));
  }
  const double lookupTime = Median(lookup), coldTime = Median(cold), warmTime = Median(warm),
               bytesTime = Median(bytes), inRunTime = Median(lookupInRun),
               classTime = Median(oneClass), attendTime = Median(attendCold);

  std::printf("Student table: %d records, %ju bytes; medians of %d runs\n", kStudents,
              static_cast<std::uintmax_t>(std::filesystem::file_size("STUDENT.DB")), kRuns);
  std::printf("  one lookup, table unchanged          %12.3f us\n", lookupTime * 1e6);
  std::printf("  whole table, file changed (cold)     %12.3f us\n", coldTime * 1e6);
  std::printf("  whole table, file unchanged (warm)   %12.3f us\n", warmTime * 1e6);
  std::printf("  file bytes read into memory          %12.3f us\n\n", bytesTime * 1e6);
  const double ratioA = lookupTime / coldTime;
  const double ratioB = coldTime / bytesTime;
  std::printf("(a) lookup / cold whole-table read     %12.6f  (1/%.0f; target below 1/1000) %s\n",
              ratioA, 1 / ratioA, ratioA < 1e-3 ? "met" : "NOT MET");
  std::printf("(b) cold whole-table read / file bytes %12.3f  (target below 3) %s\n", ratioB,
              ratioB < 3 ? "met" : "NOT MET");
  std::printf("    warm whole-table read / file bytes %12.3f\n", warmTime / bytesTime);
  std::printf("(c) lookup in a run / cold whole read  %12.6f  (1/%.0f)\n", inRunTime / coldTime,
              coldTime / inRunTime);
  std::printf(
      "\nAttend table: %ju bytes; the records of one class (in a run, after the file\n"
      "changed) %.3f us, the whole table after the file changed %.3f us\n",
      static_cast<std::uintmax_t>(std::filesystem::file_size("ATTEND.DB")), classTime * 1e6,
      attendTime * 1e6);
  std::printf("(d) one class's records / whole table  %12.6f  (1/%.0f)\n", classTime / attendTime,
              attendTime / classTime);

  Check(EngineStop(), "stop");
  std::filesystem::current_path(home);
  std::filesystem::remove_all(folder);
  return 0;
}
