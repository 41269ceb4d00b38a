#include "tools/school_tables_layout.h"

#include <cstdio>

#include "base/ascii.h"

namespace {

SchoolField Alpha(std::string name, int size) {
  return {std::move(name), 'A', size};
}
SchoolField Short(std::string name) {
  return {std::move(name), 'S', 2};
}

std::vector<SchoolTableLayout> MakeLayouts() {
  std::vector<SchoolTableLayout> layouts;
  layouts.push_back({"School",
                     {Alpha("School Name", 30), Alpha("Address", 30), Alpha("City", 30),
                      Alpha("Telephone", 24), Alpha("School Year", 9)},
                     0});
  layouts.push_back({"Teacher",
                     {Alpha("Teacher ID", 9), Alpha("Name", 30), Alpha("Address", 31),
                      Alpha("Address 2", 31), Alpha("Telephone", 31)},
                     1});
  layouts.push_back(
      {"Student",
       {Alpha("Student ID", 9), Alpha("Name", 30), Alpha("Address", 31), Alpha("Address 2", 31),
        Alpha("Telephone", 31), Alpha("Guardian", 31), Alpha("Guardian Telephone", 31)},
       1});
  layouts.push_back({"Class",
                     {Alpha("Class ID", 12), Alpha("Subject", 30), Alpha("Schedule", 30),
                      Alpha("Location", 30), Alpha("Teacher ID", 9)},
                     1});
  layouts.push_back({"Grades", {Alpha("Class ID", 12), Alpha("Student ID", 9)}, 2});
  SchoolTableLayout attend{"Attend", {Alpha("Class ID", 12), Alpha("Student ID", 9)}, 2};
  for (int day = 1; day <= kAttendanceEntries; ++day) {
    char name[16];
    std::snprintf(name, sizeof name, "Day %02d", day);
    attend.fields.push_back(Alpha(name, 3));
  }
  layouts.push_back(std::move(attend));
  layouts.push_back({"LGrades", {Short("Value"), Alpha("Grade", 3), Alpha("Description", 30)}, 1});
  layouts.push_back(
      {"AttCodes", {Alpha("Code", 3), Alpha("Present", 1), Alpha("Description", 30)}, 1});
  SchoolTableLayout printer{"Printer", {Short("PType"), Short("PPort"), Short("PCodes")}, 0};
  for (int i = 1; i <= 10; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "PCode%02d", i);
    printer.fields.push_back(Alpha(name, 2));
  }
  layouts.push_back(std::move(printer));
  return layouts;
}

}  // namespace

const std::vector<SchoolTableLayout>& SchoolTableLayouts() {
  static const std::vector<SchoolTableLayout> layouts = MakeLayouts();
  return layouts;
}

const SchoolTableLayout* FindSchoolTableLayout(std::string_view name) {
  for (const auto& layout : SchoolTableLayouts())
    if (EqualIgnoringAsciiCase(layout.name, name)) return &layout;
  return nullptr;
}
