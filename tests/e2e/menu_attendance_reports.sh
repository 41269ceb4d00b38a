#!/usr/bin/env bash
# attendance_reports in a real terminal: its own menu, B choosing nothing, "/M" monochrome,
# " Main Menu " ending with exit code 0.
source "$(dirname "$0")/lib.sh"

make_school "$WORK/school"
start_app "$WORK/school" attreports/attendance_reports /M

expect_text "Attendance Reports Menu"
want=$(row_of 80 1 "│" 3 " Options " 19 " By Class " 34 " By Student " 68 " Main Menu " 80 "│")
row2=$(screen_row 2)
[ "${row2:0:80}" = "$want" ] || fail "menu bar row: '$row2'"
expect_no_text "Roster"

# "/M": only the monochrome attributes (normal, bold, reverse, underline) on the default
# white on black; no other colour anywhere on the screen.
if tmux capture-pane -e -p -t "$SESSION" | grep -qE $'\e\\[(3[0-689]|4[1-9]|9[0-7]|10[0-7])m'; then
  fail "colours on the screen under /M"
fi
tmux capture-pane -e -p -t "$SESSION" | grep -qE $'\e\\[7m' || fail "no reverse highlight under /M"

send b
sleep 0.3
expect_text "Select your printer and report destination."
expect_no_text "Select Classes"
send Escape
send m
expect_exit 0
finish
