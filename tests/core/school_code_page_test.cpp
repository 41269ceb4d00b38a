// Choosing the school's code page: the setting, the School table, the Student table, 437.
#include "core/school_code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/program_code_page.h"
#include "engine/table_file.h"
#include "kit/cp437.h"
#include "tests/support/temp_dir.h"

namespace {

// The code page that UseSchoolCodePage sets belongs to the whole process, not to a test object, so
// TearDown puts 437 back for whatever test runs next.
class SchoolCodePageChoice : public ::testing::Test {
 protected:
  void TearDown() override { UseSchoolCodePage(437, false); }
  // Calling this again for the same file replaces the table, which the first test relies on for
  // SCHOOL.DB. The ASSERT needs a function returning void, and when it fails it leaves only this
  // helper, so the calling test carries on.
  static void Table(const char* file, std::uint16_t codePage) {
    TableData t;
    t.codePage = codePage;
    t.fields.push_back(MakeField("Name", FieldType::kAlpha, 10));
    LayOutFields(t);
    ASSERT_EQ(WriteTableFile(file, t), kEngineOk);
  }
  ScopedTempDir dir_;
};

TEST_F(SchoolCodePageChoice, TheSettingWinsThenTheSchoolThenTheStudentTable) {
  std::uint16_t cp = 0;
  std::string error;
  ASSERT_TRUE(ChooseSchoolCodePage(nullptr, cp, error));
  EXPECT_EQ(cp, 437);  // no tables at all
  // The tables pile up through this test. STUDENT.DB with 866 is still there when SCHOOL.DB
  // arrives, so the later 850 shows that School goes before Student.
  Table("STUDENT.DB", 866);
  ASSERT_TRUE(ChooseSchoolCodePage("", cp, error));
  EXPECT_EQ(cp, 866);  // no School table: the Student table's
  Table("SCHOOL.DB", 850);
  ASSERT_TRUE(ChooseSchoolCodePage(nullptr, cp, error));
  EXPECT_EQ(cp, 850);
  ASSERT_TRUE(ChooseSchoolCodePage("852", cp, error));
  EXPECT_EQ(cp, 852);
  // STUDENT.DB still says 866 here, so 437 shows that an unusable School code page does not fall
  // through to the Student table.
  Table("SCHOOL.DB", 1252);  // not a DOS code page
  ASSERT_TRUE(ChooseSchoolCodePage(nullptr, cp, error));
  EXPECT_EQ(cp, 437);
  EXPECT_TRUE(error.empty());
}

TEST_F(SchoolCodePageChoice, ASettingTheProgramsDoNotSupportIsRefused) {
  // These include well-formed numbers outside the list, trailing characters and a number beyond 16
  // bits: 65537 would wrap to 1 if it were simply cut down.
  for (const char* value : {"999", "1252", "864", "0", "cp866", "866 ", "-866", "0866x", "65537"}) {
    std::uint16_t cp = 1;
    std::string error;
    EXPECT_FALSE(ChooseSchoolCodePage(value, cp, error)) << value;
    EXPECT_EQ(error, std::string("SCHOOL_CODE_PAGE=") + value +
                         " is not a code page this program supports (437, 850, 852, 855, 857, "
                         "858, 860, 861, 863, 865, 866)");
  }
}

TEST_F(SchoolCodePageChoice, UsingItSetsTheEngineAndTheScreensTextCodePage) {
  UseSchoolCodePage(866, true);
  EXPECT_EQ(SchoolCodePage(), 866);
  // Byte 0x80 is a different letter in 866 and in 437, so the same byte tells which page is
  // active.
  EXPECT_EQ(TextToUnicode(0x80), U'А');
  EXPECT_EQ(UnicodeToText(U'я'), 0xEF);
  EXPECT_EQ(UnicodeToText(U'ø', 0), 0);  // 866 has no ø
  UseSchoolCodePage(437, false);
  EXPECT_EQ(SchoolCodePage(), 437);
  EXPECT_EQ(TextToUnicode(0x80), U'Ç');
  EXPECT_EQ(UnicodeToText(U'ø', 0), 0);
  EXPECT_EQ(UnicodeToText(U'ü'), 0x81);
}

}  // namespace
