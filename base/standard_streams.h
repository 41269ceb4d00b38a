// The standard streams as a program that writes bytes needs them: what it writes to standard
// output and error, and reads from standard input, goes through as it is, on every system.
// (Windows' C library opens them in text mode, which turns each "\n" written into "\r\n", so
// that a CSV's "\r\n" would come out as "\r\r\n", and takes a Ctrl-Z read for the end.)
#pragma once

// Sets the three standard streams to pass their bytes unchanged; before the first use of any.
void PassBytesOnStandardStreams();
