// The running program as its system has it: the name its messages begin with, whether a
// standard stream is a terminal (a console), and what each program sets up about its process
// before anything else.
#pragma once

// The name the program was started by, without its folder (and, on Windows, without ".exe"):
// "database_reports" in "database_reports: cannot read STUDENT.DB".
const char* ProgramName();

// Whether the descriptor (0, 1, 2: the standard streams) is a terminal or a console.
bool IsTerminal(int fd);

// A file that grows past the system's size limit fails its write (told, with the program's
// exit code), never a signal that ends the program without a word.
void FailWritesPastTheSizeLimit();
// A write to a pipe whose reader has gone fails (EPIPE) rather than ending the program.
void FailWritesToClosedPipes();

// Memory freed during a run (blocks read, a sort's records) stays with the process for its next
// use rather than going back to the system and being faulted in again.
void KeepFreedMemoryForReuse();
