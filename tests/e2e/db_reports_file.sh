#!/usr/bin/env bash
# database_reports with "File report output": each of the four reports from the menu lands in
# QJ.OUT with CR LF line ends and nothing shown, holding what the report rules give for the demo
# school; the classes picked for the roster and the student list come out in class ID order
# whatever the order in which they were marked; a later run replaces the file.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
out="$school/QJ.OUT"
want="$WORK/want.out"

# The pick list shows the classes in table order; these positions in it are marked, in this
# order: the third, then the first (ART-01, then ALG1-01 in the demo school).
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)
picked=("${class_ids[0]}" "${class_ids[2]}")

# mark_third_then_first: in the open pick list, marks the third class, then the first, and
# confirms.
mark_third_then_first() {
  wait_for_text " Select Classes " || { fail "no class pick list"; screen >&2; return; }
  send Down Down Space Up Up Space
  sleep 0.2
  send Enter
}

start_app "$school" dbreports/database_reports
file_destination

send t
sync_menu
expect_no_text "Name and I.D."
expect_crlf "$out"
expect_dated_title "$(file_line "$out" 1)" "Teacher Information Report            " \
  "teacher report, first line"
expect_eq "------------------------------  ------------------------------  --------------" \
  "$(file_line "$out" 8)" "teacher report, dash line"
school_py "$school" "$want" <<'PY'
write_report(ARGS[0], teacher_report())
PY
expect_report "$out" "$want" "teacher report"

send c
sync_menu
expect_crlf "$out"
expect_dated_title "$(file_line "$out" 1)" "Class Information Report              " \
  "class report, first line"
expect_eq "------------  ------------------------------  ------------------------------" \
  "$(file_line "$out" 8)" "class report, dash line"
school_py "$school" "$want" <<'PY'
write_report(ARGS[0], class_report())
PY
expect_report "$out" "$want" "class report"

send r
mark_third_then_first
sync_menu
expect_crlf "$out"
expect_dated_title "$(file_line "$out" 1)" "Student Roster for Current Grading Period    " \
  "roster, first line"
mapfile -t sections < <(tr -d '\r' <"$out" | grep -o 'Class:  .*$')
expect_eq "Class:  ${picked[0]} Class:  ${picked[1]}" "${sections[*]}" "roster sections in order"
school_py "$school" "$want" "${picked[@]}" <<'PY'
write_report(ARGS[0], roster_report(ARGS[1:]))
PY
expect_report "$out" "$want" "roster"

send s
mark_third_then_first
sync_menu
expect_crlf "$out"
expect_dated_title "$(file_line "$out" 1)" "Student Information Report            " \
  "student report, first line"
school_py "$school" "$want" "${picked[@]}" <<'PY'
write_report(ARGS[0], student_report(ARGS[1:]))
PY
expect_report "$out" "$want" "student report"

# Cancelling the class choice leaves an empty report file.
send s
wait_for_text " Select Classes " || fail "no class pick list"
esc
wait_gone " Select Classes " || fail "Esc did not close the pick list"
sync_menu
expect_empty_file "$out" "QJ.OUT after a cancelled report"

send m
expect_exit 0
finish
