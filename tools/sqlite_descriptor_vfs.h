// SQLite writing a database into a file this program holds open: a VFS of its own whose main
// database is the file at a descriptor (the new file base/file_writer.h makes beside the
// database's place), so that SQLite never opens that file by a name another program could
// swap meanwhile, and does the same on every system.
#pragma once

#include <string>

// The name to open the database at fd by (sqlite3_open_v2 with DescriptorVfsName()). The
// descriptor stays its owner's: SQLite reads and writes it, never closes it.
std::string DescriptorDatabaseName(int fd);

// The VFS's name, registered with SQLite at the first call (after which sqlite3_config has no
// effect). Its main database is the descriptor the name gives, taking no locks of its own and
// no journal (the database is opened with journal_mode OFF); the temporary files SQLite makes
// (a large sort's) are the system's default VFS's.
const char* DescriptorVfsName();
