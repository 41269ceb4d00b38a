// A pause at a named step of a write, for tests that change the files around a program at
// exactly that step (a link swapped, a signal sent). Off unless the environment asks for it.
#pragma once

// When the environment setting SR_TEST_HOLD is "STEP:FILE" and step is STEP: makes FILE, then
// waits until it is removed (at most 10 seconds). Otherwise nothing: one getenv.
void HoldForTest(const char* step);
