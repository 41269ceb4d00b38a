#!/usr/bin/env bash
# Reports that cannot run say why in the "ERROR" window and leave the program at its menu:
# QJ.OUT that cannot be created, PRINTER.LIB missing or not a library, a printer port that
# cannot be opened, no Grades table for the roster, no Attend table for either attendance report.
source "$(dirname "$0")/lib.sh"

# expect_error TEXT: the "ERROR" window shows TEXT; Enter closes it.
expect_error() {
  wait_for_text "$1" || { fail "expected the message '$1'"; screen >&2; return; }
  expect_text " ERROR "
  send Enter
  wait_gone "$1" || fail "the message '$1' did not close"
}

# choose_destination LETTER: picks a destination in " Options ".
choose_destination() {
  send o
  wait_for_text "Display report output" || fail "the pull-down did not open"
  send "$1"
  wait_gone "Display report output" || fail "the pull-down did not close"
}

# QJ.OUT that cannot be created: a directory of that name (permissions do not stop root).
school="$WORK/school"
make_school "$school"
mkdir "$school/QJ.OUT"
start_app LPT1="$WORK/lpt1.out" "$school" dbreports/database_reports
choose_destination f
send t
expect_error 'Error opening file "QJ.OUT" (5).'
sync_menu
# On the screen the same, and no viewer after it.
choose_destination d
send c
expect_error 'Error opening file "QJ.OUT" (5).'
expect_text "Database Reports Menu"
expect_no_text "Class Information Report"
[ -d "$school/QJ.OUT" ] || fail "the QJ.OUT directory was touched"

# PRINTER.LIB missing, then not a library: nothing reaches the printer.
choose_destination p
mv "$school/PRINTER.LIB" "$WORK/PRINTER.LIB"
send t
expect_error "Printer error.  Status = 10002"
sync_menu
printf 'NOTLIB and then some bytes that are no printer library at all\r\n' >"$school/PRINTER.LIB"
send t
expect_error "Printer error.  Status = 1202"
sync_menu
[ -e "$WORK/lpt1.out" ] && fail "bytes reached LPT1 although the printer could not be set up"
send m
expect_exit 0
stop_app

# A port that cannot be opened is a printer that is not ready.
mv "$WORK/PRINTER.LIB" "$school/PRINTER.LIB"
start_app LPT1="$WORK/no such folder/lpt1" "$school" dbreports/database_reports
choose_destination p
send t
expect_error "Printer is not ready"
sync_menu
send m
expect_exit 0
stop_app

# No Grades table: the roster says so and asks for no classes.
rm -f "$school"/GRADES.*
rmdir "$school/QJ.OUT"
start_app "$school" dbreports/database_reports
send r
expect_error "No students have been enrolled in classes."
expect_no_text " Select Classes "
expect_no_text "Student Roster"
sync_menu
send m
expect_exit 0
stop_app

# No Attend table: neither attendance report asks for classes.
rm -f "$school"/ATTEND.*
start_app "$school" attreports/attendance_reports
send c
expect_error "No attendance file was found."
expect_no_text " Select Classes "
sync_menu
send s
expect_error "No attendance file was found."
expect_no_text " Select Classes "
sync_menu
send m
expect_exit 0
finish
