#!/usr/bin/env bash
# database_reports in a real terminal: the menu and help line as drawn, the help line following
# the highlight, Esc and a right click at the bar changing nothing, the pull-down opening with
# its four items and closing after a choice, " Main Menu " ending with exit code 0.
source "$(dirname "$0")/lib.sh"

make_school "$WORK/school"
start_app "$WORK/school" dbreports/database_reports

expect_text "Database Reports Menu"
# Items at their columns inside the bar, whose inside starts at screen column 2.
want=$(row_of 80 1 "│" 3 " Options " 13 " Roster " 22 " Students " 33 " Classes " 43 " Teachers " \
  68 " Main Menu " 80 "│")
row2=$(screen_row 2)
[ "${row2:0:80}" = "$want" ] || fail "menu bar row: '$row2'"
[[ "$(screen_row 1)" == "╒"*" Database Reports Menu "*"╕"* ]] || fail "title row: '$(screen_row 1)'"
expect_text "Select your printer and report destination."
# Without a switch the terminal's colours are used.
tmux capture-pane -e -p -t "$SESSION" | grep -qE $'\e\\[4[1-7]m' || fail "no colours on the screen"

send Right
expect_text "Roster of students for taking attendance or recording grades."
send Escape
sleep 0.3
expect_text "Roster of students for taking attendance or recording grades."
send Home
expect_text "Select your printer and report destination."

# A right click (xterm mouse report: press, then release, at row 10, column 10) at the bar
# changes nothing; with the pull-down open it closes the pull-down, as Esc does.
right_click() {
  send -l $'\e[M"**'
  sleep 0.1
  send -l $'\e[M#**'
}
right_click
sleep 0.3
expect_text "Select your printer and report destination."
send o
expect_text "Display report output"
right_click
wait_gone "Display report output" || fail "a right click did not close the pull-down"

send o
expect_text "Display report output"
expect_text "Select your printer"
[[ "$(screen_row 3)" == *"╤"*"╤"* ]] || fail "pull-down corners on row 3: '$(screen_row 3)'"
expect_text "Direct report output to your screen."
send Down
expect_text "Direct report output to your printer."
send Enter
wait_gone "Display report output" || fail "the pull-down did not close after a choice"
expect_text "Select your printer and report destination."

send m
expect_exit 0
# The terminal is restored: the shell's own screen is back, the menu is gone.
sleep 0.2
expect_no_text "Database Reports Menu"
finish
