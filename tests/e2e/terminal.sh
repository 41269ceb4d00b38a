#!/usr/bin/env bash
# The programs in the terminal: a terminal smaller than 80x25 gets the enlarge message until it
# grows, also while the program runs, and there Esc or Ctrl+C (and no other key) ends the
# program with exit code 1; Ctrl+C does not end a program whose menu is shown; " Main Menu "
# and SIGTERM both end it with the terminal as it was before, the shell's own output back on
# the screen.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"

# program_pid: the process id of the program in the pane (the pane's shell runs it as a child).
program_pid() {
  local shell_pid
  shell_pid=$(tmux display-message -p -t "$SESSION" '#{pane_pid}')
  pgrep -P "$shell_pid" | head -n 1
}

# expect_menu_drawn TITLE HELP: the menu bar is on the screen in full, the help line below.
expect_menu_drawn() {
  wait_for_text "$1" || { fail "the menu is not shown"; screen >&2; return; }
  expect_text "Main Menu"
  expect_text "$2"
}

# Too small at the start: the message, then the menu once the terminal is large enough.
APP_COLS=70
APP_ROWS=20
launch_app "$school" dbreports/database_reports
expect_text "enlarge"
expect_no_text "Database Reports Menu"
tmux resize-window -t "$SESSION" -x 100 -y 30
expect_menu_drawn "Database Reports Menu" "Select your printer and report destination."
expect_no_text "enlarge"

stop_app

# The way out of a terminal that stays too small (80x24, the size most terminals open with):
# the message names it; other keys do nothing; Esc (database_reports, at the start) and Ctrl+C
# (attendance_reports, shrunk while a pull-down is open) end the program with exit code 1 and
# the terminal as it was, saying why on standard error.
APP_COLS=80
APP_ROWS=24
launch_app "$school" dbreports/database_reports
expect_text "Please enlarge the terminal to at least 80x25"
expect_text "or press Esc or Ctrl+C to leave the program"
send q
send F10
send C-d
send Enter
sleep 0.5
[ -f "$WORK/exit_code" ] && fail "a key other than Esc or Ctrl+C ended the program"
expect_text "or press Esc or Ctrl+C to leave the program"
send Escape
expect_exit 1
terminal_restored
expect_text "database_reports: ended: the terminal is 80x24, the screen needs 80x25"
expect_no_text "Please enlarge"
stop_app

APP_COLS=100
APP_ROWS=30
start_app "$school" attreports/attendance_reports
send o
expect_text "Display report output"
tmux resize-window -t "$SESSION" -x 80 -y 24
expect_text "or press Esc or Ctrl+C to leave the program"
send C-c
expect_exit 1
terminal_restored
expect_text "attendance_reports: ended: the terminal is 80x24, the screen needs 80x25"
stop_app

# Growing from 80x24 brings the menu back, as from any smaller size.
APP_COLS=80
APP_ROWS=24
launch_app "$school" dbreports/database_reports
expect_text "enlarge"
tmux resize-window -t "$SESSION" -x 80 -y 25
expect_menu_drawn "Database Reports Menu" "Select your printer and report destination."

# Shrinking while it runs, and growing again; the menu still answers.
tmux resize-window -t "$SESSION" -x 79 -y 25
expect_text "enlarge"
tmux resize-window -t "$SESSION" -x 80 -y 25
expect_menu_drawn "Database Reports Menu" "Select your printer and report destination."
send t
wait_for_text "Teacher Information Report" || fail "the menu did not answer after the resize"
esc
expect_menu_drawn "Database Reports Menu" "List information for all teachers."

# Ctrl+C is no way out.
send C-c
sleep 0.5
[ -f "$WORK/exit_code" ] && fail "Ctrl+C ended the program"
expect_menu_drawn "Database Reports Menu" "List information for all teachers."

# The normal way out leaves the terminal as it was.
send m
expect_exit 0
terminal_restored
expect_text "exit code 0"
expect_no_text "Database Reports Menu"
stop_app

# SIGTERM ends the program, and the terminal is restored all the same.
APP_COLS=100
APP_ROWS=30
start_app "$school" attreports/attendance_reports
send o
expect_text "Display report output"
pid=$(program_pid)
if [ -z "$pid" ]; then
  fail "the program's process was not found"
else
  kill -TERM "$pid"
  got=$(wait_exit 5)
  expect_eq 143 "$got" "exit code after SIGTERM (killed by the signal)"
  terminal_restored
  expect_text "exit code $got"
  expect_no_text "Attendance Reports Menu"
  expect_no_text "Display report output"
fi
finish
