#include "pdf/report_pages.h"

#include <string_view>

#include "engine/code_page.h"

namespace {

constexpr unsigned char kEsc = 0x1B;
// Printer commands whose letter after ESC is followed by one value byte.
constexpr std::string_view kOneValueCommands = "!-3ACJNQRSUWajklptwx ";
// Letters after ESC that open a PCL command with values, ended by a byte from @ to ^.
constexpr std::string_view kPclCommands = "%&()*";
// A PCL command longer than this is taken as ended there, so that a stray ESC ( cannot hide
// the text after it.
constexpr std::size_t kPclCommandMax = 16;

class PageBuilder {
 public:
  explicit PageBuilder(std::uint16_t codePage) : codePage_(codePage) {}

  void Character(unsigned char b) {
    if (line_.size() >= static_cast<std::size_t>(kReportPageColumns)) {
      lineCut_ = true;
      return;
    }
    line_ += static_cast<char>(b);
    lineOpen_ = true;
    if (b != ' ') ++result_.visibleChars;
  }

  void Tab() {
    lineOpen_ = true;
    const std::size_t next = (line_.size() / 8 + 1) * 8;
    if (next > static_cast<std::size_t>(kReportPageColumns)) {
      line_.resize(kReportPageColumns, ' ');
      return;
    }
    line_.resize(next, ' ');
  }

  void EndLine() {
    if (page_.size() >= static_cast<std::size_t>(kReportPageLines)) EndPage();
    if (lineCut_) ++result_.cutLines;
    const std::size_t end = line_.find_last_not_of(' ');
    line_.erase(end == std::string::npos ? 0 : end + 1);
    page_.push_back(CodePageToUtf8(line_, codePage_));
    line_.clear();
    lineOpen_ = lineCut_ = false;
  }

  void FormFeed() {
    if (lineOpen_) EndLine();
    EndPage();
  }

  void StrayControl() { ++result_.strayControls; }

  ReportPages Finish(std::size_t bytes) {
    if (lineOpen_) EndLine();
    if (!page_.empty()) EndPage();
    result_.bytes = bytes;
    return std::move(result_);
  }

 private:
  void EndPage() {
    result_.pages.push_back(std::move(page_));
    page_.clear();
  }

  std::uint16_t codePage_;
  ReportPages result_;
  std::vector<std::string> page_;
  std::string line_;  // code page bytes, one a column
  bool lineOpen_ = false;
  bool lineCut_ = false;
};

// The length of the ESC sequence at bytes[i] (bytes[i] is ESC).
std::size_t EscapeLength(std::string_view bytes, std::size_t i) {
  if (i + 1 >= bytes.size()) return 1;
  const auto command = static_cast<unsigned char>(bytes[i + 1]);
  if (command < 0x20) return 1;  // a control byte after ESC counts on its own
  if (kPclCommands.find(static_cast<char>(command)) != std::string_view::npos) {
    std::size_t j = i + 2;
    while (j < bytes.size() && j - i < kPclCommandMax) {
      const auto b = static_cast<unsigned char>(bytes[j]);
      if (b < 0x20) break;
      ++j;
      if (b >= 0x40 && b <= 0x5E) break;
    }
    return j - i;
  }
  if (kOneValueCommands.find(static_cast<char>(command)) != std::string_view::npos)
    return i + 2 < bytes.size() ? 3 : 2;
  return 2;
}

}  // namespace

bool IsKnownCodePage(std::uint16_t codePage) {
  return codePage != 0 && EffectiveCodePage(codePage) == codePage;
}

ReportPages LayOutReportPages(std::string_view bytes, std::uint16_t codePage) {
  PageBuilder builder(codePage);
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\n') {
      builder.EndLine();
    } else if (b == '\r') {
      // Not drawn; before LF it is part of the line end.
    } else if (b == '\f') {
      builder.FormFeed();
    } else if (b == '\t') {
      builder.Tab();
    } else if (b == kEsc) {
      i += EscapeLength(bytes, i);
      continue;
    } else if (b < 0x20 || b == 0x7F) {
      builder.StrayControl();
    } else {
      builder.Character(b);
    }
    ++i;
  }
  return builder.Finish(bytes.size());
}
