// DrawAttendancePicture in a build made without cairo: every picture is refused with a message
// that says what the build lacks.
#include "pdf/attendance_picture.h"
#include "pdf/pdf_availability.h"

bool DrawAttendancePicture(const AttendancePicture&, PictureFormat, std::string&,
                           std::string& error) {
  if (kDrawingMissing.empty())
    error =
        "this build has no picture output: the cairo library (Debian package libcairo2-dev) was "
        "missing when it was built";
  else
    error = "picture output is " + std::string(kDrawingMissing);
  return false;
}
