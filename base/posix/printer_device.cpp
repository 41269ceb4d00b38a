#include "base/printer_device.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "base/file_descriptor.h"

static_assert(LP_PERRORP == 0x08 && LP_PACK == 0x40, "the register's active-low lines");

std::string DefaultPortDevice(int portIndex) {
  return "/dev/lp" + std::to_string(portIndex);
}

PortPath KindOfPortPath(std::string_view path) {
  return path.rfind("/dev/", 0) == 0 ? PortPath::kDeviceFolder : PortPath::kFile;
}

// A device is a file under /dev/ here, reached through its folder as any other; none is opened
// by a name of its own.
int OpenPortDevice(std::string_view) {
  errno = ENODEV;
  return -1;
}

bool PrinterStatusOf(int fd, std::uint8_t& status) {
  int lp = 0;
  if (::ioctl(fd, LPGETSTATUS, &lp) != 0) return false;
  status = BiosStatusFromLp(lp);
  return true;
}

std::string PortSettingExamples(const std::string& name) {
  return name + "=/dev/usb/lp0, or " + name + "='|lp -d QUEUE' for a CUPS queue";
}
