// DrawAttendancePicture in a build made without cairo: every picture is refused with a message
// that says what the build lacks.
#include "pdf/attendance_picture.h"
#include "pdf/pdf_availability.h"

bool DrawAttendancePicture(const AttendancePicture&, PictureFormat, std::string&,
                           std::string& error) {
  error = DrawingRefusal("picture");
  return false;
}
