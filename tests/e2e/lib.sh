# Helpers for end-to-end tests: each test starts a real program in a detached tmux session,
# types keys into it, reads the pane, and checks files the program wrote. What a report must
# hold is written from the report rules by expected_reports.py (see school_py).
#
# The test scripts get, through the environment set by ctest: BUILD_DIR (the build tree).
set -u

E2E_FAILURES=0
SESSION="e2e_$$_${RANDOM}"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
export TMUX_TMPDIR="$WORK/tmux"   # a tmux server of our own, gone with the folder
mkdir -p "$TMUX_TMPDIR"

cleanup() {
  tmux kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

# make_school DIR [demo options...]: a demo school in DIR.
make_school() {
  local dir=$1
  shift
  "$BUILD_DIR/tools/school_tables" demo "$dir" "$@" >/dev/null || {
    echo "cannot make the demo school" >&2
    exit 1
  }
}

# The pane's size for the next start; a test may change them before starting a program.
APP_COLS=100
APP_ROWS=30
# The largest file (in KiB) the next started program may write; empty for no limit.
APP_FILE_LIMIT=
# A command the next started program runs under (unshare --pid --fork); empty for none.
APP_WRAPPER=

# launch_app [NAME=VALUE...] DIR PROGRAM [ARGS...]: runs PROGRAM in DIR in an APP_COLS x
# APP_ROWS pane, with the given environment assignments, without waiting for anything. The
# terminal settings are saved before and after the program ($WORK/stty_before, stty_after), and
# its exit code goes to $WORK/exit_code when it ends; the pane then shows "exit code N".
launch_app() {
  local envs=() arg
  while [ $# -gt 0 ] && [[ $1 =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
    envs+=("$1")
    shift
  done
  local dir=$1 prog=$2
  shift 2
  rm -f "$WORK/exit_code" "$WORK/stty_before" "$WORK/stty_after"
  local run="${APP_WRAPPER:+$APP_WRAPPER }env"
  for arg in "${envs[@]}"; do run+=" $(printf '%q' "$arg")"; done
  run+=" $(printf '%q' "$BUILD_DIR/$prog")"
  for arg in "$@"; do run+=" $(printf '%q' "$arg")"; done
  local w
  w=$(printf '%q' "$WORK")
  local cmd
  cmd="cd $(printf '%q' "$dir") && stty -g > $w/stty_before;"
  [ -n "$APP_FILE_LIMIT" ] && cmd+=" ulimit -f $APP_FILE_LIMIT;"
  cmd+=" $run; code=\$?;"
  cmd+=" stty -g > $w/stty_after; echo \$code > $w/exit_code; echo \"exit code \$code\"; sleep 600"
  tmux new-session -d -s "$SESSION" -x "$APP_COLS" -y "$APP_ROWS" "$cmd"
}

# start_app [NAME=VALUE...] DIR PROGRAM [ARGS...]: launch_app, then waits for the menu.
start_app() {
  launch_app "$@"
  wait_for_text "Menu" 10 || fail "the program did not show its menu"
}

send() { tmux send-keys -t "$SESSION" "$@"; }

# esc: Esc alone. The program takes Esc followed at once by a letter as Alt+letter, so a key
# sent next waits past that short delay.
esc() {
  send Escape
  sleep 0.2
}

screen() { tmux capture-pane -p -t "$SESSION"; }

# screen_row N: row N (from 1) of the pane.
screen_row() { screen | sed -n "${1}p"; }

# wait_for_text TEXT [SECONDS]: true once TEXT is on the screen.
wait_for_text() {
  local text=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# expect_joined_text TEXT: TEXT is on the screen now, with the lines the pane wrapped joined
# again (a long message the shell shows once the program has ended).
expect_joined_text() {
  tmux capture-pane -p -J -t "$SESSION" | grep -qF -- "$1" ||
    { fail "expected on screen, wrapped lines joined: '$1'"; screen >&2; }
}

# wait_gone TEXT [SECONDS]: true once TEXT is no longer on the screen.
wait_gone() {
  local text=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  return 1
}

expect_text() {
  wait_for_text "$1" "${2:-5}" || { fail "expected on screen: '$1'"; screen >&2; }
}

expect_no_text() {
  sleep 0.3
  if screen | grep -qF -- "$1"; then fail "not expected on screen: '$1'"; screen >&2; fi
}

# wait_exit [SECONDS]: the program's exit code, or 255 when it did not end.
wait_exit() {
  local limit=${1:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if [ -f "$WORK/exit_code" ]; then cat "$WORK/exit_code"; return 0; fi
    sleep 0.05
  done
  echo 255
}

expect_exit() {
  local want=$1 got
  got=$(wait_exit "${2:-5}")
  [ "$got" = "$want" ] || fail "exit code $got, expected $want"
}

stop_app() { tmux kill-session -t "$SESSION" 2>/dev/null || true; }

finish() {
  stop_app
  if [ "$E2E_FAILURES" -ne 0 ]; then
    echo "$E2E_FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "ok"
  exit 0
}

# row_of WIDTH COL TEXT [COL TEXT ...]: a row of WIDTH blanks with each TEXT placed at its
# column (from 1); for comparing a screen row with what the rules place where.
row_of() {
  python3 - "$@" <<'PY'
import sys
width = int(sys.argv[1])
row = [" "] * width
args = sys.argv[2:]
for i in range(0, len(args), 2):
    col, text = int(args[i]), args[i + 1]
    for j, ch in enumerate(text):
        row[col - 1 + j] = ch
print("".join(row))
PY
}

# expect_eq WANT GOT WHAT: one check of a value against what the rules give.
expect_eq() {
  [ "$2" = "$1" ] || fail "$3: got '$2', expected '$1'"
}

# The date at the start of the test; a report line made later may carry the next day's date when
# the test runs over midnight, so the checks accept either.
E2E_DAY=$(date +%m/%d/%Y)

# expect_dated_title LINE TITLE WHAT: LINE is TITLE followed by "(As of mm/dd/yyyy)", today.
expect_dated_title() {
  local line=$1 title=$2 now
  now=$(date +%m/%d/%Y)
  [ "$line" = "$title(As of $E2E_DAY)" ] || [ "$line" = "$title(As of $now)" ] ||
    fail "$3: got '$line', expected '$title(As of $now)'"
}

# file_line FILE N: line N (from 1) of FILE without its line end.
file_line() { sed -n "${2}p" "$1" | tr -d '\r'; }

# expect_crlf FILE: FILE is not empty and every line of it ends with carriage return and line
# feed, the last one included.
expect_crlf() {
  local file=$1 lf crlf
  [ -s "$file" ] || { fail "$file is empty or missing"; return; }
  lf=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file")
  [ "$lf" = "$crlf" ] || fail "$file: $lf line feeds but $crlf line ends with carriage return"
  [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' \n')" = "0d0a" ] ||
    fail "$file does not end with a carriage return and line feed"
}

# expect_empty_file FILE WHAT: FILE exists and holds nothing.
expect_empty_file() {
  if [ ! -f "$1" ] || [ -s "$1" ]; then fail "$2: $1 is missing or not empty"; fi
}

# first_bytes FILE N: the first N bytes of FILE in hexadecimal, e.g. "1b40".
first_bytes() { head -c "$2" "$1" | od -An -tx1 | tr -d ' \n'; }

# table_csv DIR TABLE: TABLE of the school in DIR as CSV, with plain line feeds.
table_csv() { (cd "$1" && "$BUILD_DIR/tools/school_tables" export "$2" | tr -d '\r'); }

# store_printer DIR RECORD [IMPORT OPTIONS...]: the Printer table of the school in DIR gets the
# one record RECORD, the CSV values of PType, PPort, PCodes and PCode01 to PCode10.
store_printer() {
  local dir=$1 record=$2
  shift 2
  printf '%s\n%s\n' "PType,PPort,PCodes,PCode01,PCode02,PCode03,PCode04,PCode05,PCode06,PCode07,PCode08,PCode09,PCode10" \
    "$record" >"$WORK/printer.csv"
  (cd "$dir" && "$BUILD_DIR/tools/school_tables" import "$@" Printer "$WORK/printer.csv" >/dev/null) ||
    fail "cannot write the Printer table"
}

# print_report LETTER: picks the Print destination in " Options ", then the report of that
# letter.
print_report() {
  send o
  expect_text "Print report output"
  send p
  wait_gone "Print report output" || fail "the pull-down did not close"
  send "$1"
}

# file_destination: " Options " / "File report output" in the running menu.
file_destination() {
  send o
  expect_text "File report output"
  send f
  wait_gone "File report output" || fail "the pull-down did not close"
}

# sync_menu: returns once the main loop runs the menu again, so whatever ran before (a report,
# a dialog) has ended: keys wait in the terminal until the program reads them, and the pull-down
# opens only from the menu.
sync_menu() {
  send o
  wait_for_text "Display report output" 10 || { fail "the menu did not come back"; screen >&2; }
  send Escape
  wait_gone "Display report output" || fail "the pull-down did not close"
}

# terminal_restored: the program has ended and left the terminal settings as it found them.
terminal_restored() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ -f "$WORK/exit_code" ] && break
    sleep 0.05
  done
  [ -f "$WORK/stty_after" ] || { fail "the program did not end"; return; }
  [ "$(cat "$WORK/stty_before")" = "$(cat "$WORK/stty_after")" ] ||
    fail "terminal settings not restored: '$(cat "$WORK/stty_after")'"
}

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# school_py DIR [ARGS...]: runs the Python program given on standard input with the report
# builders of expected_reports.py over the school in DIR at hand (rows, pad, teacher_report,
# roster_report, write_report, ...; ARGS is in ARGS), for writing what a report must hold from
# its rules.
school_py() {
  local dir=$1
  shift
  PYTHONPATH="$E2E_DIR" PYTHONDONTWRITEBYTECODE=1 python3 -c "from expected_reports import *
$(cat)" "$dir" "$BUILD_DIR" "$@" || fail "the expected report could not be written"
}

# expect_report GOT WANT WHAT: the report file GOT holds exactly the bytes of WANT, the dates in
# "(As of ...)" aside (check those with expect_dated_title); a diff on failure.
expect_report() {
  local got=$1 want=$2
  local mask='s#(As of [0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9])#(As of DATE)#g'
  if ! cmp -s <(sed -e "$mask" "$got") <(sed -e "$mask" "$want"); then
    fail "$3: $got differs from the report written from the rules"
    diff <(sed -e "$mask" "$want" | cat -A) <(sed -e "$mask" "$got" | cat -A) | head -20 >&2
  fi
}

# expect_screen_rows WANT WHAT: the screen's first rows, trailing blanks aside, are the lines of
# the UTF-8 file WANT (as many rows as it has lines), within a few seconds.
expect_screen_rows() {
  local want=$1 n got i
  n=$(wc -l <"$want")
  for ((i = 0; i < 60; i++)); do
    got=$(screen | head -n "$n" | sed 's/ *$//')
    [ "$got" = "$(sed 's/ *$//' "$want")" ] && return 0
    sleep 0.05
  done
  fail "$2: the screen differs from what the rules give"
  diff <(sed 's/ *$//' "$want") <(echo "$got") | head -20 >&2
}

# pick POSITION...: marks these positions (from 1) of the open pick list, in this order, and
# confirms.
pick() {
  wait_for_text " Select Classes " || { fail "no class pick list"; screen >&2; return; }
  local at=1 p
  for p in "$@"; do
    while [ "$at" -lt "$p" ]; do send Down; at=$((at + 1)); done
    while [ "$at" -gt "$p" ]; do send Up; at=$((at - 1)); done
    send Space
  done
  send Enter
  wait_gone " Select Classes " || fail "the pick list did not close"
}

# expect_row N WIDTH WANT WHAT: the first WIDTH characters of screen row N are WANT, within a
# few seconds.
expect_row() {
  local n=$1 width=$2 want=$3 row i
  for ((i = 0; i < 60; i++)); do
    row=$(screen_row "$n")
    row=${row:0:$width}
    [ "$row" = "$want" ] && return 0
    sleep 0.05
  done
  fail "$4 (row $n): got '$row', expected '$want'"
}

# unattended [NAME=VALUE...] DIR PROGRAM [ARGS...]: runs PROGRAM in DIR without a terminal:
# TERM unset, standard input from /dev/null, standard output into $WORK/stdout and standard
# error into $WORK/stderr; RAN_EXIT is its exit code. UNATTENDED_FILE_LIMIT (KiB), when set,
# limits the size of the files it writes.
UNATTENDED_FILE_LIMIT=
unattended() {
  local envs=()
  while [ $# -gt 0 ] && [[ $1 =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
    envs+=("$1")
    shift
  done
  local dir=$1 prog=$2
  shift 2
  (
    cd "$dir" || exit 99
    [ -n "$UNATTENDED_FILE_LIMIT" ] && ulimit -f "$UNATTENDED_FILE_LIMIT"
    exec env -u TERM "${envs[@]}" "$BUILD_DIR/$prog" "$@" </dev/null >"$WORK/stdout" 2>"$WORK/stderr"
  )
  RAN_EXIT=$?
}

# expect_ran CODE STDERR WHAT: the last unattended run ended with CODE, its standard error
# holding exactly the line STDERR (nothing when STDERR is empty).
expect_ran() {
  [ "$RAN_EXIT" = "$1" ] || fail "$3: exit code $RAN_EXIT, expected $1"
  if [ -z "$2" ]; then
    [ -s "$WORK/stderr" ] && fail "$3: unexpected on standard error: $(cat "$WORK/stderr")"
  else
    [ "$(cat "$WORK/stderr")" = "$2" ] && [ "$(wc -l <"$WORK/stderr")" = 1 ] ||
      fail "$3: standard error '$(cat "$WORK/stderr")', expected the one line '$2'"
  fi
}
