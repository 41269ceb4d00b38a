# SQLite for a build that has no SQLite library of its target's (the cross build for Windows):
# made from Debian's own source of the version the Linux build links (scripts/setup.sh --windows
# unpacks it into /usr/src/sqlite3/source), as a static library SQLite::SQLite3 with the
# compile-time options Debian builds its own library with, so that a database is written the
# same on both systems.
#
# The source is SQLite's full tree; its one-file form (sqlite3.c and sqlite3.h, the same on every
# system) is made from it at build time by the tree's own configure and make, with this
# machine's compiler and tclsh. Sets SQLite3_FOUND when the source is there.
set(SR_SQLITE_SOURCE /usr/src/sqlite3/source CACHE PATH
    "SQLite's source tree (Debian's, patches applied), for a build without an SQLite library")
if(NOT EXISTS ${SR_SQLITE_SOURCE}/configure OR NOT EXISTS ${SR_SQLITE_SOURCE}/debian/rules)
  message(STATUS "No SQLite source in ${SR_SQLITE_SOURCE} (scripts/setup.sh --windows puts it there)")
  return()
endif()
find_program(SR_HOST_CC NAMES cc gcc)
find_program(SR_TCLSH NAMES tclsh tclsh8.6)
find_program(SR_MAKE NAMES make gmake)
if(NOT SR_HOST_CC OR NOT SR_TCLSH OR NOT SR_MAKE)
  message(STATUS "SQLite's one-file form needs this machine's cc, tclsh and make")
  return()
endif()

# Debian's options: every -DSQLITE_... of the CFLAGS its rules give, and those its configure
# call adds (--enable-fts4, --enable-fts5).
file(READ ${SR_SQLITE_SOURCE}/debian/rules sr_sqlite_rules)
string(REGEX MATCHALL "-DSQLITE_[A-Z0-9_]+(=[0-9]+)?" sr_sqlite_flags "${sr_sqlite_rules}")
list(TRANSFORM sr_sqlite_flags REPLACE "^-D" "")
list(REMOVE_DUPLICATES sr_sqlite_flags)
list(APPEND sr_sqlite_flags SQLITE_ENABLE_FTS4 SQLITE_ENABLE_FTS5)

set(sr_sqlite_made ${CMAKE_BINARY_DIR}/sqlite)
add_custom_command(
  OUTPUT ${sr_sqlite_made}/sqlite3.c ${sr_sqlite_made}/sqlite3.h
  COMMAND ${CMAKE_COMMAND} -E env --unset=CFLAGS --unset=CPPFLAGS --unset=LDFLAGS
          CC=${SR_HOST_CC} TCLSH_CMD=${SR_TCLSH}
          sh ${SR_SQLITE_SOURCE}/configure --disable-tcl --disable-readline > configure.log 2>&1
  COMMAND ${SR_MAKE} sqlite3.c > make.log 2>&1
  WORKING_DIRECTORY ${sr_sqlite_made}
  DEPENDS ${SR_SQLITE_SOURCE}/debian/changelog
  COMMENT "Making SQLite's one-file form from ${SR_SQLITE_SOURCE}"
  VERBATIM)
file(MAKE_DIRECTORY ${sr_sqlite_made})

enable_language(C)
add_library(sr_sqlite3 STATIC EXCLUDE_FROM_ALL ${sr_sqlite_made}/sqlite3.c)
target_compile_definitions(sr_sqlite3 PRIVATE ${sr_sqlite_flags})
# Another project's code, as it is: its warnings are not ours to stop the build with.
target_compile_options(sr_sqlite3 PRIVATE -w)
target_include_directories(sr_sqlite3 SYSTEM INTERFACE ${sr_sqlite_made})
add_library(SQLite::SQLite3 ALIAS sr_sqlite3)
set(SQLite3_FOUND TRUE)
