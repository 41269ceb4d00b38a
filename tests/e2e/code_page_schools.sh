#!/usr/bin/env bash
# Schools whose tables are in code pages 437, 850 and 866: every report of both programs to
# QJ.OUT holds what the report rules give, in the school's code page; the viewer and the class
# pick list show the school's letters inside unbroken frames (in 850 the bytes 0xD5, 0xB8, 0xD4
# and 0xBE are letters, yet the frames stay line drawing); typed Cyrillic finds Cyrillic class
# IDs in either case; SCHOOL_CODE_PAGE wins over the tables, and a value the programs do not
# support is one line on standard error and exit code 1 before the screen is taken.
source "$(dirname "$0")/lib.sh"

# report_of WHAT WANT BUILDER...: QJ.OUT against the report the Python BUILDER writes.
report_of() {
  local what=$1 builder=$2
  shift 2
  sync_menu
  expect_crlf "$out"
  E2E_CODE_PAGE=$cp school_py "$school" "$want" "$@" <<PY
write_report(ARGS[0], $builder)
PY
  expect_report "$out" "$want" "$what in code page $cp"
}

# pad TEXT N: TEXT followed by blanks up to N characters (not bytes).
pad() {
  local s=$1
  while [ "${#s}" -lt "$2" ]; do s+=" "; done
  echo "$s"
}

# two_classes TABLE: two positions in the pick list of classes whose students in TABLE all have
# names of their own (the order of two students of one name is not defined by the rules).
two_classes() {
  E2E_CODE_PAGE=$cp school_py "$school" "$1" <<'PY'
print(*distinct_name_classes(ARGS[0]))
PY
}

for cp in 437 850 866; do
  school="$WORK/school$cp"
  make_school "$school" --code-page "$cp" --students 200 --classes 8
  out="$school/QJ.OUT"
  want="$WORK/want$cp"
  mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)
  read -r g1 g2 < <(two_classes Grades)
  read -r a1 a2 < <(two_classes Attend)

  start_app "$school" dbreports/database_reports
  file_destination
  send t
  report_of "teacher report" "teacher_report()"
  send c
  report_of "class report" "class_report()"
  send r
  pick "$g2" "$g1"
  report_of "roster" "roster_report(ARGS[1:])" "${class_ids[g1 - 1]}" "${class_ids[g2 - 1]}"
  send s
  pick "$g1" "$g2"
  report_of "student report" "student_report(ARGS[1:])" "${class_ids[g1 - 1]}" "${class_ids[g2 - 1]}"
  stop_app

  start_app "$school" attreports/attendance_reports
  file_destination
  send c
  pick "$a1" "$a2"
  report_of "attendance by class" "attendance_by_class(ARGS[1:])" \
    "${class_ids[a1 - 1]}" "${class_ids[a2 - 1]}"
  send s
  pick "$a2" "$a1"
  report_of "attendance by student" "attendance_by_student(ARGS[1:])" \
    "${class_ids[a1 - 1]}" "${class_ids[a2 - 1]}"
  stop_app
done

# --utf-8 with --to stdout, on the 866 school the loop left: every report of both programs is
# the one the rules give, as UTF-8 text with LF line ends; QJ.OUT is left alone.
rm -f "$out"
for run in "dbreports/database_reports teachers|teacher_report()" \
  "dbreports/database_reports classes|class_report()" \
  "dbreports/database_reports roster $g1 $g2|roster_report(ARGS[1:])" \
  "dbreports/database_reports students $g1 $g2|student_report(ARGS[1:])" \
  "attreports/attendance_reports by-class $a1 $a2|attendance_by_class(ARGS[1:])" \
  "attreports/attendance_reports by-student $a1 $a2|attendance_by_student(ARGS[1:])"; do
  read -r prog report first second <<<"${run%%|*}"
  classes=()
  [ -n "$first" ] && classes=("${class_ids[first - 1]}" "${class_ids[second - 1]}")
  class_options=()
  for id in "${classes[@]}"; do class_options+=(--class "$id"); done
  unattended "$school" "$prog" --report "$report" "${class_options[@]}" --to stdout --utf-8
  expect_ran 0 "" "$report --to stdout --utf-8"
  E2E_CODE_PAGE=$cp school_py "$school" "$want" "${classes[@]}" <<PY
open(ARGS[0], "wb").write("".join(line + "\\n" for line in ${run#*|}).encode("utf-8"))
PY
  cmp -s "$WORK/stdout" "$want" ||
    fail "$report --to stdout --utf-8 in code page 866: $(diff "$want" "$WORK/stdout" | head -5)"
  grep -qP '\p{Cyrillic}' "$WORK/stdout" || fail "$report --utf-8 holds no Cyrillic letter"
done
[ -e "$out" ] && fail "--to stdout --utf-8 wrote QJ.OUT"

# The viewer and the pick list of the 850 and 866 schools.
for cp in 850 866; do
  school="$WORK/school$cp"
  want="$WORK/screen$cp"
  mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)
  start_app "$school" dbreports/database_reports
  send c
  wait_gone "Database Reports Menu" || fail "the viewer did not open"
  E2E_CODE_PAGE=$cp school_py "$school" "$want" <<'PY'
write_screen(ARGS[0], class_report())
PY
  expect_screen_rows "$want" "class report in the viewer, code page $cp"
  esc
  expect_text "Database Reports Menu"
  # The menu's frame: ╒ at the top left, ╕ at the top right, ╘ and ╛ below.
  expect_row 1 1 "╒" "menu frame, code page $cp"
  [[ "$(screen_row 3)" == "╘"*"╛"* ]] || fail "menu frame bottom, code page $cp: '$(screen_row 3)'"
  send r
  wait_for_text " Select Classes " || { fail "no pick list, code page $cp"; screen >&2; }
  send Space
  expect_row 2 26 "│╒═══ Select Classes ════╕" "pick list top, code page $cp"
  # Inside the dialog's frame, the list's column: ► the class ID padded to 14 ◄.
  expect_row 3 26 "╘│   ►$(pad "${class_ids[0]}" 14)◄    │" "first class marked, code page $cp"
  expect_row 4 26 " │    $(pad "${class_ids[1]}" 19)│" "second class, code page $cp"
  [[ "$(screen_row 16)" == " ╘═══ SPACE = Toggle ════╛"* ]] ||
    fail "pick list bottom, code page $cp: '$(screen_row 16)'"
  if screen | grep -q "[ı©ÈŠ╚]"; then fail "frame bytes shown as letters, code page $cp"; screen >&2; fi
  stop_app
done

# The class search of a Cyrillic school with many classes: "физ" finds the ФИЗ classes.
school="$WORK/cyrillic"
make_school "$school" --code-page 866 --students 12 --classes 60
mapfile -t fiz < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1 | grep '^ФИЗ')
[ "${#fiz[@]}" -ge 3 ] || fail "the Cyrillic demo school has too few ФИЗ classes: ${fiz[*]}"
start_app "$school" dbreports/database_reports
send r
wait_for_text "Enter Partial Class ID" || { fail "no partial class ID dialog"; screen >&2; }
send -l "физ"
expect_text "физ"
# A letter code page 866 lacks is not taken: the field still holds "физ".
send -l "ø"
expect_text "физ "
expect_no_text "ø"
send Enter
wait_for_text " Select Classes " || { fail "no pick list after the search"; screen >&2; }
shown=$(screen | sed -n '3,12p' | while IFS= read -r line; do
  item=${line:2:20}
  read -r item <<<"$item"
  echo "$item"
done | sed '/^$/d' | tr '\n' ' ')
expect_eq "${fiz[*]} " "$shown" "classes offered after the search in code page 866"
stop_app

# Without the screen: a prefix typed in UTF-8 takes the same classes; the report carries the
# school's bytes; a letter the code page lacks, and a prefix nothing matches, are named.
got=$(cd "$school" && "$BUILD_DIR/dbreports/database_reports" --report roster --class-prefix "физ" \
  --to stdout </dev/null | iconv -f CP866 -t UTF-8 | grep '^Teacher:\|^Class:' |
  sed 's/.*Class:  //' | tr -d '\r' | tr '\n' ' ')
expect_eq "${fiz[*]} " "$got" "classes of the unattended roster for the prefix физ"
for prefix in ø ЯЯЯ; do
  got=$(cd "$school" && "$BUILD_DIR/dbreports/database_reports" --report roster \
    --class-prefix "$prefix" 2>&1 </dev/null)
  code=$?
  expect_eq 2 "$code" "unattended roster for the prefix $prefix: exit code"
  case $prefix in
    ø) want_line="database_reports: \"ø\" has a letter that code page 866 lacks" ;;
    *) want_line="database_reports: no class ID begins with \"ЯЯЯ\"" ;;
  esac
  expect_eq "$want_line" "$got" "unattended roster for the prefix $prefix: message"
done

# SCHOOL_CODE_PAGE wins: the 850 school read as 437 shows its 850 bytes as 437 letters.
school="$WORK/school850"
start_app SCHOOL_CODE_PAGE=437 "$school" dbreports/database_reports
send c
wait_gone "Database Reports Menu" || fail "the viewer did not open"
school_py "$school" "$want" <<'PY'
write_screen(ARGS[0], class_report())
PY
# The texts come out with the letters 437 lacks as '?'.
sed -i 's/Ø/?/g; s/ø/?/g' "$want"
expect_screen_rows "$want" "the 850 school under SCHOOL_CODE_PAGE=437"
stop_app

# Values of the setting the programs do not take.
for value in 999 1252 abc 86x6; do
  for prog in dbreports/database_reports attreports/attendance_reports; do
    name=${prog#*/}
    got=$(cd "$WORK" && SCHOOL_CODE_PAGE=$value "$BUILD_DIR/$prog" 2>&1 </dev/null)
    code=$?
    expect_eq 1 "$code" "$name with SCHOOL_CODE_PAGE=$value: exit code"
    expect_eq "$name: SCHOOL_CODE_PAGE=$value is not a code page this program supports (437, 850, 852, 855, 857, 858, 860, 861, 863, 865, 866)" \
      "$got" "$name with SCHOOL_CODE_PAGE=$value: message"
  done
done

finish
