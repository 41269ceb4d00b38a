#!/usr/bin/env bash
# attendance_reports in a real terminal: its own menu, B choosing nothing, "/M" monochrome,
# " Main Menu " ending with exit code 0.
source "$(dirname "$0")/lib.sh"

make_school "$WORK/school"
start_app "$WORK/school" attreports/attendance_reports /M

expect_text "Attendance Reports Menu"
row2=$(screen_row 2)
[[ "$row2" == "│ Options        By Class       By Student "*" Main Menu "*"│"* ]] ||
  fail "menu bar row: '$row2'"
expect_no_text "Roster"

send b
sleep 0.3
expect_text "Select your printer and report destination."
expect_no_text "Select Classes"
send Escape
send m
expect_exit 0
finish
