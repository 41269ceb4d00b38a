#!/usr/bin/env bash
# Memory that runs out (ulimit -v) ends a command of school_tables with one line on standard
# error and exit code 1, never an abort: "school_tables: out of memory" where the memory ran out
# outside the engine, the engine's or SQLite's own words where they tell it. Nothing is left
# of what it was writing: no file beside the table, a table it was to make not made, one it was
# to replace as it was. The same runs without the limit succeed.
if [ "${SR_SANITIZED:-0}" = 1 ]; then
  echo "the sanitizers reserve more address space than any limit this test sets"
  exit 77
fi
source "$(dirname "$0")/lib.sh"

st="$BUILD_DIR/tools/school_tables"
big="$WORK/big"
"$st" demo "$big" --students 200000 >/dev/null || fail "cannot make the large school"
(cd "$big" && "$st" export Student) >"$WORK/students.csv" || fail "cannot export the students"
old="$WORK/old"
"$st" demo "$old" --students 20 >/dev/null || fail "cannot make the small school"
cp "$old/STUDENT.DB" "$WORK/student.before"

# The least limit (KiB) under which the program starts at all: its libraries must load.
least=
for ((limit = 4000; limit <= 200000; limit += 2000)); do
  if (ulimit -v "$limit" && "$st" --version) >/dev/null 2>&1; then
    least=$limit
    break
  fi
done
[ -n "$least" ] || fail "school_tables does not start under any limit tried"

# run LIMIT DIR COMMAND...: the command in DIR under the limit; its exit code in $ran, its
# standard error in $WORK/stderr.
run() {
  local limit=$1 dir=$2
  shift 2
  (cd "$dir" && ulimit -v "$limit" && exec "$st" "$@") >/dev/null 2>"$WORK/stderr"
  ran=$?
}

# expect_failed_well WHAT: the run succeeded, or failed with exit code 1 and one line.
said_out_of_memory=0
expect_failed_well() {
  [ "$ran" = 0 ] && return 0
  [ "$ran" = 1 ] || fail "$1: exit code $ran ($(head -c 200 "$WORK/stderr"))"
  [ "$(wc -l <"$WORK/stderr")" = 1 ] || fail "$1: standard error is not one line: $(cat "$WORK/stderr")"
  grep -q "memory" "$WORK/stderr" || fail "$1: $(cat "$WORK/stderr")"
  grep -qx "school_tables: out of memory" "$WORK/stderr" && said_out_of_memory=$((said_out_of_memory + 1))
  return 1
}

# expect_no_temporaries WHAT DIR: no temporary file in DIR (a hidden one, a .tmp, a journal).
expect_no_temporaries() {
  local left
  left=$(ls -A "$2" | grep -E '^\.|\.tmp$|-journal$|-wal$')
  [ -z "$left" ] || fail "$1: left in the folder: $left"
}

for ((limit = least; limit <= least + 120000; limit += 6000)); do
  # A new table from a large file.
  rm -rf "$WORK/new" && mkdir "$WORK/new"
  run "$limit" "$WORK/new" import Student ../students.csv
  if ! expect_failed_well "import under $limit KiB"; then
    [ -e "$WORK/new/STUDENT.DB" ] && fail "import under $limit KiB: a table was made"
  fi
  expect_no_temporaries "import under $limit KiB" "$WORK/new"
  # A table replaced: as it was when the import fails.
  run "$limit" "$old" import Student ../students.csv --replace
  if ! expect_failed_well "import --replace under $limit KiB"; then
    cmp -s "$old/STUDENT.DB" "$WORK/student.before" ||
      fail "import --replace under $limit KiB: the table changed"
  fi
  cp "$WORK/student.before" "$old/STUDENT.DB"
  expect_no_temporaries "import --replace under $limit KiB" "$old"
  # A large demo school: all of its tables or none.
  rm -rf "$WORK/demo"
  run "$limit" "$WORK" demo demo --students 300000
  if ! expect_failed_well "demo under $limit KiB"; then
    [ -n "$(ls -A "$WORK/demo" 2>/dev/null)" ] &&
      fail "demo under $limit KiB left: $(ls -A "$WORK/demo" | tr '\n' ' ')"
  fi
  # The large school as an SQLite database.
  rm -f "$WORK/big.sqlite"
  run "$limit" "$big" sqlite ../big.sqlite
  if ! expect_failed_well "sqlite under $limit KiB"; then
    [ -e "$WORK/big.sqlite" ] && fail "sqlite under $limit KiB: the database was made"
  fi
  expect_no_temporaries "sqlite under $limit KiB" "$big"
  expect_no_temporaries "sqlite under $limit KiB" "$WORK"
done
[ "$said_out_of_memory" -gt 0 ] || fail "no run under a limit ran out of memory outside the engine"

# Without the limit the same runs succeed.
rm -rf "$WORK/new" && mkdir "$WORK/new"
run unlimited "$WORK/new" import Student ../students.csv
[ "$ran" = 0 ] || fail "import without a limit: $(cat "$WORK/stderr")"
run unlimited "$WORK" demo demo --students 300000 --replace
[ "$ran" = 0 ] || fail "demo without a limit: $(cat "$WORK/stderr")"
finish
