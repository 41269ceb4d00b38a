// DOS error codes for failed file operations, as the system reports them to the user
// ("Error opening file "QJ.OUT" (5).", library status 10000 + code).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/file_status.h"

inline constexpr std::uint16_t kDosInvalidFunction = 1;
inline constexpr std::uint16_t kDosFileNotFound = 2;
inline constexpr std::uint16_t kDosPathNotFound = 3;
inline constexpr std::uint16_t kDosTooManyOpenFiles = 4;
inline constexpr std::uint16_t kDosAccessDenied = 5;
inline constexpr std::uint16_t kDosInvalidHandle = 6;
inline constexpr std::uint16_t kDosNoMemory = 8;
inline constexpr std::uint16_t kDosReadFault = 30;
inline constexpr std::uint16_t kDosGeneralFailure = 31;
inline constexpr std::uint16_t kDosSharingViolation = 32;
inline constexpr std::uint16_t kDosDiskFull = 39;

// The DOS code for an errno value (0 gives 0).
std::uint16_t DosErrorCode(int err);

// The same for a failed open of path: a missing file whose directory is missing too is
// "path not found" (3) rather than "file not found" (2), as DOS tells them apart.
std::uint16_t DosOpenErrorCode(std::string_view path, int err);

// A plain file that has no write permission for anyone counts as read-only, like a file with
// the DOS read-only attribute: opening it for writing is refused with access denied whoever
// runs the program (root passes every permission check of the system itself).
bool IsReadOnlyFile(const char* path);
// The same for a file's status.
bool IsReadOnlyStatus(const FileStatus& st);
