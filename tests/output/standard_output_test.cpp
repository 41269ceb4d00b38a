// The report on standard output: the bytes as they are, or as UTF-8 text with LF line ends
// (--utf-8), whatever the buffer's writes cut them into.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/school_code_page.h"
#include "output/report_output.h"
#include "output/report_stream.h"
#include "tests/support/file_compare.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_system.h"

namespace {

class OutputStandardOutput : public TempDirTest {
 protected:
  // What the output on standard output (as UTF-8 text with utf8) writes for the report's
  // bytes, in the code page.
  std::string Written(bool utf8, const std::string& report, std::uint16_t codePage) {
    UseSchoolCodePage(codePage, false);
    EXPECT_TRUE(testsystem::WithStandardOutputIn("stdout.txt", [&] {
      std::unique_ptr<ReportOutput> out;
      if (utf8) {
        out = std::make_unique<Utf8StandardOutputOutput>();
      } else {
        out = std::make_unique<StandardOutputOutput>();
      }
      out->Put(report.data(), report.size());
      out->EndStatement();
      out->Close();
    }));
    UseSchoolCodePage(437, false);
    return ReadFileBytes("stdout.txt").value_or("?");
  }
};

TEST_F(OutputStandardOutput, Utf8TextWithLineFeeds) {
  // The buffer is written out every 64 KiB: the first CR LF is cut between two writes.
  const std::string filler(64 * 1024 - 1, 'x');
  const struct {
    const char* what;
    std::uint16_t codePage;
    std::string report, utf8;
  } cases[] = {
      {"line drawing and letters of 437", 437, "\xCD\xC4 \x81\r\n\xB3\r\n",
       "\u2550\u2500 \u00FC\n\u2502\n"},
      {"Cyrillic of 866", 866, "\x8C\xA8\xE0 \xCD\r\n", "\u041C\u0438\u0440 \u2550\n"},
      {"a CR LF cut by the buffer, a lone CR kept", 437, filler + "\r\n\ra\r\n\r",
       filler + "\n\ra\n\r"},
      {"a CR last in the buffer, no LF after it", 437, filler + "\rb\r\n", filler + "\rb\n"},
      {"nothing", 437, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Written(true, c.report, c.codePage), c.utf8);
    EXPECT_EQ(Written(false, c.report, c.codePage), c.report);
  }
}

}  // namespace
