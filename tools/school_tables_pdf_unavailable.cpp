// A build without PDF (SR_WITH_PDF off: no cairo for its system): the commands that make PDFs
// and pictures are there and say that this build has none.
#include <string>

#include "base/exit_codes.h"
#include "pdf/pdf_availability.h"
#include "tools/school_tables_commands.h"
#include "tools/school_tables_messages.h"
#include "tools/school_tables_pdf.h"

namespace {

int NotInThisBuild(std::FILE* err, const char* command) {
  SayProblem(err, std::string(command) + " is " + std::string(kDrawingMissing));
  return kExitUsageError;
}

}  // namespace

int PdfCommand(const std::vector<std::string>&, std::FILE*, std::FILE*, std::FILE* err) {
  return NotInThisBuild(err, "pdf");
}

int AttendancePictureCommand(const std::vector<std::string>&, std::FILE*, std::FILE* err) {
  return NotInThisBuild(err, "attendance-picture");
}
