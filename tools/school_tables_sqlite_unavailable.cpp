// A build without the SQLite library: the command is there and says what is missing.
#include "tools/school_tables_sqlite.h"

bool SqliteAvailable() {
  return false;
}

bool WriteSqliteDatabase(const std::string&, const std::vector<std::string>&, bool,
                         SqliteOutcome& outcome, std::string& error, const TableTextOptions&) {
  outcome = {};
  error = "this school_tables was built without the SQLite library (libsqlite3); nothing written";
  return false;
}
