#!/usr/bin/env bash
# attendance_reports: both reports from the menu on each destination (the viewer, QJ.OUT, the
# printer on LPT1), each holding what its rules give for the demo school; the letters C and S run
# them in either case, B runs nothing; the printer dialog stores its settings here too.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
out="$school/QJ.OUT"
lpt1="$WORK/lpt1.out"
want="$WORK/want"
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)

# back_to_menu: Esc in the viewer brings the menu back.
back_to_menu() {
  esc
  wait_for_text "Attendance Reports Menu" || { fail "Esc did not leave the viewer"; screen >&2; }
}

start_app LPT1="$lpt1" "$school" attreports/attendance_reports

# B is no hot key: nothing runs.
send b
send B
expect_no_text " Select Classes "
expect_text "Attendance Reports Menu"
expect_text "Select your printer and report destination."

# The printer dialog is the same here; "Done" stores the defaults.
send o
expect_text "Select your printer"
send s
expect_text "Printer Controls"
expect_text "HP LaserJet II"
send M-d
wait_gone "Printer Controls" || fail "Done did not close the printer dialog"
expect_eq "1,1,0,,,,,,,,,," "$(table_csv "$school" Printer | tail -n +2)" "Printer table"

# On the screen, by the letters c and S.
send c
pick 1
wait_gone "Attendance Reports Menu" || fail "the viewer did not open"
school_py "$school" "$want" "${class_ids[0]}" <<'PY'
write_screen(ARGS[0], attendance_by_class(ARGS[1:]))
PY
expect_screen_rows "$want" "attendance by class in the viewer"
expect_dated_title "$(screen_row 1 | sed 's/ *$//')" \
  "Student Attendance for Current Grading Period    " "viewer, first row"
back_to_menu
expect_text "For each selected class, report student attendance."

send S
pick 2
wait_gone "Attendance Reports Menu" || fail "the viewer did not open"
school_py "$school" "$want" "${class_ids[1]}" <<'PY'
write_screen(ARGS[0], attendance_by_student(ARGS[1:]))
PY
expect_screen_rows "$want" "attendance by student in the viewer"
back_to_menu
expect_text "Report attendance by student for selected classes."

# To QJ.OUT, by the letters C and s; the third class marked before the first.
file_destination
send C
pick 3 1
sync_menu
expect_crlf "$out"
expect_dated_title "$(file_line "$out" 1)" "Student Attendance for Current Grading Period    " \
  "attendance by class, first line"
mapfile -t sections < <(tr -d '\r' <"$out" | grep -o 'Class:  .*$')
expect_eq "Class:  ${class_ids[0]} Class:  ${class_ids[2]}" "${sections[*]}" \
  "attendance sections in class ID order"
school_py "$school" "$want" "${class_ids[0]}" "${class_ids[2]}" <<'PY'
write_report(ARGS[0], attendance_by_class(ARGS[1:]))
PY
expect_report "$out" "$want" "attendance by class in QJ.OUT"

send s
pick 3 1
sync_menu
expect_crlf "$out"
school_py "$school" "$want" "${class_ids[0]}" "${class_ids[2]}" <<'PY'
write_report(ARGS[0], attendance_by_student(ARGS[1:]))
PY
expect_report "$out" "$want" "attendance by student in QJ.OUT"

# On the printer: a sheet per class; by student, a page past 59 lines goes on with the name
# "(continued)".
send o
expect_text "Print report output"
send p
wait_gone "Print report output" || fail "the pull-down did not close"
send c
pick 1 2
sync_menu
school_py "$school" "$want" "${class_ids[0]}" "${class_ids[1]}" <<'PY'
write_report(ARGS[0], attendance_by_class(ARGS[1:], printer=True))
PY
expect_report "$lpt1" "$want" "attendance by class on LPT1"
expect_eq 2 "$(tr -cd '\f' <"$lpt1" | wc -c)" "page ejects of two class sections"

send S
pick 1 2
sync_menu
grep -q " (continued)" "$lpt1" || fail "no continued name on the by-student pages"
school_py "$school" "$want" "${class_ids[0]}" "${class_ids[1]}" <<'PY'
write_report(ARGS[0], attendance_by_student(ARGS[1:], printer=True))
PY
expect_report "$lpt1" "$want" "attendance by student on LPT1"

send m
expect_exit 0
finish
