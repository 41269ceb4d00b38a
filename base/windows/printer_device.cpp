#include "base/printer_device.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "base/ascii.h"
#include "base/windows/windows_system.h"

// The parallel port driver's requests, after windows.h, which they build on.
#include <ntddpar.h>
#include <winioctl.h>

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The names DOS and Windows keep for devices in every folder: CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9, with a colon after them or not.
bool IsReservedDeviceName(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  for (const char* fixed : {"CON", "PRN", "AUX", "NUL"})
    if (EqualIgnoringAsciiCase(name, fixed)) return true;
  if (name.size() != 4 || name[3] < '1' || name[3] > '9') return false;
  const std::string_view stem = name.substr(0, 3);
  return EqualIgnoringAsciiCase(stem, "COM") || EqualIgnoringAsciiCase(stem, "LPT");
}

// "\\server\share" (or with slashes), with nothing after the share but a separator.
bool IsShare(std::string_view path) {
  if (path.size() < 5 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return false;
  if (path[2] == '?' || path[2] == '.') return false;  // the long and the device forms
  const std::size_t server = path.find_first_of("\\/", 2);
  if (server == std::string_view::npos || server == 2) return false;
  std::string_view share = path.substr(server + 1);
  if (!share.empty() && IsSeparator(share.back())) share.remove_suffix(1);
  return !share.empty() && share.find_first_of("\\/") == std::string_view::npos;
}

}  // namespace

std::string DefaultPortDevice(int portIndex) {
  return "LPT" + std::to_string(portIndex + 1);
}

PortPath KindOfPortPath(std::string_view path) {
  const bool deviceSpace = path.size() > 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
                           path[2] == '.' && IsSeparator(path[3]);
  return deviceSpace || IsShare(path) || IsReservedDeviceName(path) ? PortPath::kDeviceName
                                                                    : PortPath::kFile;
}

int OpenPortDevice(std::string_view path) {
  bool ok = true;
  const std::wstring wide = WideFromUtf8(path, &ok);
  if (!ok) return -1;
  const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    FailWithLastError();
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    errno = EMFILE;
  }
  return fd;
}

// The parallel port driver's status request; a device without it (a USB printer's port, a
// share, the null device) reports none.
bool PrinterStatusOf(int fd, std::uint8_t& status) {
  PAR_QUERY_INFORMATION info{};
  DWORD got = 0;
  if (!::DeviceIoControl(HandleOf(fd), IOCTL_PAR_QUERY_INFORMATION, nullptr, 0, &info, sizeof info,
                         &got, nullptr) ||
      got < sizeof info)
    return false;
  const UCHAR s = info.Status;
  status = 0;
  if (!(s & PARALLEL_BUSY)) status |= kBiosNotBusy;
  if (s & PARALLEL_SELECTED) status |= kBiosSelected;
  if (s & PARALLEL_PAPER_EMPTY) status |= kBiosOutOfPaper;
  if (s & PARALLEL_OFF_LINE) status |= kBiosIoError;
  if (s & (PARALLEL_POWER_OFF | PARALLEL_NOT_CONNECTED)) status |= kBiosTimeOut;
  return true;
}

std::string PortSettingExamples(const std::string& name) {
  return name + "=\\\\SERVER\\PRINTER for a shared printer, or " + name +
         "=|COMMAND for a command that takes the job";
}
