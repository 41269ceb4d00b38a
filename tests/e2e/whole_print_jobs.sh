#!/usr/bin/env bash
# A print job to a command is whole or does not happen. The command starts once the report is
# complete: a run that ends with a message before its first line (no Grades table, no Attend
# table) starts none, though the control codes were sent. A run
# ended by SIGTERM, SIGHUP or SIGINT while the command takes the report ends the command with
# its process group, leaves no PDF, and ends by that signal (the terminal restored in the menu),
# or, as process 1 of a PID namespace, with the exit status of a run ended by it.
# The command gets the school's code page in SCHOOL_CODE_PAGE (the PDF filter draws a Cyrillic
# school's letters without --code-page), unless the environment sets it. A bound for commands
# under a millisecond is a usage error.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
st="$BUILD_DIR/tools/school_tables"
db=dbreports/database_reports
# Control codes on: a job that holds them and nothing of the report starts no command either.
store_printer "$school" 1,1,1,1B,40,,,,,,,,

# The command that marks that it ran and keeps what it got.
record="touch '$WORK/ran'; cat > '$WORK/printed'"

# Runs that end before the report's first line: no command.
mkdir "$WORK/moved"
while IFS='|' read -r what table prog report message; do
  rm -f "$WORK/ran"
  mv "$school/$table" "$WORK/moved/"
  unattended "LPT1=|$record" "$school" "$prog" --report "$report" --class-prefix "" --to printer
  mv "$WORK/moved/$table" "$school/"
  expect_ran 1 "$message" "$what"
  [ -e "$WORK/ran" ] && fail "$what: a command ran for a report that did not run"
done <<'CASES'
no Grades table|GRADES.DB|dbreports/database_reports|roster|database_reports: GRADES.DB: No students have been enrolled in classes.
no Attend table|ATTEND.DB|attreports/attendance_reports|by-class|attendance_reports: ATTEND.DB: No attendance file was found.
CASES
# The whole report: the command runs once, with the codes and then the report.
rm -f "$WORK/ran"
unattended "LPT1=|$record" "$school" $db --report teachers --to printer
expect_ran 0 "" "a whole report"
expect_eq "1b40" "$(first_bytes "$WORK/printed" 2)" "the first bytes of the print job"
grep -q "Teacher Information Report" "$WORK/printed" || fail "the print job lacks the report"

# The command that the signals reach: it tells the program's and its own process number, then
# keeps the program waiting before the PDF filter reads the report (longer than a pipe holds).
slow="echo \$PPID \$\$ > '$WORK/pids'; sleep 30; '$st' pdf --output '$WORK/job.pdf'"

# wait_pids: the program's and the command's process numbers in $program and $command, once
# the command runs.
wait_pids() {
  local i
  program= command=
  for ((i = 0; i < 200; i++)); do
    if [ -s "$WORK/pids" ]; then
      read -r program command <"$WORK/pids" && [ -n "$command" ] && return 0
    fi
    sleep 0.05
  done
  fail "the print command did not start"
  return 1
}

# expect_group_gone WHAT: no process is left in the command's process group.
expect_group_gone() {
  local i
  for ((i = 0; i < 60; i++)); do
    kill -0 -- "-$command" 2>/dev/null || return 0
    sleep 0.05
  done
  fail "$1: the print command's process group still runs"
  kill -KILL -- "-$command" 2>/dev/null
}

set -m  # background runs take SIGINT as a run from a terminal does
for sig in TERM HUP INT; do
  rm -f "$WORK/pids" "$WORK/job.pdf"
  (cd "$school" && exec env -u TERM "LPT1=|$slow" "$BUILD_DIR/$db" --report roster \
    --class-prefix "" --to printer </dev/null >/dev/null 2>"$WORK/stderr") &
  run=$!
  wait_pids || continue
  [ "$program" = "$run" ] || fail "SIG$sig: the command's parent is not the program"
  kill "-$sig" "$program"
  wait "$run" 2>/dev/null
  status=$?
  expect_eq $((128 + $(kill -l "$sig"))) "$status" "the exit status of a run ended by SIG$sig"
  expect_group_gone "SIG$sig"
  [ -e "$WORK/job.pdf" ] && fail "SIG$sig: a PDF was made of a print that was ended"
done
set +m
expect_eq "" "$(ls -A "$WORK" | grep '\.tmp$')" "files left beside the PDF"

# A run that is process 1 of a PID namespace (a container without an init), where a signal
# raised again by the program itself has no effect: a SIGTERM while the command runs still
# ends the command and the run, with the status of a run ended by SIGTERM, never as printed.
if unshare --pid --fork true 2>/dev/null; then
  rm -f "$WORK/pids"
  (cd "$school" && exec unshare --pid --fork env -u TERM \
    "LPT1=|echo started > '$WORK/pids'; cat >/dev/null; sleep 20" "$BUILD_DIR/$db" \
    --report classes --to printer </dev/null >"$WORK/stdout" 2>"$WORK/stderr") &
  run=$!
  for ((i = 0; i < 200; i++)); do [ -s "$WORK/pids" ] && break; sleep 0.05; done
  program=$(cat "/proc/$run/task/$run/children" 2>/dev/null)
  if [ -s "$WORK/pids" ] && [ -n "$program" ]; then
    kill -TERM $program
    wait "$run"
    expect_eq 143 "$?" "the exit status of a run as process 1 ended by SIGTERM"
    [ -s "$WORK/stderr" ] && fail "process 1 ended by SIGTERM said: $(cat "$WORK/stderr")"
  else
    fail "the print command of the run as process 1 did not start"
    kill -KILL "$run" 2>/dev/null
  fi
  # The menu as process 1: SIGTERM ends it with the terminal given back.
  APP_WRAPPER="unshare --pid --fork"
  launch_app "$school" $db
  APP_WRAPPER=
  if wait_for_text "Menu" 10; then
    program=$(pgrep -f "^$BUILD_DIR/$db\$" -s "$(tmux display -p -t "$SESSION" '#{pane_pid}')")
    if [ -n "$program" ]; then
      kill -TERM $program
      expect_exit 143
      terminal_restored
    else
      fail "the menu run as process 1 was not found"
    fi
  else
    fail "the program as process 1 did not show its menu"
  fi
  stop_app
else
  echo "SKIP: process 1 of a PID namespace: unshare --pid is not allowed here"
fi

# The same in the menu: the program ends by the signal with the terminal given back.
rm -f "$WORK/pids" "$WORK/job.pdf"
store_printer "$school" 1,1,0,,,,,,,,,, --replace
launch_app "LPT1=|$slow" "$school" $db
wait_for_text "Menu" 10 || fail "the program did not show its menu"
print_report r
wait_for_text " Select Classes " || fail "no class pick list"
send Space
send Enter  # the screen stays as it is while the report prints
if wait_pids; then
  kill -TERM "$program"
  expect_exit 143
  terminal_restored
  expect_group_gone "SIGTERM in the menu"
fi
[ -e "$WORK/job.pdf" ] && fail "the menu's print that was ended made a PDF"
stop_app

# The school's code page reaches the command: the PDF filter draws the Cyrillic letters of a
# school in code page 866 without --code-page; a setting of the environment is kept.
cyrillic="$WORK/cyrillic"
make_school "$cyrillic" --code-page 866
teacher=$(table_csv "$cyrillic" Teacher | sed -n 2p | cut -d, -f2 | tr -d '"')
while IFS='|' read -r setting want; do
  rm -f "$WORK/code_page" "$WORK/cyrillic.pdf"
  unattended ${setting:+"$setting"} \
    "LPT1=|printenv SCHOOL_CODE_PAGE > '$WORK/code_page'; '$st' pdf --output '$WORK/cyrillic.pdf'" \
    "$cyrillic" $db --report teachers --to printer
  expect_ran 0 "" "the teachers of the 866 school printed with ${setting:-no setting}"
  expect_eq "$want" "$(cat "$WORK/code_page")" "SCHOOL_CODE_PAGE of the command (${setting:-unset})"
  if [ "$want" = 866 ]; then
    pdftotext "$WORK/cyrillic.pdf" - | grep -qF "$teacher" ||
      fail "the PDF lacks the teacher's name '$teacher'"
  fi
done <<'CASES'
|866
SCHOOL_CODE_PAGE=|866
SCHOOL_CODE_PAGE=852|852
CASES

# A bound under a millisecond is refused before the run, with and without the screen; a run
# that cannot print does not look at it.
APP_COLS=160
for value in 1e-9 0.0004 0 abc; do
  message="database_reports: PRINT_COMMAND_TIMEOUT=$value is not a time for a print command: it takes seconds from 0.001 to 86400"
  unattended "PRINT_COMMAND_TIMEOUT=$value" "LPT1=|$record" "$school" $db --report teachers \
    --to printer
  expect_ran 2 "$message" "PRINT_COMMAND_TIMEOUT=$value"
  launch_app "PRINT_COMMAND_TIMEOUT=$value" "$school" $db
  expect_exit 2
  expect_text "$message"
  stop_app
done
unattended PRINT_COMMAND_TIMEOUT=0.0004 "$school" $db --report teachers --to stdout
expect_ran 0 "" "a run to standard output with a bound it does not use"
finish
