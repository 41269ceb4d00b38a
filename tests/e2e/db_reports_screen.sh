#!/usr/bin/env bash
# database_reports on the screen, the destination of a fresh start: each of the four reports
# from the menu opens the full-screen viewer on the first lines the report rules give, the
# viewer scrolls but takes no typing, Esc returns to the menu, and a cancelled class choice shows
# nothing.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
want="$WORK/want.txt"
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)

# back_to_menu HELP: Esc in the viewer; the menu is drawn again, the report's item still
# highlighted with its HELP text on the help line.
back_to_menu() {
  esc
  wait_for_text "Database Reports Menu" || { fail "Esc did not leave the viewer"; screen >&2; }
  expect_text "$1"
}

start_app "$school" dbreports/database_reports

# No destination picked yet: the teacher report goes to the viewer.
send t
wait_gone "Database Reports Menu" || fail "the viewer did not open"
school_py "$school" "$want" <<'PY'
write_screen(ARGS[0], teacher_report())
PY
expect_screen_rows "$want" "teacher report in the viewer"
expect_dated_title "$(screen_row 1 | sed 's/ *$//')" "Teacher Information Report            " \
  "viewer, first row"
# Scrolling works; typed text, deletions and new lines change nothing.
before=$(screen)
send -l "xyz"
send BSpace Delete Enter PageDown
wait_gone "Teacher Information Report" || { fail "PgDn did not scroll the viewer"; screen >&2; }
send PageUp
for ((i = 0; i < 60; i++)); do
  [ "$(screen)" = "$before" ] && break
  sleep 0.05
done
[ "$(screen)" = "$before" ] || { fail "typing changed the text in the viewer"; screen >&2; }
back_to_menu "List information for all teachers."
[ -s "$school/QJ.OUT" ] || fail "QJ.OUT not kept after the viewer"

send c
wait_gone "Database Reports Menu" || fail "the viewer did not open"
school_py "$school" "$want" <<'PY'
write_screen(ARGS[0], class_report())
PY
expect_screen_rows "$want" "class report in the viewer"
back_to_menu "List information for all classes."

send s
wait_for_text " Select Classes " || { fail "no class pick list for the student report"; screen >&2; }
send Space Down Down Space Enter
wait_gone " Select Classes " || fail "the pick list did not close"
wait_gone "Database Reports Menu" || fail "the viewer did not open"
school_py "$school" "$want" "${class_ids[0]}" "${class_ids[2]}" <<'PY'
write_screen(ARGS[0], student_report(ARGS[1:]))
PY
expect_screen_rows "$want" "student report in the viewer"
back_to_menu "List of student information for selected classes."

send r
wait_for_text " Select Classes " || { fail "no class pick list for the roster"; screen >&2; }
send Down Space Enter
wait_gone " Select Classes " || fail "the pick list did not close"
wait_gone "Database Reports Menu" || fail "the viewer did not open"
school_py "$school" "$want" "${class_ids[1]}" <<'PY'
write_screen(ARGS[0], roster_report(ARGS[1:]))
PY
expect_screen_rows "$want" "roster in the viewer"
back_to_menu "Roster of students for taking attendance or recording grades."

# Cancel in the pick list: an empty report, so no viewer.
send r
wait_for_text " Select Classes " || fail "no class pick list"
esc
wait_gone " Select Classes " || fail "Esc did not close the pick list"
expect_text "Database Reports Menu"
expect_text "Roster of students for taking attendance or recording grades."
expect_empty_file "$school/QJ.OUT" "QJ.OUT after a cancel"

send m
expect_exit 0
finish
