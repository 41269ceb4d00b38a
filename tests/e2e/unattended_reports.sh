#!/usr/bin/env bash
# Both programs run every report without a terminal (--report; TERM unset, standard input from
# /dev/null): to QJ.OUT, to standard output (QJ.OUT untouched) and to the printer of the stored
# settings on a plain-file port, each holding what the report rules give for the demo school;
# classes by exact ID and by beginning in any letter case, in class ID order. Every failure is
# one line on standard error naming the program and what it concerns, with its exit code: 2 for
# a usage error or a selection that cannot be made, 1 for a report that cannot run, 101 for a
# failed write to the file or to standard output, 152 for a failed print.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
out="$school/QJ.OUT"
want="$WORK/want.out"
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)
db=dbreports/database_reports
att=attreports/attendance_reports

# expect_both PROGRAM REPORT WHAT [ARGS...]: the report to QJ.OUT, then to standard output,
# both equal to $want; the second run leaves QJ.OUT as the first wrote it.
expect_both() {
  local prog=$1 report=$2 what=$3
  shift 3
  rm -f "$out"
  unattended "$school" "$prog" --report "$report" "$@"
  expect_ran 0 "" "$what to QJ.OUT"
  expect_report "$out" "$want" "$what to QJ.OUT"
  [ -s "$WORK/stdout" ] && fail "$what to QJ.OUT wrote on standard output"
  echo "earlier report" >"$out"
  unattended "$school" "$prog" --report "$report" "$@" --to stdout
  expect_ran 0 "" "$what to standard output"
  expect_report "$WORK/stdout" "$want" "$what to standard output"
  expect_eq "earlier report" "$(cat "$out")" "QJ.OUT after $what to standard output"
}

school_py "$school" "$want" <<'PY'
write_report(ARGS[0], teacher_report())
PY
expect_both $db teachers "teachers"
expect_dated_title "$(file_line "$WORK/stdout" 1)" "Teacher Information Report            " \
  "teachers, first line"

school_py "$school" "$want" <<'PY'
write_report(ARGS[0], class_report())
PY
expect_both $db classes "classes"

# The third and the first class, given in that order, come out in class ID order.
picked=("${class_ids[0]}" "${class_ids[2]}")
school_py "$school" "$want" "${picked[@]}" <<'PY'
write_report(ARGS[0], roster_report(ARGS[1:]))
PY
expect_both $db roster "roster" --class "${class_ids[2]}" --class "${class_ids[0]}"
school_py "$school" "$want" "${picked[@]}" <<'PY'
write_report(ARGS[0], student_report(ARGS[1:]))
PY
expect_both $db students "students" --class "${class_ids[2]}" --class "${class_ids[0]}"

# A beginning in lower case with blanks around it, and an ID it also matches: each class once.
prefix=${class_ids[0]:0:2}
mapfile -t matching < <(printf '%s\n' "${class_ids[@]}" | grep -i "^$prefix")
school_py "$school" "$want" "${matching[@]}" <<'PY'
write_report(ARGS[0], roster_report(ARGS[1:]))
PY
expect_both $db roster "roster by beginning" --class-prefix " ${prefix,,} " --class "${matching[0]}"

school_py "$school" "$want" "${picked[@]}" <<'PY'
write_report(ARGS[0], attendance_by_student(ARGS[1:]))
PY
expect_both $att by-student "attendance by student" --class "${picked[1]}" --class "${picked[0]}"
school_py "$school" "$want" "${picked[@]}" <<'PY'
write_report(ARGS[0], attendance_by_class(ARGS[1:]))
PY
expect_both $att by-class "attendance by class" --class "${picked[0]}" --class-prefix "${picked[1]}"

# The printer: the defaults without a Printer table (Generic Epsons on LPT1, no codes), then
# the stored settings (the first family on LPT2 with the codes 1B 40, sent first).
school_py "$school" "$want" "${picked[@]}" <<'PY'
write_report(ARGS[0], roster_report(ARGS[1:], printer=True))
PY
unattended LPT1="$WORK/lpt1" LPT2="$WORK/lpt2" "$school" $db --report roster \
  --class "${picked[0]}" --class "${picked[1]}" --to printer
expect_ran 0 "" "roster to the default printer"
expect_report "$WORK/lpt1" "$want" "roster to the default printer"
[ -e "$WORK/lpt2" ] && fail "the default printer is LPT1"
store_printer "$school" 1,2,1,1B,40,,,,,,,,
rm -f "$WORK/lpt1"
school_py "$school" "$want" "${picked[@]}" <<'PY'
with open(ARGS[0], "wb") as f:
    f.write(b"\x1b\x40")
with open(ARGS[0] + ".tail", "w"):
    pass
write_report(ARGS[0] + ".tail", attendance_by_class(ARGS[1:], printer=True))
with open(ARGS[0], "ab") as f, open(ARGS[0] + ".tail", "rb") as t:
    f.write(t.read())
PY
unattended LPT1="$WORK/lpt1" LPT2="$WORK/lpt2" "$school" $att --report by-class \
  --class "${picked[0]}" --class "${picked[1]}" --to printer
expect_ran 0 "" "attendance by class to the stored printer"
expect_report "$WORK/lpt2" "$want" "attendance by class to the stored printer"
[ -e "$WORK/lpt1" ] && fail "printed on LPT1 although LPT2 is stored"

# Usage errors: 2, nothing written.
echo "earlier report" >"$out"
unattended "$school" $db --report grades
expect_ran 2 "database_reports: unknown report grades: the reports are teachers, classes, students or roster (database_reports --help lists the options)" \
  "an unknown report"
unattended "$school" $att --report by-class
expect_ran 2 "attendance_reports: the by-class report needs --class or --class-prefix (attendance_reports --help lists the options)" \
  "a class report without classes"
unattended "$school" $db --report roster --class "${picked[0]}" --class NO-SUCH
expect_ran 2 'database_reports: no class has the ID "NO-SUCH"' "an ID that matches no class"
unattended "$school" $att --report by-student --class-prefix " zz9"
expect_ran 2 'attendance_reports: no class ID begins with "ZZ9"' "a beginning that matches no class"
expect_eq "earlier report" "$(cat "$out")" "QJ.OUT after the usage errors"
[ -s "$WORK/stdout" ] && fail "a usage error wrote on standard output"

many="$WORK/many"
make_school "$many" --classes 60
unattended "$many" $db --report roster --class-prefix ""
expect_ran 2 "database_reports: 60 classes selected; a report takes at most 50" \
  "more than 50 classes"

# Reports that cannot run: 1.
broken="$WORK/broken"
make_school "$broken"
rm "$broken/GRADES.DB" "$broken/ATTEND.DB"
unattended "$broken" $db --report roster --class "${picked[0]}"
expect_ran 1 "database_reports: GRADES.DB: No students have been enrolled in classes." "no Grades table"
unattended "$broken" $att --report by-student --class "${picked[0]}"
expect_ran 1 "attendance_reports: ATTEND.DB: No attendance file was found." "no Attend table"
unattended LPT1="$WORK/no such folder/lpt1" "$broken" $db --report teachers --to printer
expect_ran 1 "database_reports: LPT1: Printer is not ready: the file $WORK/no such folder/lpt1: No such file or directory" \
  "a printer that is not ready"
mv "$broken/PRINTER.LIB" "$broken/PRINTER.OLD"
unattended LPT1="$WORK/lpt1" "$broken" $db --report teachers --to printer
expect_ran 1 "database_reports: PRINTER.LIB: Printer error.  Status = 10002: there is no printer library in this folder (school_tables printer-lib writes one)" \
  "no printer library"
damaged="$WORK/damaged"
make_school "$damaged"
head -c 100 "$school/STUDENT.DB" >"$damaged/STUDENT.DB"
unattended "$damaged" $db --report students --class "${picked[0]}"
expect_ran 1 "database_reports: STUDENT.DB: Damaged table: file shorter than its header" \
  "a damaged Student table"
rm "$broken/CLASS.DB"
unattended "$broken" $db --report students --class "${picked[0]}"
expect_ran 1 "database_reports: CLASS.DB: Table not found" "no Class table"

# A missing table of names leaves the names blank, as the lookups give them; the run says so
# once and still ends with 0.
nameless="$WORK/nameless"
make_school "$nameless"
rm "$nameless/STUDENT.DB"
unattended "$nameless" $db --report roster --class "${picked[0]}" --to stdout
expect_ran 0 "database_reports: STUDENT.DB: warning: table not found; the report leaves the names it holds blank" \
  "a roster without the Student table"
grep -q "^Class:  ${picked[0]}\|Class:  ${picked[0]}" "$WORK/stdout" || fail "the roster without names was not written"

# "Error sorting" names its cause: 101 teachers are one more than the teacher report holds.
crowded="$WORK/crowded"
make_school "$crowded"
{
  echo "Teacher ID,Name"
  for i in $(seq 1 101); do printf 'T%04d,Teacher %03d\n' "$i" "$i"; done
} >"$WORK/teachers.csv"
(cd "$crowded" && "$BUILD_DIR/tools/school_tables" import Teacher "$WORK/teachers.csv" --replace \
  >/dev/null) || fail "cannot import 101 teachers"
unattended "$crowded" $db --report teachers --to stdout
expect_ran 1 "database_reports: Error sorting: more than 100 teachers: the teacher report holds at most 100" \
  "101 teachers"

# Failed writes: 101 for QJ.OUT and standard output, 152 for the printer.
UNATTENDED_FILE_LIMIT=4
unattended "$school" $db --report roster --class-prefix ""
UNATTENDED_FILE_LIMIT=
expect_ran 101 "database_reports: write to QJ.OUT failed: File too large" "QJ.OUT over the size limit"
(cd "$school" && env -u TERM "$BUILD_DIR/$db" --report classes --to stdout </dev/null >/dev/full \
  2>"$WORK/stderr")
RAN_EXIT=$?
expect_ran 101 "database_reports: write to standard output failed: No space left on device" \
  "standard output full"
unattended "LPT2=|exit 3" "$school" $db --report teachers --to printer
[ "$RAN_EXIT" = 152 ] || fail "a failing print command: exit code $RAN_EXIT, expected 152"
grep -q "^database_reports: printing on LPT2 failed" "$WORK/stderr" ||
  fail "a failing print command: standard error '$(cat "$WORK/stderr")'"
finish
