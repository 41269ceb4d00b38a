// The system's side of HoldForTest (test_hold.h).
#pragma once

// Makes file, then waits until it is removed (at most 10 seconds).
void MakeFileAndAwaitItsRemoval(const char* file);
