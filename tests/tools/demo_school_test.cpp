/*
 * Writes demo schools into temporary folders with WriteDemoSchool and reads the table files back
 * to judge them. DemoRun makes a school in a fresh folder and keeps the result, while Read and
 * Text fetch tables and single text fields from it. The tests go from repeatable bytes and field
 * layouts to the awkward data that reports must cope with, then to small sizes, files already
 * there and other code pages. Tests about existing files call WriteDemoSchool directly, since they
 * need a prepared folder and the replace flag.
 */
#include "tools/demo_school.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/code_page.h"
#include "engine/table_file.h"
#include "tests/tools/tools_test_support.h"

namespace {

const char* const kDemoTables[] = {"SCHOOL.DB", "TEACHER.DB", "STUDENT.DB",  "CLASS.DB",
                                   "GRADES.DB", "LGRADES.DB", "ATTCODES.DB", "ATTEND.DB"};

// The folder is a member, so the school's files can be read for as long as the DemoRun is in
// scope. A failure is kept in ok and error instead of being asserted here, so each test has to
// check ok before it reads a table.
struct DemoRun {
  TempFolder folder;
  bool ok = false;
  std::string error;
  explicit DemoRun(const DemoSchoolOptions& options) {
    ok = WriteDemoSchool(folder.path(), options, false, error);
  }
};

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
// After a failed read the test goes on with whatever the table then holds.
TableData Read(const std::string& path) {
  TableData t;
  EXPECT_EQ(ReadTableFile(path, t), kEngineOk) << path;
  return t;
}

// Records count from 0 but fields from 1, so field 1 is t.fields[0]. The text stays in the table's
// own code page.
std::string Text(const TableData& t, std::size_t record, std::size_t field) {
  const FieldInfo& f = t.fields[field - 1];
  return std::string(DecodeAlpha(t.Record(record) + f.offset, f.width));
}

TEST(ToolsDemoSchool, SameSeedSameBytesOtherSeedOtherSchool) {
  DemoSchoolOptions options;
  options.seed = 7;
  // Both are written with seed 7 before the seed is changed for the third school.
  DemoRun a(options), b(options);
  options.seed = 8;
  DemoRun c(options);
  ASSERT_TRUE(a.ok && b.ok && c.ok) << a.error << b.error << c.error;
  bool anyDifferent = false;
  for (const char* name : kDemoTables) {
    const std::string bytes = ReadFile(a.folder / name);
    // Two empty reads would compare as equal, so the content is checked first.
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(bytes, ReadFile(b.folder / name)) << name;
    // One differing table is enough here: a table may be the same for both seeds. Only STUDENT.DB
    // is required to differ.
    anyDifferent = anyDifferent || bytes != ReadFile(c.folder / name);
  }
  EXPECT_NE(ReadFile(a.folder / "STUDENT.DB"), ReadFile(c.folder / "STUDENT.DB"));
  EXPECT_TRUE(anyDifferent);
}

// The layouts the report programs rely on, written out field by field.
TEST(ToolsDemoSchool, TablesHaveTheSchoolLayouts) {
  struct Expected {
    const char* file;
    int keyFields;
    std::string fields;  // type letter and size of each field
  };
  // Two key fields and 44 code columns make 46 fields; the columns are fields 3 to 46.
  std::string attend = "A12 A9";
  for (int i = 0; i < 44; ++i) attend += " A3";
  const Expected expected[] = {
      {"SCHOOL.DB", 0, "A30 A30 A30 A24 A9"},
      {"TEACHER.DB", 1, "A9 A30 A31 A31 A31"},
      {"STUDENT.DB", 1, "A9 A30 A31 A31 A31 A31 A31"},
      {"CLASS.DB", 1, "A12 A30 A30 A30 A9"},
      {"GRADES.DB", 2, "A12 A9"},
      {"ATTEND.DB", 2, attend},
      {"LGRADES.DB", 1, "S2 A3 A30"},
      {"ATTCODES.DB", 1, "A3 A1 A30"},
  };
  DemoRun run(DemoSchoolOptions{});
  ASSERT_TRUE(run.ok) << run.error;
  for (const auto& e : expected) {
    const TableData t = Read(run.folder / e.file);
    std::string fields;
    for (const auto& f : t.fields) {
      if (!fields.empty()) fields += ' ';
      fields += FieldTypeLetter(f.type) + std::to_string(f.sizeByte);
    }
    EXPECT_EQ(fields, e.fields) << e.file;
    EXPECT_EQ(t.keyFieldCount, e.keyFields) << e.file;
    EXPECT_EQ(t.codePage, 437) << e.file;
    EXPECT_GT(t.RecordCount(), 0u) << e.file;
    // Keyed tables: keys strictly ascending, byte by byte.
    if (t.keyFieldCount > 0) {
      // The key fields come first in a record, so comparing that many leading bytes compares whole
      // keys. For GRADES.DB these are 12 + 9 = 21 bytes. Strictly less also rules out duplicate
      // keys.
      const std::size_t keyBytes = KeyPrefixBytes(t, t.keyFieldCount);
      for (std::size_t r = 1; r < t.RecordCount(); ++r)
        ASSERT_LT(std::memcmp(t.Record(r - 1), t.Record(r), keyBytes), 0) << e.file << " " << r;
    }
  }
  EXPECT_EQ(Read(run.folder / "SCHOOL.DB").RecordCount(), 1u);
}

TEST(ToolsDemoSchool, HoldsTheCasesTheReportsMustMeet) {
  DemoRun run(DemoSchoolOptions{});
  ASSERT_TRUE(run.ok) << run.error;
  const TableData teachers = Read(run.folder / "TEACHER.DB");
  const TableData students = Read(run.folder / "STUDENT.DB");
  const TableData classes = Read(run.folder / "CLASS.DB");
  const TableData grades = Read(run.folder / "GRADES.DB");
  const TableData attend = Read(run.folder / "ATTEND.DB");
  const TableData codes = Read(run.folder / "ATTCODES.DB");

  EXPECT_GE(students.RecordCount(), 350u);
  EXPECT_LE(students.RecordCount(), 450u);
  EXPECT_EQ(classes.RecordCount(), 30u);

  std::set<std::string> teacherIds;
  for (std::size_t r = 0; r < teachers.RecordCount(); ++r) teacherIds.insert(Text(teachers, r, 1));
  // A class may have no teacher at all, or name an ID that TEACHER.DB lacks. A report has to get
  // through both, so the demo must hold at least one of each.
  int withoutTeacher = 0, unknownTeacher = 0;
  std::set<std::string> classIds;
  for (std::size_t r = 0; r < classes.RecordCount(); ++r) {
    classIds.insert(Text(classes, r, 1));
    const std::string teacher = Text(classes, r, 5);
    if (teacher.empty())
      ++withoutTeacher;
    else if (!teacherIds.count(teacher))
      ++unknownTeacher;
    EXPECT_FALSE(Text(classes, r, 2).empty());
    EXPECT_FALSE(Text(classes, r, 3).empty());
    EXPECT_FALSE(Text(classes, r, 4).empty());
  }
  EXPECT_GE(withoutTeacher, 1);
  EXPECT_GE(unknownTeacher, 1);

  // Names are counted to find namesakes: at least two students must share a name, so that a report
  // which tells students apart by name alone gets caught.
  std::map<std::string, int> nameCount;
  std::set<std::string> studentIds;
  for (std::size_t r = 0; r < students.RecordCount(); ++r) {
    ++nameCount[Text(students, r, 2)];
    studentIds.insert(Text(students, r, 1));
    for (int f = 2; f <= 7; ++f) EXPECT_FALSE(Text(students, r, f).empty()) << r << " " << f;
  }
  EXPECT_TRUE(
      std::any_of(nameCount.begin(), nameCount.end(), [](const auto& n) { return n.second >= 2; }));

  // Enrolments: every class 10 to 40 students, known classes and students, some student in
  // several classes; one Attend record for each, under the same keys.
  std::map<std::string, int> perClass, perStudent;
  for (std::size_t r = 0; r < grades.RecordCount(); ++r) {
    EXPECT_TRUE(classIds.count(Text(grades, r, 1)));
    EXPECT_TRUE(studentIds.count(Text(grades, r, 2)));
    ++perClass[Text(grades, r, 1)];
    ++perStudent[Text(grades, r, 2)];
  }
  // Each enrolment was found above to name a known class, so equal sizes mean that no class is
  // without students.
  EXPECT_EQ(perClass.size(), classIds.size());
  for (const auto& [id, n] : perClass) {
    EXPECT_GE(n, 10) << id;
    EXPECT_LE(n, 40) << id;
  }
  EXPECT_TRUE(std::any_of(perStudent.begin(), perStudent.end(),
                          [](const auto& s) { return s.second >= 3; }));
  // Must stop the test on a difference, as the loop below reads the same record numbers from both
  // tables.
  ASSERT_EQ(attend.RecordCount(), grades.RecordCount());
  // 21 bytes are the two key fields, A12 and A9.
  for (std::size_t r = 0; r < grades.RecordCount(); ++r)
    ASSERT_EQ(std::memcmp(attend.Record(r), grades.Record(r), 21), 0) << r;

  std::set<std::string> knownCodes;
  for (std::size_t r = 0; r < codes.RecordCount(); ++r) knownCodes.insert(Text(codes, r, 1));
  EXPECT_GE(knownCodes.size(), 5u);
  EXPECT_LE(knownCodes.size(), 8u);
  for (const char* c : {"A", "E", "P", "T"}) EXPECT_TRUE(knownCodes.count(c)) << c;
  int blankAmongRecorded = 0, unknown = 0, recorded = 0;
  for (std::size_t r = 0; r < attend.RecordCount(); ++r) {
    // Finds the last column with a code, so that a gap can be told from the blank rest of the row.
    // With codes in fields 3 and 5 only, field 4 counts as a blank among the recorded ones and
    // fields 6 to 46 do not. A row without codes counts nothing.
    int lastRecorded = 0;
    for (int f = 3; f <= 46; ++f)
      if (!Text(attend, r, f).empty()) lastRecorded = f;
    for (int f = 3; f <= 46; ++f) {
      const std::string code = Text(attend, r, f);
      if (code.empty() && f < lastRecorded) ++blankAmongRecorded;
      if (!code.empty()) {
        ++recorded;
        if (!knownCodes.count(code)) ++unknown;
      }
    }
  }
  EXPECT_GE(blankAmongRecorded, 1);
  EXPECT_GE(unknown, 1);
  // Less than one code in 50 may be unknown: of 1000 recorded, 19 pass (950 < 1000) and 20 do not.
  EXPECT_LT(unknown * 50, recorded);  // unknown codes are the exception
}

TEST(ToolsDemoSchool, ManyClassesAndSmallSchools) {
  // Covers more classes than the default 30, fewer students than classes, and a single one of
  // each. Schools this small cannot give a class 10 students, so only the record counts are
  // checked.
  struct Case {
    int students, classes;
  } cases[] = {{400, 60}, {2, 3}, {1, 1}, {12, 5}};
  for (const auto& c : cases) {
    DemoSchoolOptions options;
    options.students = c.students;
    options.classes = c.classes;
    DemoRun run(options);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(Read(run.folder / "CLASS.DB").RecordCount(), static_cast<std::size_t>(c.classes));
    EXPECT_EQ(Read(run.folder / "STUDENT.DB").RecordCount(), static_cast<std::size_t>(c.students));
    const TableData grades = Read(run.folder / "GRADES.DB");
    EXPECT_EQ(grades.RecordCount(), Read(run.folder / "ATTEND.DB").RecordCount());
  }
}

TEST(ToolsDemoSchool, LeavesExistingTablesAloneUnlessAskedToReplace) {
  TempFolder folder;
  // The name differs from STUDENT.DB in letter case and the content is no table; either way it
  // must block the whole school.
  WriteFile(folder / "student.db", "the school's own students");
  std::string error;
  EXPECT_FALSE(WriteDemoSchool(folder.path(), DemoSchoolOptions{}, false, error));
  EXPECT_NE(error.find("student.db"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(folder / "student.db"), "the school's own students");
  // The refusal leaves nothing half done: none of the other seven tables was written.
  EXPECT_EQ(ListFolder(folder.path()), "student.db ");

  ASSERT_TRUE(WriteDemoSchool(folder.path(), DemoSchoolOptions{}, true, error)) << error;
  // Replaced in place: no second Student table beside it.
  EXPECT_EQ(ListFolder(folder.path()).find("STUDENT.DB"), std::string::npos);
  TableData t;
  // The file that held plain text now reads as a table with the seven Student fields, still under
  // its lower-case name.
  EXPECT_EQ(ReadTableFile(folder / "student.db", t), kEngineOk);
  EXPECT_EQ(t.fields.size(), 7u);
}

TEST(ToolsDemoSchool, PutsAPrinterLibraryBesideTheTablesButKeepsOneThere) {
  TempFolder fresh, kept;
  std::string error;
  ASSERT_TRUE(WriteDemoSchool(fresh.path(), DemoSchoolOptions{}, false, error)) << error;
  EXPECT_EQ(ReadFile(fresh / "PRINTER.LIB").substr(0, 7), "\x06PRNLIB");  // its signature

  WriteFile(kept / "PRINTER.LIB", "the school's own library");
  // Unlike an existing table, an existing library does not make the call fail: the tables are
  // written and the library is kept.
  ASSERT_TRUE(WriteDemoSchool(kept.path(), DemoSchoolOptions{}, false, error)) << error;
  EXPECT_EQ(ReadFile(kept / "PRINTER.LIB"), "the school's own library");
  // With replace set the library goes too, and has the same bytes as in a fresh school.
  ASSERT_TRUE(WriteDemoSchool(kept.path(), DemoSchoolOptions{}, true, error)) << error;
  EXPECT_EQ(ReadFile(kept / "PRINTER.LIB"), ReadFile(fresh / "PRINTER.LIB"));
}

// In another code page every table declares it and the names use its letters: each text is
// in the code page without a '?' where a letter went missing, and the Student names hold
// letters beyond ASCII.
TEST(ToolsDemoSchool, InAnotherCodePageTheNamesUseItsLetters) {
  struct Case {
    std::uint16_t codePage;
    std::string schoolName;  // as stored
  };
  const Case cases[] = {
      {866, Utf8ToCodePage("Средняя школа № 57", 866)},
      {852, Utf8ToCodePage("Szkoła Podstawowa nr 3 w Łodzi", 852)},
      {850, Utf8ToCodePage("Østbø skole", 850)},
      {860, Utf8ToCodePage("Escola Secundária João de Deus", 860)},  // 860 has no Ø
  };
  for (const Case& c : cases) {
    DemoSchoolOptions options;
    options.codePage = c.codePage;
    options.students = 50;
    options.classes = 20;
    DemoRun run(options);
    ASSERT_TRUE(run.ok) << run.error;
    for (const char* name : kDemoTables) {
      const TableData t = Read(run.folder / name);
      EXPECT_EQ(t.codePage, c.codePage) << name;
      for (std::size_t r = 0; r < t.RecordCount(); ++r) {
        for (std::size_t f = 1; f <= t.fields.size(); ++f) {
          // Fields of other types, such as the short number in LGRADES.DB, hold no text to look
          // at.
          if (t.fields[f - 1].type != FieldType::kAlpha) continue;
          ASSERT_EQ(Text(t, r, f).find('?'), std::string::npos) << c.codePage << " " << name;
        }
      }
    }
    EXPECT_EQ(Text(Read(run.folder / "SCHOOL.DB"), 0, 1), c.schoolName);
    const TableData students = Read(run.folder / "STUDENT.DB");
    std::size_t beyondAscii = 0;
    // These code pages use one byte for a letter, so bytes from 0x80 up count letters beyond
    // ASCII. The cast is needed because char may be signed, and such bytes would then be negative.
    for (std::size_t r = 0; r < students.RecordCount(); ++r)
      for (const char ch : Text(students, r, 2))
        beyondAscii += static_cast<unsigned char>(ch) >= 0x80;
    // More than one such letter per student on average: at least 51 for the 50 students.
    EXPECT_GT(beyondAscii, students.RecordCount()) << c.codePage;
  }
}

}  // namespace
