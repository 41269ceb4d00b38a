// The system's side of the registry of temporary files (temporary_registry.h): the table of
// names is written once (temporary_registry.cpp); each system removes a name and tells one
// process from another in its own way, and installs its own removal at the ways out.
#pragma once

#include <cstddef>

// The longest name a slot holds, in bytes (a name of 255 UTF-16 units in UTF-8 on Windows).
extern const std::size_t kMostTemporaryNameBytes;
// This process, as the registry and the held locks tell their own from those of a process it
// was copied from (fork): async-signal-safe.
long ThisProcess();
// Removes name from the folder open at dirFd: async-signal-safe where the system has signals.
void RemoveRegisteredName(int dirFd, const char* name);
