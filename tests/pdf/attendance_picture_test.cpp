// The picture of a class's attendance: the fills of the codes (apart in grey, never near
// white, with readable letters), where a page's parts stand, and the cells of a drawn PNG.
// (The text of a drawn PDF is read back against the reports by the end-to-end test.)
#include "pdf/attendance_picture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "pdf/code_palette.h"

namespace {

// The CIE lightness of a colour's grey, 0 black to 100 white.
double GreyLightness(Rgb c) {
  const double y = Luminance(c);
  return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389 / 27;
}

TEST(CodePalette, FillsStayApartInGreyAndFromWhite) {
  for (std::size_t n = 1; n <= 12; ++n) {
    for (const char* pattern : {"none attend", "all attend", "every other attends"}) {
      SCOPED_TRACE(std::to_string(n) + " codes, " + pattern);
      std::vector<bool> attending(n);
      for (std::size_t i = 0; i < n; ++i)
        attending[i] = pattern[0] == 'a' || (pattern[0] == 'e' && i % 2 == 1);
      const std::vector<Rgb> fills = CodeFills(attending);
      ASSERT_EQ(fills.size(), n);
      for (std::size_t i = 0; i < n; ++i) {
        // A blank day is white: a fill stays well short of it, and its letters stand out.
        EXPECT_LE(GreyLightness(fills[i]), 90) << "code " << i;
        EXPECT_GE(ContrastRatio(fills[i], LetterColourOn(fills[i])), 4.5) << "code " << i;
        for (std::size_t j = i + 1; j < n; ++j) {
          EXPECT_GE(std::fabs(GreyLightness(fills[i]) - GreyLightness(fills[j])), 4)
              << "codes " << i << " and " << j << " look alike in grey";
          if (attending[i] != attending[j]) {
            // The codes that count as attending are the lighter ones.
            const bool lighter = GreyLightness(fills[i]) > GreyLightness(fills[j]);
            EXPECT_EQ(lighter, attending[i]) << "codes " << i << " and " << j;
          }
        }
      }
    }
  }
}

TEST(CodePalette, LettersAreBlackOrWhiteWhicheverStandsOut) {
  EXPECT_EQ(LetterColourOn(Rgb{0.1, 0.1, 0.4}).r, 1);
  EXPECT_EQ(LetterColourOn(Rgb{0.9, 0.9, 0.6}).r, 0);
  EXPECT_NEAR(ContrastRatio(Rgb{0, 0, 0}, Rgb{1, 1, 1}), 21, 1e-9);
}

// A picture of codes A (an absence) and P (attending) over 44 days.
AttendancePicture TwoCodePicture(std::size_t students) {
  AttendancePicture p;
  p.title = "Student Attendance for Current Grading Period";
  p.asOf = "(As of 03/05/1991)";
  p.school = "Lincoln High School";
  p.days = 44;
  p.codes = {{"A", "N", "Absent", false}, {"P", "Y", "Present", true}};
  PicturePage page;
  page.classId = "ENG101";
  page.subject = "English Composition";
  page.teacher = "Margaret Hale";
  for (std::size_t s = 0; s < students; ++s) {
    PictureRow row;
    row.name = "Student " + std::to_string(s + 1);
    row.days.resize(44);
    row.days[0].code = 0;
    row.days[1].code = 1;
    row.days[3].code = PictureDay::kNotACode;
    row.days[3].text = "Z";
    row.days[43].code = s % 2 == 0 ? 0 : 1;
    page.rows.push_back(row);
  }
  page.totals = {static_cast<std::int32_t>(1 + (students + 1) / 2),
                 static_cast<std::int32_t>(1 + students / 2)};
  page.otherEntries = static_cast<std::int32_t>(students);
  p.pages.push_back(page);
  return p;
}

// The legend: the codes, the blank days among the days some student has an entry for, the
// days that hold no code, and the days nobody recorded (each counted once, not once a row).
TEST(AttendancePictureLegend, CodesThenBlankDaysThenOtherTextsThenDaysNobodyRecorded) {
  const AttendancePicture p = TwoCodePicture(3);  // days 1, 2, 4 and 44 recorded for all
  std::vector<PictureLegendEntry> legend = PictureLegend(p, p.pages[0]);
  ASSERT_EQ(legend.size(), 5u);
  EXPECT_EQ(legend[0].description, "Absent");
  EXPECT_EQ(legend[0].days, 3);
  EXPECT_EQ(legend[1].presentMark, "Y");
  EXPECT_EQ(legend[1].days, 2);
  EXPECT_EQ(legend[2].code, PictureDay::kBlank);
  EXPECT_EQ(legend[2].days, 0);
  EXPECT_EQ(legend[3].code, PictureDay::kNotACode);
  EXPECT_EQ(legend[3].days, 3);
  EXPECT_EQ(legend[4].code, PictureDay::kNotRecorded);
  EXPECT_EQ(legend[4].description, "days nobody recorded");
  EXPECT_EQ(legend[4].days, 40);

  const struct {
    const char* what;
    std::vector<std::pair<std::size_t, std::size_t>> cleared;  // (row, day) made blank
    std::int64_t blank, notRecorded;
  } cases[] = {
      {"day 44 left blank by one student", {{0, 43}}, 1, 40},
      {"day 44 left blank by all", {{0, 43}, {1, 43}, {2, 43}}, 0, 41},
      {"days 2 and 44 left blank by two", {{0, 1}, {2, 1}, {1, 43}, {2, 43}}, 4, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AttendancePicture changed = p;
    for (const auto& [row, day] : c.cleared) changed.pages[0].rows[row].days[day] = PictureDay{};
    legend = PictureLegend(changed, changed.pages[0]);
    ASSERT_EQ(legend.size(), 5u);
    EXPECT_EQ(legend[2].days, c.blank);
    EXPECT_EQ(legend[4].days, c.notRecorded);
  }

  AttendancePicture clean = p;
  clean.pages[0].otherEntries = 0;
  EXPECT_EQ(PictureLegend(clean, clean.pages[0]).size(), 4u);
  // A class without rows: its codes and no blank days, nothing about days recorded.
  const AttendancePicture empty = TwoCodePicture(0);
  legend = PictureLegend(empty, empty.pages[0]);
  ASSERT_EQ(legend.size(), 3u);
  EXPECT_EQ(legend[2].days, 0);
}

// Two students of one name are told apart by their IDs; a name of its own stands alone.
TEST(AttendancePictureLegend, StudentsOfOneNameShowTheirIds) {
  PicturePage page;
  for (const auto& [name, id] : std::vector<std::pair<std::string, std::string>>{
           {"Lee, Amy", "S000001"}, {"Ng, Bo", "S000002"}, {"Lee, Amy", "S000003"},
           {"Lee, Amy ", "S000004"}})
    page.rows.push_back({name, id, {}});
  std::vector<std::string> labels;
  for (std::size_t r = 0; r < page.rows.size(); ++r) labels.push_back(PictureRowLabel(page, r));
  EXPECT_EQ(labels, (std::vector<std::string>{"Lee, Amy (S000001)", "Ng, Bo",
                                              "Lee, Amy (S000003)", "Lee, Amy "}));
}

// Every class fits its page: the 45 students a class can have with twelve codes and a full
// legend, and a small class with rows no taller than 14 points.
TEST(AttendancePictureLayout, EveryClassFitsItsPage) {
  AttendancePicture full = TwoCodePicture(45);
  full.codes.clear();
  for (int i = 0; i < 12; ++i)
    full.codes.push_back({std::string(1, static_cast<char>('A' + i)), "", "A description", false});
  full.pages[0].totals.assign(12, 0);
  for (const auto& [picture, rowHeight] :
       {std::pair{full, 0.0}, std::pair{TwoCodePicture(3), 14.0}}) {
    const PicturePageLayout l = LayOutPicturePage(picture, picture.pages[0]);
    const double rows = static_cast<double>(picture.pages[0].rows.size());
    EXPECT_NEAR(l.bottom, l.rowsTop + rows * l.rowHeight, 1e-9);
    EXPECT_NEAR(l.daysLeft + 44 * l.cellWidth, l.right, 1e-9);
    EXPECT_GT(l.legendTop, l.bottom);
    const int entries = static_cast<int>(PictureLegend(picture, picture.pages[0]).size());
    EXPECT_GE(l.legendRows * 3, entries);
    EXPECT_LE(l.legendTop + l.legendLine * (l.legendRows + 1), kPicturePageHeight - 36);
    EXPECT_LE(l.right, kPicturePageWidth - 36);
    if (rowHeight > 0) {
      EXPECT_EQ(l.rowHeight, rowHeight);
    }
    EXPECT_GE(l.rowHeight, 8);  // still a row one can read and write in
  }
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

struct PngReader {
  const std::string* bytes;
  std::size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes->data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// The colour of the pixel at (x, y) points.
Rgb PixelAt(cairo_surface_t* image, double x, double y) {
  const int px = static_cast<int>(x * kPicturePixelsPerPoint);
  const int py = static_cast<int>(y * kPicturePixelsPerPoint);
  const unsigned char* row =
      cairo_image_surface_get_data(image) + py * cairo_image_surface_get_stride(image);
  std::uint32_t pixel;
  std::memcpy(&pixel, row + 4 * px, 4);
  return Rgb{((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0};
}

bool Near(Rgb a, Rgb b) {
  return std::fabs(a.r - b.r) < 3 / 255.0 && std::fabs(a.g - b.g) < 3 / 255.0 &&
         std::fabs(a.b - b.b) < 3 / 255.0;
}

// The PNG is a page at 144 pixels an inch, each day's cell in the fill of its code, blank
// days white and the days nobody recorded grey, in the row of its student and the column of
// its day.
TEST(AttendancePictureDrawing, PngCellsShowTheirCodes) {
  AttendancePicture picture = TwoCodePicture(4);
  picture.pages[0].rows[1].days[43] = PictureDay{};  // blank, on a day the others recorded
  std::string png, error;
  ASSERT_TRUE(DrawAttendancePicture(picture, PictureFormat::Png, png, error)) << error;
  PngReader reader{&png};
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> image(
      cairo_image_surface_create_from_png_stream(ReadPng, &reader));
  ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image.get()), 1584);
  EXPECT_EQ(cairo_image_surface_get_height(image.get()), 1224);
  cairo_surface_flush(image.get());

  const std::vector<Rgb> fills = CodeFills({false, true});
  const PicturePageLayout l = LayOutPicturePage(picture, picture.pages[0]);
  const Rgb white{1, 1, 1};
  const Rgb notRecorded{kNotRecordedGrey, kNotRecordedGrey, kNotRecordedGrey};
  for (std::size_t r = 0; r < 4; ++r) {
    // Days 1, 2, 4 and 44 hold entries; day 3 and day 21 nobody recorded.
    for (std::size_t d : {0, 1, 2, 20, 43}) {
      SCOPED_TRACE("row " + std::to_string(r + 1) + ", day " + std::to_string(d + 1));
      const int code = picture.pages[0].rows[r].days[d].code;
      // Inside the cell, clear of its rules and of the letter in its middle.
      const double x = l.daysLeft + l.cellWidth * static_cast<double>(d) + 1.5;
      const double y = l.rowsTop + l.rowHeight * static_cast<double>(r) + 1.5;
      const Rgb got = PixelAt(image.get(), x, y);
      const Rgb want = code >= 0 ? fills[static_cast<std::size_t>(code)]
                       : d == 2 || d == 20 ? notRecorded
                                           : white;
      EXPECT_TRUE(Near(got, want)) << "got " << got.r << " " << got.g << " " << got.b;
    }
  }
}

TEST(AttendancePictureDrawing, PdfHasAPageForEachClassAndImagesHoldOne) {
  AttendancePicture picture = TwoCodePicture(2);
  picture.pages.push_back(picture.pages[0]);
  picture.pages.push_back(PicturePage{});  // a class without attendance
  std::string pdf, error;
  ASSERT_TRUE(DrawAttendancePicture(picture, PictureFormat::Pdf, pdf, error)) << error;
  const std::regex page("/Type /Page[^s]");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 3);

  for (PictureFormat format : {PictureFormat::Png, PictureFormat::Svg}) {
    std::string bytes = "kept";
    EXPECT_FALSE(DrawAttendancePicture(picture, format, bytes, error));
    EXPECT_EQ(error, "a PNG or SVG picture holds one class, not 3");
    EXPECT_EQ(bytes, "kept");
  }
  picture.pages.resize(1);
  std::string svg;
  ASSERT_TRUE(DrawAttendancePicture(picture, PictureFormat::Svg, svg, error)) << error;
  EXPECT_NE(svg.find("width=\"792pt\" height=\"612pt\""), std::string::npos);
}

}  // namespace
