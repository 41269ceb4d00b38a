// The devices a printer port prints on: the names the system gives them, how a setting that
// names one is opened, and the status a printer reports, as the BIOS printer status byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The BIOS printer status byte.
inline constexpr std::uint8_t kBiosTimeOut = 0x01;
inline constexpr std::uint8_t kBiosIoError = 0x08;
inline constexpr std::uint8_t kBiosSelected = 0x10;
inline constexpr std::uint8_t kBiosOutOfPaper = 0x20;
inline constexpr std::uint8_t kBiosAcknowledge = 0x40;
inline constexpr std::uint8_t kBiosNotBusy = 0x80;

// The status register value of the Linux printer status request (LPGETSTATUS) as the BIOS
// status byte: the error and acknowledge lines are active low in the register.
std::uint8_t BiosStatusFromLp(int lpStatus);

// The device a port (0: LPT1) prints on when the environment does not name one: /dev/lp0 to
// /dev/lp2 on POSIX, the system's LPT1 to LPT3 on Windows (as under DOS).
std::string DefaultPortDevice(int portIndex);

// What a port's setting names.
enum class PortPath : unsigned char {
  kFile,          // a file (or a FIFO), made when missing where the setting names it
  kDeviceFolder,  // a path in the devices' folder (/dev/ on POSIX): opened as a file, never made
  kDeviceName,    // a device by the system's own name (Windows: LPT1, PRN, \\.\LPT2, a printer
                  // share \\server\queue): opened by that name, never through a folder
};
PortPath KindOfPortPath(std::string_view path);

// Opens a kDeviceName path for writing, not inherited by the programs this one starts; -1
// with errno set.
int OpenPortDevice(std::string_view path);

// The status of the printer open at fd as the BIOS byte; false when the device reports none
// (it is no printer port, or its driver has no status request).
bool PrinterStatusOf(int fd, std::uint8_t& status);

// How the user sets a port (name: "LPT1") to a printer, for a message: an example of each way.
std::string PortSettingExamples(const std::string& name);
