// The system's side of ChildProcess (child_process.h): the command started, its pipes and its
// end. The waits, the bound and the reading of the first error line are written once over it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/child_process.h"

class ChildSide {
 public:
  virtual ~ChildSide() = default;

  // Hands up to n bytes to the command's input without waiting: how many it took now, 0 when
  // it takes none for now (its input is full), -1 when it takes none any more (errno set, 0 when
  // the system said nothing).
  virtual long Offer(const std::uint8_t* data, std::size_t n) = 0;
  // Lets the command's input hold n bytes at once where the system allows it (kLargestInput at
  // most).
  virtual void MakeRoomFor(std::size_t n) = 0;
  // Bytes handed to the command's input that it has not read yet.
  virtual std::size_t Unread() = 0;
  // Closes the command's input (nothing when it is closed).
  virtual void CloseInput() = 0;
  virtual bool InputOpen() const = 0;
  // Reads up to size bytes of what the command wrote on its standard error, without waiting:
  // how many, 0 when there is nothing for now, -1 once its end is reached (and from then on).
  virtual long ReadErrors(char* into, std::size_t size) = 0;
  // Waits up to wait for the command's end, for what it writes on its standard error where the
  // system can wait for that, and with forInput for room in its input.
  virtual void Wait(std::chrono::milliseconds wait, bool forInput) = 0;
  // One look for the command's end; exitStatus receives the status it exited with, -1 when a
  // signal or something else ended it. After an end was found, it is not looked for again.
  virtual CommandEnd LookForEnd(int& exitStatus) = 0;
  // Ends the command with what it started: first asked to end, then forcibly.
  virtual void EndTree(bool forcibly) = 0;
};

// The most a command's input is grown to hold at once.
inline constexpr std::size_t kLargestInput = std::size_t{4} << 20;

// Starts the command with the program's environment and the defaults; nullptr (errno set) when
// it cannot be started.
std::unique_ptr<ChildSide> StartChildSide(const std::string& command,
                                          const CommandDefaults& defaults);
