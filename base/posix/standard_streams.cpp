#include "base/standard_streams.h"

// The POSIX streams change no bytes.
void PassBytesOnStandardStreams() {}
