// The made-up school's contents. Everything comes from one seeded generator of our own (not
// the standard library's distributions, whose results differ between libraries), so the
// same seed gives the same school everywhere.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo_school.h"
#include "tools/demo_school_names.h"

namespace {

// A generator whose whole state is one 64-bit number, moved on by every draw. The values drawn
// later depend on how many draws came before, so adding, dropping or reordering a draw anywhere
// changes the rest of the school for the same seed.
class DemoRandom {
 public:
  explicit DemoRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // Both ends can come out: Between(25, 40) is 25 + Below(16), so 25 to 40. low must not exceed
  // high; high = low - 1 would make Below divide by zero.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool OneIn(int n) { return Below(n) == 0; }
  // N comes from the array itself, so adding a name to a table below widens the range at once and
  // changes what a given seed picks.
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  // items must not be empty, as Below(0) would divide by zero.
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  std::uint64_t state_;
};

const char* const kFirstNames[] = {
    "James",   "Mary",    "John",    "Patricia", "Robert",  "Jennifer", "Michael",  "Linda",
    "William", "Susan",   "David",   "Karen",    "Richard", "Nancy",    "Joseph",   "Lisa",
    "Thomas",  "Betty",   "Charles", "Sandra",   "Daniel",  "Ashley",   "Matthew",  "Emily",
    "Anthony", "Donna",   "Mark",    "Michelle", "Steven",  "Carol",    "Paul",     "Amanda",
    "Andrew",  "Melissa", "Joshua",  "Deborah",  "Kevin",   "Rebecca",  "Brian",    "Laura",
    "George",  "Sharon",  "Timothy", "Cynthia",  "Ronald",  "Kathleen", "Jason",    "Amy",
    "Ryan",    "Angela",  "Jacob",   "Anna",     "Gary",    "Brenda",   "Nicholas", "Emma",
    "Eric",    "Olivia",  "Juan",    "Maria",    "Luis",    "Rosa",     "Wei",      "Mei",
    "Ahmed",   "Fatima",  "Tyrone",  "Keisha",   "Kenji",   "Yuki",     "Ivan",     "Elena",
};

const char* const kLastNames[] = {
    "Smith",     "Johnson",   "Williams",   "Brown",      "Jones",    "Garcia",   "Miller",
    "Davis",     "Rodriguez", "Martinez",   "Hernandez",  "Lopez",    "Gonzalez", "Wilson",
    "Anderson",  "Thomas",    "Taylor",     "Moore",      "Jackson",  "Martin",   "Lee",
    "Perez",     "Thompson",  "White",      "Harris",     "Sanchez",  "Clark",    "Ramirez",
    "Lewis",     "Robinson",  "Walker",     "Young",      "Allen",    "King",     "Wright",
    "Scott",     "Torres",    "Nguyen",     "Hill",       "Flores",   "Green",    "Adams",
    "Nelson",    "Baker",     "Hall",       "Rivera",     "Campbell", "Mitchell", "Carter",
    "Roberts",   "Chen",      "Kowalski",   "O'Brien",    "Murphy",   "Patel",    "Kim",
    "Schneider", "Novak",     "Fitzgerald", "Washington", "Yamamoto", "Petrov",   "Okafor",
};

const char* const kStreets[] = {
    "Oak",        "Maple",     "Elm",    "Cedar",   "Pine",   "Walnut",  "Chestnut", "Lincoln",
    "Washington", "Jefferson", "Lake",   "Hill",    "Park",   "Spring",  "Church",   "River",
    "Sunset",     "Highland",  "Meadow", "Prairie", "Forest", "Jackson", "Grant",    "Monroe",
};

const char* const kStreetKinds[] = {"Street", "Avenue", "Road",      "Drive",
                                    "Lane",   "Court",  "Boulevard", "Place"};

struct Town {
  const char* name;
  const char* zip;
};

const Town kTowns[] = {
    {"Springfield, IL", "62704"}, {"Springfield, IL", "62702"}, {"Springfield, IL", "62703"},
    {"Chatham, IL", "62629"},     {"Rochester, IL", "62563"},   {"Sherman, IL", "62684"},
};

struct Course {
  const char* code;
  const char* subject;
  const char* place;  // "Room" for an ordinary classroom
};

// The order matters: GenerateDemoSchool takes the courses in turn, so a school of 10 classes has
// one section each of ENG9 to STAT and none of the others.
const Course kCourses[] = {
    {"ENG9", "English 9", "Room"},
    {"ENG10", "English 10", "Room"},
    {"ENG11", "American Literature", "Room"},
    {"ENG12", "British Literature", "Room"},
    {"ALG1", "Algebra I", "Room"},
    {"GEOM", "Geometry", "Room"},
    {"ALG2", "Algebra II", "Room"},
    {"PRECAL", "Precalculus", "Room"},
    {"CALC", "Calculus", "Room"},
    {"STAT", "Statistics", "Room"},
    {"BIO", "Biology", "Science Lab"},
    {"CHEM", "Chemistry", "Science Lab"},
    {"PHYS", "Physics", "Science Lab"},
    {"EARTH", "Earth Science", "Science Lab"},
    {"USHIST", "United States History", "Room"},
    {"WHIST", "World History", "Room"},
    {"GOVT", "American Government", "Room"},
    {"ECON", "Economics", "Room"},
    {"PSYCH", "Psychology", "Room"},
    {"SPAN1", "Spanish I", "Room"},
    {"SPAN2", "Spanish II", "Room"},
    {"FREN1", "French I", "Room"},
    {"GERM1", "German I", "Room"},
    {"ART", "Art and Design", "Art Studio"},
    {"BAND", "Concert Band", "Band Room"},
    {"CHOIR", "Choir", "Music Room"},
    {"PE", "Physical Education", "Gymnasium"},
    {"HEALTH", "Health", "Room"},
    {"COMP", "Computer Programming", "Computer Lab"},
    {"TYPE", "Keyboarding", "Computer Lab"},
    {"SHOP", "Industrial Arts", "Shop"},
    {"HOMEC", "Home Economics", "Room"},
};

// Daily slots last 50 minutes and the block slots below 75, so three daily meetings and two block
// meetings both make 150 minutes a week.
const char* const kDailySlots[] = {"8:00-8:50",  "9:00-9:50", "10:00-10:50", "11:00-11:50",
                                   "12:30-1:20", "1:30-2:20", "2:30-3:20"};
const char* const kBlockSlots[] = {"8:00-9:15", "9:30-10:45", "11:00-12:15", "12:45-2:00",
                                   "2:15-3:30"};

std::string Format(const char* pattern, int value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// The school's own names: the English ones above in code page 437, those of the code page's
// script otherwise.
DemoNames NamesFor(std::uint16_t codePage) {
  if (codePage != 437) return LocalDemoNames(codePage);
  DemoNames names;
  names.school = "Lincoln High School";
  names.firstNames.assign(std::begin(kFirstNames), std::end(kFirstNames));
  names.lastNames.assign(std::begin(kLastNames), std::end(kLastNames));
  for (const Course& c : kCourses) names.courses.push_back({c.code, c.subject, c.place});
  return names;
}

std::string PersonName(DemoRandom& random, const DemoNames& names) {
  std::string name = random.Pick(names.lastNames);
  name += ", ";
  name += random.Pick(names.firstNames);
  return name;
}

std::string Telephone(DemoRandom& random) {
  return Format("(217) 555-%04d", random.Below(10000));
}

struct Address {
  std::string line1;
  std::string line2;
};

Address MakeAddress(DemoRandom& random) {
  Address a;
  a.line1 = Format("%d ", random.Between(100, 9899));
  a.line1 += random.Pick(kStreets);
  a.line1 += ' ';
  a.line1 += random.Pick(kStreetKinds);
  if (random.OneIn(8)) {
    const std::string apartment = Format(", Apt. %d", random.Between(1, 24));
    // The first line stays within 31 characters. "1234 Oak Street" with ", Apt. 12" makes 15 + 9 =
    // 24 and keeps the apartment; "1234 Washington Boulevard" makes 25 + 9 = 34 and goes without.
    // The number was drawn either way.
    if (a.line1.size() + apartment.size() <= 31) a.line1 += apartment;
  }
  const Town& town = random.Pick(kTowns);
  a.line2 = std::string(town.name) + "  " + town.zip;
  return a;
}

struct DemoClass {
  std::string id;
  std::string subject;
  std::string schedule;
  std::string location;
  std::string teacherId;
  std::vector<int> students;  // indexes into the student list
};

std::string Schedule(DemoRandom& random) {
  switch (random.Below(4)) {
    case 0:
      return std::string("MWF ") + random.Pick(kDailySlots);
    case 1:
      return std::string("TTh ") + random.Pick(kBlockSlots);
    case 2:
      return std::string("MTWThF ") + random.Pick(kDailySlots);
    default:
      return std::string("MW ") + random.Pick(kBlockSlots);
  }
}

const int kRooms[] = {101, 102, 103, 104, 105, 106, 110, 112, 114, 116, 118, 120, 201, 202,
                      203, 204, 205, 207, 209, 210, 212, 214, 216, 218, 220, 301, 303, 305};

// Only the three kinds of numbered rooms take a draw; a place such as Gymnasium is returned as it
// stands. Changing the place of a course can therefore shift everything drawn after it.
std::string Location(DemoRandom& random, const DemoCourse& course) {
  const std::string& place = course.place;
  if (place == "Room") return Format("Room %d", random.Pick(kRooms));
  if (place == "Science Lab") return Format("Science Lab %d", random.Between(1, 4));
  if (place == "Computer Lab") return Format("Computer Lab %d", random.Between(1, 2));
  return place;
}

// Chooses count distinct students out of total.
std::vector<int> ChooseStudents(DemoRandom& random, int total, int count) {
  // count must not exceed total, or neither way below could find enough distinct students; the
  // caller caps it. The result is in the order of choice, not sorted.
  std::vector<int> chosen;
  chosen.reserve(static_cast<std::size_t>(count));
  // More than half the students: a shuffle stopped after count places, because guessing would hit
  // students already taken more and more often. With total 10, a count of 6 comes here, while 5
  // goes to the guessing below.
  if (count * 2 > total) {
    std::vector<int> all(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) all[static_cast<std::size_t>(i)] = i;
    // Places 0 to i - 1 hold the students chosen so far and the rest those still free, so j is
    // drawn from i upwards and no student can come twice.
    for (int i = 0; i < count; ++i) {
      const int j = i + random.Below(total - i);
      std::swap(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(j)]);
      chosen.push_back(all[static_cast<std::size_t>(i)]);
    }
    return chosen;
  }
  // At most half of the students are wanted here, so each guess finds a free one more than half
  // the time.
  while (static_cast<int>(chosen.size()) < count) {
    const int s = random.Below(total);
    if (std::find(chosen.begin(), chosen.end(), s) == chosen.end()) chosen.push_back(s);
  }
  return chosen;
}

void Enrol(DemoClass& c, int student) {
  if (std::find(c.students.begin(), c.students.end(), student) == c.students.end())
    c.students.push_back(student);
}

}  // namespace

// Fills the sink table by table: BeginTable, its rows, EndTable, one table finished before the
// next begins. The classes and their students are worked out completely before the Class table is
// written, because Grades and Attend are made from the same list and must name the same pairs.
void GenerateDemoSchool(const DemoSchoolOptions& requested, DemoRowSink& sink) {
  DemoSchoolOptions options = requested;
  options.students = std::clamp(options.students, 1, kDemoMaxStudents);
  options.classes = std::clamp(options.classes, 1, kDemoMaxClasses);
  options.maxClassSize = std::clamp(options.maxClassSize, 1, kDemoMaxClassSize);
  // Comes after the largest size because that is the upper bound here: if the largest comes out as
  // 20, a smallest of 30 becomes 20. std::clamp needs its low bound not above its high one.
  options.minClassSize = std::clamp(options.minClassSize, 1, options.maxClassSize);

  DemoRandom random(options.seed);
  const DemoNames names = NamesFor(options.codePage);
  auto layout = [&](const SchemaTable& table) -> const SchoolTableLayout& {
    return *FindSchoolTableLayout(table.name);
  };
  std::vector<std::string> row;

  // School: one record.
  sink.BeginTable(layout(schema::School::kTable));
  row = {names.school, "1200 Lincoln Avenue", "Springfield, IL  62704", "(217) 555-0100",
         "1991-1992"};
  sink.Row(row);
  sink.EndTable();

  // Teacher: about one teacher for every five classes, IDs T0001 upwards.
  const int teachers = std::max(2, options.classes / 5 + 1);
  sink.BeginTable(layout(schema::Teacher::kTable));
  for (int t = 1; t <= teachers; ++t) {
    const Address address = MakeAddress(random);
    row = {Format("T%04d", t), PersonName(random, names), address.line1, address.line2,
           Telephone(random)};
    sink.Row(row);
  }
  sink.EndTable();

  // Student: IDs S000001 upwards. The second student has the first one's name.
  sink.BeginTable(layout(schema::Student::kTable));
  std::string firstName;
  for (int s = 0; s < options.students; ++s) {
    const std::string last = random.Pick(names.lastNames);
    std::string name = last + ", " + random.Pick(names.firstNames);
    if (s == 0) firstName = name;
    // Only the text of the name is replaced, after its draws were made, so the later students are
    // unaffected, and the guardian below still starts from the last name that was drawn.
    if (s == 1) name = firstName;
    const Address address = MakeAddress(random);
    const std::string home = Telephone(random);
    std::string guardian = last + ", " + random.Pick(names.firstNames);
    // About one guardian in ten gets a whole new name, so the last name usually differs from the
    // student's; about one in three shares the home telephone.
    if (random.OneIn(10)) guardian = PersonName(random, names);
    const std::string guardianPhone = random.OneIn(3) ? home : Telephone(random);
    row = {Format("S%06d", s + 1), name, address.line1, address.line2, home, guardian,
           guardianPhone};
    sink.Row(row);
  }
  sink.EndTable();

  // Class: courses in turn, numbered in sections; the second class has no teacher and the
  // third names a teacher who is not in the Teacher table.
  const int courseCount = static_cast<int>(names.courses.size());
  // Rounded up: 40 classes over 32 courses give 71 / 32 = 2 sections, where the first 8 courses
  // have a second one and class 32, counted from 0, becomes ENG9-02.
  const int sections = (options.classes + courseCount - 1) / courseCount;
  // All section numbers get the same width, so that sorted as text they stay in order. With two
  // digits, section 100 would come before section 11.
  const char* sectionPattern = sections > 99 ? "%s-%03d" : "%s-%02d";
  std::vector<DemoClass> classes(static_cast<std::size_t>(options.classes));
  for (int i = 0; i < options.classes; ++i) {
    DemoClass& c = classes[static_cast<std::size_t>(i)];
    const DemoCourse& course = names.courses[static_cast<std::size_t>(i % courseCount)];
    char id[32];
    std::snprintf(id, sizeof id, sectionPattern, course.code.c_str(), i / courseCount + 1);
    c.id = id;
    c.subject = course.subject;
    c.schedule = Schedule(random);
    c.location = Location(random, course);
    c.teacherId = Format("T%04d", random.Between(1, teachers));
    // The teacher is drawn for these two classes as well and then replaced, so the special cases
    // leave the later draws alone. i counts in the order of making: with the English names they
    // are ENG10-01 and ENG11-01.
    if (i == 1) c.teacherId.clear();
    if (i == 2) c.teacherId = kDemoUnknownTeacherId;
    // No class can be larger than the school: ChooseStudents needs a size no greater than the
    // number of students. With 12 students a drawn 20 becomes 12.
    const int size =
        std::min(random.Between(options.minClassSize, options.maxClassSize), options.students);
    c.students = ChooseStudents(random, options.students, size);
  }
  // The first student takes the first three classes; both students of the shared name
  // are in the first class.
  for (int i = 0; i < std::min(3, options.classes); ++i) {
    DemoClass& c = classes[static_cast<std::size_t>(i)];
    // Index 0 is S000001. Chance may already have put this student in the class; if not, and the
    // class is full, the last one chosen makes room, so the size limit holds.
    if (std::find(c.students.begin(), c.students.end(), 0) == c.students.end()) {
      if (static_cast<int>(c.students.size()) >= options.maxClassSize) c.students.pop_back();
      Enrol(c, 0);
    }
  }
  if (options.students > 1) {
    DemoClass& c = classes[0];
    if (std::find(c.students.begin(), c.students.end(), 1) == c.students.end()) {
      if (static_cast<int>(c.students.size()) >= options.maxClassSize) {
        // Make room without dropping the first student.
        auto victim =
            std::find_if(c.students.begin(), c.students.end(), [](int s) { return s != 0; });
        c.students.erase(victim);
      }
      Enrol(c, 1);
    }
  }
  // Sorted only now, because the special cases above go by the order of making. The IDs compare as
  // text, so ENG10-01 comes before ENG9-01, and Class, Grades and Attend all follow this order.
  std::sort(classes.begin(), classes.end(),
            [](const DemoClass& a, const DemoClass& b) { return a.id < b.id; });
  for (auto& c : classes) std::sort(c.students.begin(), c.students.end());

  sink.BeginTable(layout(schema::Class::kTable));
  for (const auto& c : classes) {
    row = {c.id, c.subject, c.schedule, c.location, c.teacherId};
    sink.Row(row);
  }
  sink.EndTable();

  auto studentId = [](int s) { return Format("S%06d", s + 1); };

  sink.BeginTable(layout(schema::Grades::kTable));
  for (const auto& c : classes)
    for (const int s : c.students) {
      row = {c.id, studentId(s)};
      sink.Row(row);
    }
  sink.EndTable();

  // LGrades: keyed on the grade value.
  sink.BeginTable(layout(schema::LGrades::kTable));
  const char* const grades[][3] = {
      {"-1", "I", "Incomplete"}, {"0", "F", "Failing"}, {"1", "D", "Poor"},
      {"2", "C", "Average"},     {"3", "B", "Good"},    {"4", "A", "Excellent"},
  };
  for (const auto& g : grades) {
    row = {g[0], g[1], g[2]};
    sink.Row(row);
  }
  sink.EndTable();

  // AttCodes, in code order; the Present column marks the codes that count as attending.
  sink.BeginTable(layout(schema::AttCodes::kTable));
  const char* const codes[][3] = {
      {"A", "", "Absent"},  {"E", "", "Excused absence"}, {"F", "Y", "Field trip"},
      {"M", "", "Medical"}, {"P", "Y", "Present"},        {"S", "", "Suspended"},
      {"T", "Y", "Tardy"},
  };
  for (const auto& c : codes) {
    row = {c[0], c[1], c[2]};
    sink.Row(row);
  }
  sink.EndTable();

  // Attend: one record per enrolment. The grading period is under way, so the last days
  // are still blank; now and then a day was left out or a code not in AttCodes typed in.
  // The first record holds one of each for certain.
  const int recordedDays = random.Between(25, 40);
  sink.BeginTable(layout(schema::Attend::kTable));
  bool first = true;
  for (const auto& c : classes)
    for (const int s : c.students) {
      // assign clears the values of the record before, so the days not reached stay empty.
      row.assign(2 + kAttendanceEntries, std::string());
      row[0] = c.id;
      row[1] = studentId(s);
      for (int day = 0; day < recordedDays; ++day) {
        // The limits add up shares in thousandths: 880 for P, 40 for A, 35 for T, 20 for E, 8 for
        // M, 7 for F, 4 for S, 4 left blank and 2 for the unknown code. A roll of 960 lies between
        // 955 and 975 and gives E.
        const int roll = random.Below(1000);
        const char* code = roll < 880   ? "P"
                           : roll < 920 ? "A"
                           : roll < 955 ? "T"
                           : roll < 975 ? "E"
                           : roll < 983 ? "M"
                           : roll < 990 ? "F"
                           : roll < 994 ? "S"
                           : roll < 998 ? ""
                                        : kDemoUnknownAttendanceCode;
        row[static_cast<std::size_t>(2 + day)] = code;
      }
      if (first) {
        // The third and the fifth day, which lie within the 25 days that are always recorded; the
        // codes drawn for them are overwritten.
        row[2 + 2] = kDemoUnknownAttendanceCode;
        row[2 + 4].clear();
        first = false;
      }
      sink.Row(row);
    }
  sink.EndTable();
}
