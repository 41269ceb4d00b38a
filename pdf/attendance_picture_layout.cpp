/*
 * Works out what a page says and where it goes, without drawing. RecordedDays feeds PictureLegend,
 * and the legend's length in turn decides how much height LayOutPicturePage leaves the rows. The
 * functions keep no state, so the drawing code can call them again for the same picture and page
 * and get matching results.
 */
#include <algorithm>

#include "pdf/attendance_picture.h"

namespace {

constexpr double kMargin = 36;
constexpr double kHeaderHeight = 56;  // the title, class and teacher lines above the grid
constexpr double kNameWidth = 142;    // 30 characters of a name at 7.5 points, and room
constexpr double kLargestRow = 14;    // the tallest row, for a small class
constexpr double kHeadingHeight = 11;
constexpr double kLegendLine = 11.5;
constexpr double kLegendGap = 14;
constexpr int kLegendColumns = 3;

}  // namespace

// One entry that is not blank marks the day, even one that is none of the codes. A page without
// rows gives all false.
std::vector<bool> RecordedDays(const AttendancePicture& picture, const PicturePage& page) {
  std::vector<bool> recorded(picture.days, false);
  for (const PictureRow& row : page.rows)
    for (std::size_t d = 0; d < row.days.size() && d < recorded.size(); ++d)
      if (row.days[d].code != PictureDay::kBlank) recorded[d] = true;
  return recorded;
}

std::string PictureRowLabel(const PicturePage& page, std::size_t row) {
  const PictureRow& r = page.rows[row];
  const bool shared = std::any_of(page.rows.begin(), page.rows.end(), [&](const PictureRow& other) {
    // Compares addresses, so the row does not count as its own namesake.
    return &other != &r && other.name == r.name;
  });
  return shared && !r.studentId.empty() ? r.name + " (" + r.studentId + ")" : r.name;
}

std::vector<PictureLegendEntry> PictureLegend(const AttendancePicture& picture,
                                              const PicturePage& page) {
  std::vector<PictureLegendEntry> legend;
  for (std::size_t i = 0; i < picture.codes.size(); ++i) {
    const PictureCode& c = picture.codes[i];
    // A code without a total is listed with 0 days.
    legend.push_back({static_cast<int>(i), c.code, c.presentMark, c.description,
                      i < page.totals.size() ? page.totals[i] : 0});
  }
  const std::vector<bool> recorded = RecordedDays(picture, page);
  std::int64_t blank = 0;
  // Blanks count only on recorded days. With two rows, a day blank in one adds 1 here, while a day
  // blank in both adds nothing and counts once as unrecorded below.
  for (const PictureRow& row : page.rows)
    for (std::size_t d = 0; d < row.days.size() && d < recorded.size(); ++d)
      blank += recorded[d] && row.days[d].code == PictureDay::kBlank;
  legend.push_back({PictureDay::kBlank, "", "", "no entry", blank});
  if (page.otherEntries > 0)
    legend.push_back({PictureDay::kNotACode, "", "", "not one of the codes", page.otherEntries});
  const auto unrecorded = std::count(recorded.begin(), recorded.end(), false);
  if (!page.rows.empty() && unrecorded > 0)
    legend.push_back({PictureDay::kNotRecorded, "", "", "days nobody recorded", unrecorded});
  return legend;
}

PicturePageLayout LayOutPicturePage(const AttendancePicture& picture, const PicturePage& page) {
  PicturePageLayout l;
  l.left = kMargin;
  l.daysLeft = kMargin + kNameWidth;
  l.right = kPicturePageWidth - kMargin;
  l.cellWidth =
      (l.right - l.daysLeft) / static_cast<double>(std::max<std::size_t>(1, picture.days));
  l.top = kMargin + kHeaderHeight;
  l.rowsTop = l.top + kHeadingHeight;

  const int entries = static_cast<int>(PictureLegend(picture, page).size());
  l.legendLine = kLegendLine;
  l.legendColumn = (l.right - l.left) / kLegendColumns;
  // Rounds up: seven entries need three rows, six need two.
  l.legendRows = (entries + kLegendColumns - 1) / kLegendColumns;
  // The rows take the room the legend leaves them; the legend follows the grid.
  const double legendHeight = kLegendLine * (l.legendRows + 1);
  const double lowest = kPicturePageHeight - kMargin - legendHeight - kLegendGap;
  const std::size_t rows = page.rows.size();
  // For 45 rows and eight legend entries, lowest is 516 and rowsTop 103, so a row gets 413 / 45,
  // about 9.2 points. Twenty rows would get 20.65 and are held to 14, and the legend moves up with
  // the grid.
  l.rowHeight = rows == 0 ? kLargestRow
                          : std::min(kLargestRow, (lowest - l.rowsTop) / static_cast<double>(rows));
  l.bottom = l.rowsTop + l.rowHeight * static_cast<double>(std::max<std::size_t>(rows, 1));
  l.legendTop = l.bottom + kLegendGap;
  return l;
}
