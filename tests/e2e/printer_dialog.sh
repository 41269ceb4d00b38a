#!/usr/bin/env bash
# The printer dialog of database_reports: its controls where they belong, the defaults on a first
# run and the Printer table they create, choosing a family with the arrows, a port and the
# control-code box with their hot keys, typing two codes (a letter outside A-F refused), Esc
# leaving the dialog open, "Done" storing the choice, and a restart showing it again.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
rm -f "$school"/PRINTER.DB
header="PType,PPort,PCodes,PCode01,PCode02,PCode03,PCode04,PCode05,PCode06,PCode07,PCode08,PCode09,PCode10"

# open_dialog: o, s from the bar; true once the dialog is up.
open_dialog() {
  send o
  wait_for_text "Display report output" || fail "the pull-down did not open"
  send s
  wait_for_text "Printer Controls" || { fail "the printer dialog did not open"; screen >&2; }
}

# expect_dialog_row N WHAT COL TEXT ...: screen row N, inside the dialog's frame, holds exactly
# the TEXTs at their columns and blanks elsewhere.
expect_dialog_row() {
  local n=$1 what=$2
  shift 2
  expect_row "$n" 53 "$(row_of 53 1 "│" "$@" 53 "│")" "$what"
}

start_app "$school" dbreports/database_reports
open_dialog

# The dialog's inside is columns 2 to 52, rows 4 to 22: a position (row r, column c) inside it
# is screen row r + 3, column c + 1.
[[ "$(screen_row 3)" == "╒"*"╕"* ]] || fail "dialog frame top on row 3: '$(screen_row 3)'"
row3=$(screen_row 3)
[ "${row3:52:1}" = "╕" ] || fail "dialog frame top-right not at column 53: '$row3'"
[[ "$(screen_row 23)" == "╘"*"╛"* ]] || fail "dialog frame bottom on row 23: '$(screen_row 23)'"
expect_dialog_row 4 "printer prompt" 4 "Printer:"
expect_dialog_row 5 "first family, marked" 3 "(•) Generic Epsons"
expect_dialog_row 6 "port prompt" 3 "( ) Epson MX" 39 "Port:"
expect_dialog_row 7 "LPT1, marked" 3 "( ) Epson FX" 38 "(•) LPT1"
expect_dialog_row 8 "LPT2" 3 "( ) Epson LQ" 38 "( ) LPT2"
expect_dialog_row 9 "LPT3" 3 "( ) Generic LaserJets" 38 "( ) LPT3"
expect_dialog_row 13 "box top with its text" 3 "( ) Diablo daisywheels" 34 "┌Printer Controls┐"
expect_dialog_row 14 "use box, empty" 3 "( ) IBM ProPrinter II" 34 "│ Use?  [ ] Yes  │"
expect_dialog_row 16 "hex text" 3 "( ) Toshiba P321SL/P341SL" 34 "│  Enter in HEX  │"
expect_dialog_row 17 "first five codes, empty" 3 "( ) Star Micronics" 34 "│" 51 "│"
expect_dialog_row 18 "last five codes, empty" 3 "( ) NEC 3510/3530" 34 "│" 51 "│"
expect_dialog_row 19 "box bottom" 3 "( ) NEC 7710/7730/8810/8830" 34 "└────────────────┘"
expect_dialog_row 21 "Done button" 3 "( ) Facit 4512" 41 "Done"
expect_dialog_row 22 "last family" 3 "( ) DataProducts"

# Closing at once still writes the table: one record of the defaults.
send M-d
wait_gone "Printer Controls" || fail "Done did not close the dialog"
expect_eq "$header
1,1,0,,,,,,,,,," "$(table_csv "$school" Printer)" "Printer table after a first Done"

# Now change everything: the seventh family by the arrows, LPT2 and Yes by their hot keys.
open_dialog
send M-p
for _ in 1 2 3 4 5 6; do send Down; done
send M-2 M-y
sleep 0.2
expect_dialog_row 5 "first family no longer marked" 3 "( ) Generic Epsons"
expect_dialog_row 11 "HP LaserJet II marked" 3 "(•) HP LaserJet II"
expect_dialog_row 7 "LPT1 no longer marked" 3 "( ) Epson FX" 38 "( ) LPT1"
expect_dialog_row 8 "LPT2 marked" 3 "( ) Epson LQ" 38 "(•) LPT2"
expect_dialog_row 14 "use box ticked" 3 "( ) IBM ProPrinter II" 34 "│ Use?  [X] Yes  │"

# From the check box the next fields are the codes: 1B, 40, and a third that takes no G, g or z.
send Tab
send -l 1B
send Tab
send -l 40
send Tab
send -l Ggz
# A 1 in the fourth field shows that the letters have been dealt with; then it goes again.
send Tab
send -l 1
expect_dialog_row 17 "codes typed, no letter in the third" 3 "( ) Star Micronics" \
  34 "│ 1B 40    1     │"
send BSpace
expect_dialog_row 17 "codes typed" 3 "( ) Star Micronics" 34 "│ 1B 40          │"

# Esc does not close the dialog.
send Escape
sleep 0.5
wait_for_text "Printer Controls" 1 || fail "Esc closed the printer dialog"
send M-d
wait_gone "Printer Controls" || fail "Done did not close the dialog"
expect_eq "$header
7,2,1,1B,40,,,,,,,," "$(table_csv "$school" Printer)" "Printer table after the changes"

# A new run shows the stored choice; Enter in a code field closes the dialog and stores the same.
send m
expect_exit 0
stop_app
start_app "$school" dbreports/database_reports
open_dialog
expect_dialog_row 5 "first family not marked after restart" 3 "( ) Generic Epsons"
expect_dialog_row 11 "HP LaserJet II marked after restart" 3 "(•) HP LaserJet II"
expect_dialog_row 7 "LPT1 not marked after restart" 3 "( ) Epson FX" 38 "( ) LPT1"
expect_dialog_row 8 "LPT2 marked after restart" 3 "( ) Epson LQ" 38 "(•) LPT2"
expect_dialog_row 14 "use box ticked after restart" 3 "( ) IBM ProPrinter II" \
  34 "│ Use?  [X] Yes  │"
expect_dialog_row 17 "codes after restart" 3 "( ) Star Micronics" 34 "│ 1B 40          │"
send M-y Tab
send Enter
wait_gone "Printer Controls" || fail "Enter in a code field did not close the dialog"
expect_eq "$header
7,2,0,1B,40,,,,,,,," "$(table_csv "$school" Printer)" "Printer table after Yes cleared"
send m
expect_exit 0
finish
