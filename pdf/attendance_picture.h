// A picture of attendance laid out like a paper register, drawn with cairo into a PDF (a page
// for each class), a PNG or an SVG (one class). A page: the class's header at the top (class
// ID, subject, teacher, schedule; the school and the date line on the right), then the grid,
// one row a student and one column a day entry, every fifth column line heavier, each cell
// filled with its code's colour and the code written in it (code_palette.h) and blank days
// left white; a day whose text is none of the codes is hatched and shows the text. Under the
// grid the legend: each code's fill, the code, its present mark, its description and the days
// recorded under it in the class. All text is in the embedded DejaVu Sans Mono, as text a PDF
// reader can search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The texts are UTF-8.
struct PictureCode {
  std::string code;
  std::string presentMark;
  std::string description;
  bool attending = false;  // the code counts as present: a light fill, not a dark one
};

struct PictureDay {
  static constexpr int kBlank = -1;
  static constexpr int kNotACode = -2;
  static constexpr int kNotRecorded = -3;  // in the legend: a day no student of the class has
  int code = kBlank;  // index into AttendancePicture::codes, or kBlank or kNotACode
  std::string text;   // the entry as held (for kNotACode)
};

struct PictureRow {
  std::string name;
  std::string studentId;
  std::vector<PictureDay> days;  // day 1 first; every row of a picture has as many
};

struct PicturePage {
  std::string classId;
  std::string subject;
  std::string schedule;
  std::string teacher;
  std::vector<PictureRow> rows;
  std::vector<std::int32_t> totals;  // the days under each code, in the order of codes
  std::int32_t otherEntries = 0;     // days whose text is none of the codes
};

struct AttendancePicture {
  std::string title;     // "Student Attendance for Current Grading Period"
  std::string asOf;      // "(As of mm/dd/yyyy)"
  std::string school;    // may be empty
  std::string year;      // may be empty
  std::size_t days = 0;  // the columns of the grid
  std::vector<PictureCode> codes;
  std::vector<PicturePage> pages;
};

enum class PictureFormat { Pdf, Png, Svg };

// A page is landscape Letter: in points for PDF and SVG, in pixels for PNG at 144 pixels an
// inch.
inline constexpr double kPicturePageWidth = 792;
inline constexpr double kPicturePageHeight = 612;
inline constexpr int kPicturePixelsPerPoint = 2;
// The grey of a day nobody recorded: lighter than every code's fill, darker than the white of
// a blank day.
inline constexpr double kNotRecordedGrey = 0.9;

struct PictureSize {
  int width = 0;
  int height = 0;
};
inline PictureSize PictureSizeOf(PictureFormat format) {
  const int scale = format == PictureFormat::Png ? kPicturePixelsPerPoint : 1;
  return {static_cast<int>(kPicturePageWidth) * scale,
          static_cast<int>(kPicturePageHeight) * scale};
}

// The days of the grid (picture.days of them) that some student of the page has an entry for;
// the others nobody recorded, and they are drawn lighter.
std::vector<bool> RecordedDays(const AttendancePicture& picture, const PicturePage& page);

// What a row shows of its student: the name, followed by the student's ID when another row
// of the page has the same name.
std::string PictureRowLabel(const PicturePage& page, std::size_t row);

// One line of a page's legend: a swatch drawn as a day of `code` is, and the texts beside it.
// The codes come first, in their order, with the days under each in the class; then blank
// days of the days recorded ("no entry"); then, when there are any, the days whose text is
// none of the codes; then, when the class has rows and there are any, the days nobody
// recorded, counted once each.
struct PictureLegendEntry {
  int code = PictureDay::kBlank;
  std::string codeText;
  std::string presentMark;
  std::string description;
  std::int64_t days = 0;
};
std::vector<PictureLegendEntry> PictureLegend(const AttendancePicture& picture,
                                              const PicturePage& page);

// Where the parts of a page stand, in points from its top left corner. The rows share the
// height the header and the legend leave (at most 14 points a row), so that a class of 45
// fits; the legend stands under the grid, in three columns.
struct PicturePageLayout {
  double left = 0;       // the grid's left edge; the names stand right of it
  double daysLeft = 0;   // the left edge of day 1
  double right = 0;      // the grid's right edge
  double top = 0;        // the top of the heading row, which holds the days' numbers
  double rowsTop = 0;    // the top of the first student's row
  double cellWidth = 0;  // of a day
  double rowHeight = 0;
  double bottom = 0;  // the grid's bottom edge
  double legendTop = 0;
  double legendLine = 0;    // the height of a legend line (the heading line is one)
  double legendColumn = 0;  // the width of a legend column
  int legendRows = 0;       // entries in a legend column
};
PicturePageLayout LayOutPicturePage(const AttendancePicture& picture, const PicturePage& page);

// Appends the picture in the format to bytes. PNG and SVG hold one page: more is refused.
// False, with error saying why, when the font or cairo is missing or cairo fails; bytes is
// then left as it was.
bool DrawAttendancePicture(const AttendancePicture& picture, PictureFormat format,
                           std::string& bytes, std::string& error);
