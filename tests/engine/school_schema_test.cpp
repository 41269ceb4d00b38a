// The schema of the school's tables: every field of an entry named, a table found by its name
// in any letter case, and a table created from its entry as the entry describes it.
#include "engine/school_schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/table_file.h"
#include "tests/support/test_system.h"

namespace {

TEST(SchoolSchema, EveryFieldOfAnEntryNamedInOrder) {
  // A row gives the field count, the names at both ends and, where there are enough fields, the
  // fourth name. In Attend the fourth field is Day 02 and the last Day 44, so 42 more fields
  // follow the fourth: 4 + 42 = 46.
  struct Case {
    const SchemaTable& table;
    std::size_t count;
    std::string first, fourth, last;
    FieldType lastType;
    int lastWidth;
  };
  const Case cases[] = {
      {schema::School::kTable, 5, "School Name", "Telephone", "School Year", FieldType::kAlpha, 9},
      {schema::Attend::kTable, 46, "Class ID", "Day 02", "Day 44", FieldType::kAlpha, 3},
      {schema::Printer::kTable, 13, "PType", "PCode01", "PCode10", FieldType::kAlpha, 2},
      {schema::LGrades::kTable, 3, "Value", "", "Description", FieldType::kAlpha, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.name);
    const auto fields = schema::AllFieldsOf(c.table);
    ASSERT_EQ(fields.size(), c.count);
    EXPECT_EQ(static_cast<std::size_t>(schema::FieldCountOf(c.table)), c.count);
    EXPECT_EQ(fields.front().name, c.first);
    // An empty fourth marks an entry too short to have one: LGrades has three fields, so fields[3]
    // would read past the end.
    if (!c.fourth.empty()) {
      EXPECT_EQ(fields[3].name, c.fourth);
    }
    EXPECT_EQ(fields.back().name, c.last);
    EXPECT_EQ(fields.back().field.type, c.lastType);
    EXPECT_EQ(fields.back().field.width, c.lastWidth);
    // Field numbers count from 1 while the vector counts from 0, hence i + 1.
    for (std::size_t i = 0; i < fields.size(); ++i)
      EXPECT_EQ(fields[i].field.number, static_cast<std::int16_t>(i + 1)) << fields[i].name;
  }
  // The rows above end in alpha fields, so this checks a field of another type.
  EXPECT_EQ(schema::AllFieldsOf(schema::Printer::kTable)[0].field.type, FieldType::kShort);
}

TEST(SchoolSchema, ATableFoundByItsNameInAnyCase) {
  for (const SchemaTable& table : schema::kTables) {
    std::string upper(table.name);
    // Moves ASCII small letters alone, 'a' (97) to 'A' (65); spaces and digits stay as they are.
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    // Compares addresses, so the loop must take each entry by reference: a copy would never match.
    EXPECT_EQ(schema::FindTable(table.name), &table);
    EXPECT_EQ(schema::FindTable(upper), &table);
  }
  // Attend is an entry, so a lookup matching on the beginning of a name would wrongly succeed
  // here.
  EXPECT_EQ(schema::FindTable("Attendance"), nullptr);
  EXPECT_EQ(schema::FindTable(""), nullptr);
}

// The fields that name a record of another table, as the suite relates its tables.
TEST(SchoolSchema, TheRelationsAreTheFieldsThatReferToATable) {
  // The text built follows the order of kTables and of the fields within each entry, so reordering
  // either changes it.
  std::string relations;
  for (const SchemaTable& table : schema::kTables)
    for (const SchemaField& f : table.fields)
      if (f.references)
        relations += std::string(table.name) + "." + std::string(f.name) + ">" +
                     std::string(f.references->name) + " ";
  EXPECT_EQ(relations,
            "Class.Teacher ID>Teacher Grades.Class ID>Class Grades.Student ID>Student "
            "Attend.Class ID>Class Attend.Student ID>Student ");
}

// Gives each test an empty current directory, since CreateTable is passed no path and the tests
// look for the files by bare name.
class SchoolSchemaCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsystem::NewTempFolder("schema");
    ASSERT_FALSE(dir_.empty());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Step out of the folder before removing it, as some systems refuse to delete a current
    // directory.
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_, previous_;
};

// Every unkeyed entry is created with its fields' names, types and widths; the engine makes
// no keyed table, so a keyed entry is refused and leaves nothing.
TEST_F(SchoolSchemaCreate, EachEntryCreatedAsItDescribesOrRefusedWhenKeyed) {
  for (const SchemaTable& table : schema::kTables) {
    SCOPED_TRACE(table.name);
    std::string file(table.name);
    for (char& c : file) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    file += ".DB";
    // The file is looked for after the refusal, to catch one left half made.
    if (table.keyFields != 0) {
      EXPECT_EQ(schema::CreateTable(table), kEngineBadArgument);
      EXPECT_FALSE(std::filesystem::exists(file));
      continue;
    }
    ASSERT_EQ(schema::CreateTable(table), kEngineOk);
    TableData t;
    ASSERT_EQ(ReadTableFile(file, t), kEngineOk);
    EXPECT_EQ(t.keyFieldCount, 0);
    EXPECT_EQ(t.RecordCount(), 0u);
    const auto fields = schema::AllFieldsOf(table);
    // Must stop the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(t.fields.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(t.fields[i].name, fields[i].name);
      EXPECT_EQ(t.fields[i].type, fields[i].field.type) << fields[i].name;
      EXPECT_EQ(t.fields[i].width, fields[i].field.width) << fields[i].name;
    }
    // The file from the first call is still there, so a second create must report it.
    EXPECT_EQ(schema::CreateTable(table), kEngineTableExists);
  }
}

}  // namespace
