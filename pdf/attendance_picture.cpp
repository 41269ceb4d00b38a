/*
 * Turns a picture's pages into PDF, SVG or PNG bytes through one cairo context that works in
 * points for all three. DrawAttendancePicture picks the surface, sets the font and then makes a
 * Painter, which holds the basic shapes and text, and a PageDrawing, which composes header, grid
 * and legend from them. Each page gets its own layout, shared by grid and legend, because row
 * height and legend position depend on that page's rows. Later shapes cover earlier ones, so the
 * order of drawing matters. The bytes gather in a local string and reach the caller only after
 * cairo reports success.
 */
#include "pdf/attendance_picture.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/version.h"
#include "pdf/cairo_output.h"
#include "pdf/code_palette.h"
#include "pdf/report_font.h"

namespace {

constexpr double kPageWidth = kPicturePageWidth;
constexpr double kPageHeight = kPicturePageHeight;
constexpr double kMargin = 36;
constexpr double kNameSize = 7.5;  // the largest size of a name
constexpr int kDaysPerWeek = 5;    // a heavier line after every fifth day

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{1, 1, 1};
const Rgb kGrey{0.35, 0.35, 0.35};
const Rgb kRule{0.62, 0.62, 0.62};
const Rgb kZebra{0.94, 0.94, 0.94};
const Rgb kNotRecorded{kNotRecordedGrey, kNotRecordedGrey, kNotRecordedGrey};

// Draws on one page at a time in points.
class Painter {
 public:
  // The context must already carry the report font: the M measured here at size 1 gives the
  // advance that Cell and Legend multiply by a text size. Size 1 stays set afterwards, so Width
  // and Text each set their own.
  explicit Painter(cairo_t* cr) : cr_(cr) {
    cairo_set_font_size(cr_, 1);
    cairo_text_extents_t m;
    cairo_text_extents(cr_, "M", &m);
    advance_ = m.x_advance;
  }

  // The width of one character at size 1 (the font is monospaced).
  double advance() const { return advance_; }

  void Fill(double x, double y, double w, double h, Rgb c) const {
    SetColour(c);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
  }
  void Line(double x0, double y0, double x1, double y1, double width, Rgb c) const {
    SetColour(c);
    cairo_set_line_width(cr_, width);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
  }
  void Frame(double x, double y, double w, double h, double width, Rgb c) const {
    SetColour(c);
    cairo_set_line_width(cr_, width);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_stroke(cr_);
  }
  // Light diagonal lines over the box, for a day that holds none of the codes.
  void Hatch(double x, double y, double w, double h) const {
    // Save and restore confine the clip to this box; without them everything drawn later would be
    // cut to it.
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    const double step = 3;
    // Each line rises to the right at 45 degrees from the level of the bottom edge. Starting at -h
    // covers the top left corner, and the clip cuts what runs outside: a box 10 wide and 14 high
    // takes eight lines, from d = -14 to d = 7.
    for (double d = -h; d < w; d += step) Line(x + d, y + h, x + d + h, y, 0.4, kRule);
    cairo_restore(cr_);
  }

  double Width(const std::string& text, double size) const {
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, text.c_str(), &e);
    return e.x_advance;
  }
  // Text with its baseline at y: from x, or ending at x, or centred on x.
  void Text(const std::string& text, double x, double y, double size, Rgb c) const {
    if (text.empty()) return;
    SetColour(c);
    cairo_set_font_size(cr_, size);
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, text.c_str());
  }
  void TextEndingAt(const std::string& text, double x, double y, double size, Rgb c) const {
    Text(text, x - Width(text, size), y, size, c);
  }
  void TextCentredOn(const std::string& text, double x, double y, double size, Rgb c) const {
    Text(text, x - Width(text, size) / 2, y, size, c);
  }

 private:
  void SetColour(Rgb c) const { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }

  cairo_t* cr_;
  double advance_ = 0.6;
};

class PageDrawing {
 public:
  PageDrawing(const Painter& paint, const AttendancePicture& picture, const std::vector<Rgb>& fills)
      : paint_(paint), picture_(picture), fills_(fills) {}

  // The number counts from 1. Its baseline stands at 594, inside the bottom margin and below 576,
  // the lower limit the layout plans the legend for.
  void Draw(const PicturePage& page, std::size_t number, std::size_t pages) const {
    const PicturePageLayout layout = LayOutPicturePage(picture_, page);
    Header(page);
    Grid(page, layout);
    Legend(PictureLegend(picture_, page), layout);
    if (pages > 1)
      paint_.TextEndingAt("page " + std::to_string(number) + " of " + std::to_string(pages),
                          kPageWidth - kMargin, kPageHeight - kMargin / 2, 6.5, kGrey);
  }

 private:
  // The baselines fall at 42, 61 and 76, clear of the grid, whose top the layout puts at 92. A
  // taller header needs a larger header height there as well.
  void Header(const PicturePage& page) const {
    const double right = kPageWidth - kMargin;
    double y = kMargin + 6;
    paint_.Text(picture_.title + " " + picture_.asOf, kMargin, y, 8, kGrey);
    std::string school = picture_.school;
    if (!picture_.year.empty()) school += (school.empty() ? "Year: " : "   Year: ") + picture_.year;
    paint_.TextEndingAt(school, right, y, 8, kGrey);
    y += 19;
    paint_.Text("Class: " + page.classId + "    Subject: " + page.subject, kMargin, y, 13, kBlack);
    y += 15;
    std::string second;
    if (!page.teacher.empty()) second = "Teacher: " + page.teacher;
    if (!page.schedule.empty())
      second += (second.empty() ? "" : "    ") + std::string("Schedule: ") + page.schedule;
    paint_.Text(second, kMargin, y, 9.5, kBlack);
  }

  // The cell of a day: its fill, hatching or none, and its text.
  void Cell(const PictureDay& day, const std::string& codeText, double x, double y, double w,
            double h) const {
    // A code of 0 or more must be a valid index into the fills, which is not checked here. A blank
    // day draws nothing, so whatever lies under the cell, white paper or a grey column, stays
    // visible.
    std::string text;
    Rgb letters = kBlack;
    if (day.code >= 0) {
      const Rgb fill = fills_[static_cast<std::size_t>(day.code)];
      paint_.Fill(x, y, w, h, fill);
      letters = LetterColourOn(fill);
      text = codeText;
    } else if (day.code == PictureDay::kNotRecorded) {
      paint_.Fill(x, y, w, h, kNotRecorded);
    } else if (day.code == PictureDay::kNotACode) {
      paint_.Hatch(x, y, w, h);
      letters = kGrey;
      text = day.text;
    }
    if (text.empty()) return;
    const double characters = static_cast<double>(std::max<std::size_t>(1, Utf8Length(text)));
    // The smallest of three limits: the cell's height, its width shared among the characters, and
    // 8 points. With an advance of 0.6, two characters in a cell 10 wide and 14 high give
    // min(10.08, 7.08, 8) = 7.08. The baseline then goes 0.36 of the size below the middle, which
    // centres the letters by eye.
    const double size = std::min({h * 0.72, (w - 1.5) / (characters * paint_.advance()), 8.0});
    paint_.TextCentredOn(text, x + w / 2, y + h / 2 + size * 0.36, size, letters);
  }

  // Painted from back to front: grey columns, the stripe under the names, the cells, and the rules
  // last, since a fill drawn after them would hide them.
  void Grid(const PicturePage& page, const PicturePageLayout& l) const {
    // At least one column, as in the layout's cell width, so the two agree for a picture without
    // days. The recorded list is then empty, hence the size test in the loop.
    const std::size_t days = std::max<std::size_t>(1, picture_.days);
    const std::size_t rows = page.rows.size();
    const double nameSize = std::min(kNameSize, l.rowHeight * 0.8);
    const std::vector<bool> recorded = RecordedDays(picture_, page);

    // The heading: "Student" over the names, each day's number over its column, lighter for
    // a day nobody recorded, whose column is grey.
    paint_.Text("Student", l.left + 2, l.rowsTop - 3, 7.5, kBlack);
    for (std::size_t d = 0; d < days; ++d) {
      const bool used = d < recorded.size() && recorded[d];
      const double x = l.daysLeft + l.cellWidth * static_cast<double>(d);
      paint_.TextCentredOn(std::to_string(d + 1), x + l.cellWidth / 2, l.rowsTop - 3, 5.5,
                           used ? kGrey : kRule);
      // Greys the full height of the column before any cell is drawn, so the blank cells of that
      // day show it. Without rows it is left out, which keeps the message on white.
      if (!used && rows > 0)
        paint_.Fill(x, l.rowsTop, l.cellWidth, l.bottom - l.rowsTop, kNotRecorded);
    }

    for (std::size_t r = 0; r < rows; ++r) {
      const PictureRow& row = page.rows[r];
      const double y = l.rowsTop + l.rowHeight * static_cast<double>(r);
      if (r % 2 == 1) paint_.Fill(l.left, y, l.daysLeft - l.left, l.rowHeight, kZebra);
      // A name with its student's ID may be longer than the column: it is made smaller.
      const std::string label = PictureRowLabel(page, r);
      const double room = l.daysLeft - l.left - 4;
      const double width = paint_.Width(label, nameSize);
      // Scales the size by the room over the width: the column leaves 138 points, so a label 150
      // wide at 7.5 is drawn at 6.9.
      const double size = width > room ? nameSize * room / width : nameSize;
      paint_.Text(label, l.left + 2, y + l.rowHeight / 2 + size * 0.36, size, kBlack);
      // Days beyond the grid's last column are not drawn; a shorter row leaves its remaining cells
      // untouched.
      for (std::size_t d = 0; d < row.days.size() && d < days; ++d) {
        const PictureDay& day = row.days[d];
        const std::string& code =
            day.code >= 0 ? picture_.codes[static_cast<std::size_t>(day.code)].code : day.text;
        Cell(day, code, l.daysLeft + l.cellWidth * static_cast<double>(d), y, l.cellWidth,
             l.rowHeight);
      }
    }
    if (rows == 0)
      paint_.Text("No attendance has been recorded for this class.", l.daysLeft + 6,
                  l.rowsTop + l.rowHeight * 0.7, 8, kGrey);

    // The rules: thin between rows and days, heavier after every fifth day and around.
    for (std::size_t r = 1; r < rows; ++r) {
      const double y = l.rowsTop + l.rowHeight * static_cast<double>(r);
      paint_.Line(l.left, y, l.right, y, 0.3, kRule);
    }
    // Without rows the days' lines stop at the heading, clear of the message.
    const double daysBottom = rows == 0 ? l.rowsTop : l.bottom;
    for (std::size_t d = 1; d < days; ++d) {
      const double x = l.daysLeft + l.cellWidth * static_cast<double>(d);
      // Line d lies between day d and day d + 1, so d = 5 closes the first five days. These lines
      // also run up through the heading row, the thin ones only from the first student's row.
      const bool week = d % kDaysPerWeek == 0;
      paint_.Line(x, week ? l.top : l.rowsTop, x, daysBottom, week ? 0.8 : 0.3,
                  week ? kGrey : kRule);
    }
    paint_.Line(l.daysLeft, l.top, l.daysLeft, l.bottom, 0.8, kGrey);
    paint_.Line(l.left, l.rowsTop, l.right, l.rowsTop, 0.8, kGrey);
    paint_.Frame(l.left, l.top, l.right - l.left, l.bottom - l.top, 0.8, kGrey);
  }

  void Legend(const std::vector<PictureLegendEntry>& legend, const PicturePageLayout& l) const {
    constexpr double kSize = 7;
    // At an advance of 0.6 a character is 4.2 points wide, which puts the end of the day counts
    // 231 points from the entry's left, 9 short of the 240-point legend column. Widening any field
    // uses up that gap.
    const double ch = kSize * paint_.advance();
    const double swatchWidth = 16, swatchHeight = l.legendLine - 2.5;
    // Columns of an entry, from its left: swatch, code, present mark, description, days.
    const double codeAt = swatchWidth + 5, markAt = codeAt + 6 * ch,
                 descriptionAt = markAt + 8 * ch, daysEnd = descriptionAt + 36 * ch;
    const int rows = std::max(1, l.legendRows);
    const int entries = static_cast<int>(legend.size());
    // Only columns that hold an entry get a heading: four entries in two rows head two columns and
    // leave the third empty.
    for (int column = 0; column * rows < entries; ++column) {
      const double x = l.left + l.legendColumn * column;
      const double y = l.legendTop + l.legendLine - 3;
      paint_.Text("Code", x + codeAt, y, kSize, kGrey);
      paint_.Text("Present", x + markAt, y, kSize, kGrey);
      paint_.Text("Description", x + descriptionAt, y, kSize, kGrey);
      paint_.TextEndingAt("Days", x + daysEnd, y, kSize, kGrey);
    }
    for (int i = 0; i < entries; ++i) {
      const PictureLegendEntry& e = legend[static_cast<std::size_t>(i)];
      // Entries run down a column before moving right: with three rows, entry 4 stands in column
      // 1, second place. The 1 added to the row skips the heading line.
      const double x = l.left + l.legendColumn * (i / rows);
      const double y = l.legendTop + l.legendLine * (1 + i % rows);
      // The swatch goes through Cell, so it cannot differ from the grid's own look; the question
      // mark stands in for the text a hatched day would show.
      PictureDay day;
      day.code = e.code;
      day.text = e.code == PictureDay::kNotACode ? "?" : "";
      Cell(day, e.codeText, x, y + 1, swatchWidth, swatchHeight);
      paint_.Frame(x, y + 1, swatchWidth, swatchHeight, 0.4, kGrey);
      const double baseline = y + l.legendLine - 3;
      paint_.Text(e.codeText, x + codeAt, baseline, kSize, kBlack);
      // Three characters in, under the middle letter of the seven in "Present".
      paint_.Text(e.presentMark, x + markAt + 3 * ch, baseline, kSize, kBlack);
      paint_.Text(e.description, x + descriptionAt, baseline, kSize, kBlack);
      paint_.TextEndingAt(std::to_string(e.days), x + daysEnd, baseline, kSize, kBlack);
    }
  }

  // Counts the bytes that do not continue a UTF-8 sequence: C3 A9 is one character, not two.
  // Counting bytes would make accented text in a cell needlessly small.
  static std::size_t Utf8Length(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
  }

  // References only: the painter, picture and fills must outlive this object, as the locals and
  // the parameter of DrawAttendancePicture do.
  const Painter& paint_;
  const AttendancePicture& picture_;
  const std::vector<Rgb>& fills_;
};

// Cell looks a fill up by the same index as the code, so the flags are passed in the order of the
// codes.
std::vector<Rgb> FillsOf(const AttendancePicture& picture) {
  std::vector<bool> attending;
  for (const PictureCode& c : picture.codes) attending.push_back(c.attending);
  return CodeFills(attending);
}

}  // namespace

bool DrawAttendancePicture(const AttendancePicture& picture, PictureFormat format,
                           std::string& bytes, std::string& error) {
  // No page at all is refused as well as more than one, before the font is opened.
  if (format != PictureFormat::Pdf && picture.pages.size() != 1) {
    error = "a PNG or SVG picture holds one class, not " + std::to_string(picture.pages.size());
    return false;
  }
  ReportFont font;
  if (!font.Open(error)) return false;

  // Cairo writes here through the stream callback, so it is declared before the surface and
  // outlives it. The caller's bytes stay untouched until the end, whatever fails in between.
  std::string out;
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface;
  switch (format) {
    case PictureFormat::Pdf:
      surface.reset(
          cairo_pdf_surface_create_for_stream(AppendCairoBytes, &out, kPageWidth, kPageHeight));
      SetPdfMetadata(surface.get(),
                     {picture.title + (picture.school.empty() ? "" : " - ") + picture.school,
                      std::string("school_tables ") + SR_VERSION});
      break;
    case PictureFormat::Svg:
      surface.reset(
          cairo_svg_surface_create_for_stream(AppendCairoBytes, &out, kPageWidth, kPageHeight));
      break;
    case PictureFormat::Png: {
      const PictureSize size = PictureSizeOf(format);
      surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
      break;
    }
  }
  std::unique_ptr<cairo_t, CairoContextDeleter> cr(cairo_create(surface.get()));
  // Lets the drawing code keep to points: 792 by 612 becomes 1584 by 1224 pixels.
  if (format == PictureFormat::Png)
    cairo_scale(cr.get(), kPicturePixelsPerPoint, kPicturePixelsPerPoint);
  // Must precede the Painter, whose constructor measures the font in use.
  font.UseIn(cr.get());

  const Painter paint(cr.get());
  const std::vector<Rgb> fills = FillsOf(picture);
  const PageDrawing drawing(paint, picture, fills);
  for (std::size_t p = 0; p < picture.pages.size(); ++p) {
    // The image starts black; a page is white paper.
    paint.Fill(0, 0, kPageWidth, kPageHeight, kWhite);
    drawing.Draw(picture.pages[p], p + 1, picture.pages.size());
    // Ends the PDF page, so that the next class starts on a fresh one; the other formats have a
    // single page.
    if (format == PictureFormat::Pdf) cairo_show_page(cr.get());
  }
  // A cairo context keeps its first error and ignores later drawing, so one test here covers every
  // call above. It has to be read before the context is released.
  const cairo_status_t drawn = cairo_status(cr.get());
  cr.reset();
  cairo_status_t finished = CAIRO_STATUS_SUCCESS;
  if (format == PictureFormat::Png && drawn == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface.get());
    finished = cairo_surface_write_to_png_stream(surface.get(), AppendCairoBytes, &out);
  } else {
    // Finishing writes the rest of the PDF or SVG into out, so the status is taken afterwards,
    // when it includes errors from that writing. A PNG comes here only when drawing failed.
    cairo_surface_finish(surface.get());
    finished = cairo_surface_status(surface.get());
  }
  surface.reset();
  if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
    // When both failed, the drawing error is the one reported, since it came first.
    error = std::string("cairo could not draw the picture: ") +
            cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished);
    return false;
  }
  bytes += out;
  return true;
}
