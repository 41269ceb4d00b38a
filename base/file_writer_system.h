// The system's side of FileWriter (file_writer.h): the calls by which the systems differ in
// putting a new file in place. Abandon and Commit are written once over them.
#pragma once

#include <string>

#include "base/file_descriptor.h"
#include "base/file_status.h"
#include "base/file_writer.h"

// Flushes the open file at fd to the disk: 0, or errno of the failure.
int FlushFileToDisk(int fd);
// Whether what a name names now (its status st, a link as itself) is replaced as a file: a
// plain file, and where the system has them a symbolic link, which is replaced as a name.
bool ReplacedAsFile(const FileStatus& st);
// Gives the new file open at fd the permissions of the file of status replaced that it takes
// the place of, as far as the system keeps them.
void TakeOverPermissions(int fd, const FileStatus& replaced);
// Moves the new file temp (open at fd) to name, both in the folder open at dirFd: 0, or errno.
// kNew puts it only where there is nothing (EEXIST otherwise); with replacing, a file is there
// to replace.
int MoveIntoPlace(int dirFd, int fd, const std::string& temp, const std::string& name,
                  FileWriter::Placing placing, FileWriter::Durability durability, bool replacing);
// Removes name from the folder open at dirFd (nothing when it is not there).
void RemoveNameAt(int dirFd, const std::string& name);
// Flushes the folder open at dirFd, so that a move in it reaches the disk (best effort).
void FlushFolder(int dirFd);

// The lock this process holds already of the file id, now shared by one more TargetLock: its
// entry in the table of held locks, or -1 when there is none.
int ShareHeldLock(const FileIdentity& id);
// Keeps fd, locked, as this process's lock of the file of status st for one TargetLock: its
// entry in the table of held locks.
int KeepHeldLock(UniqueFd fd, const FileStatus& st);
