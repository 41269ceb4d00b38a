#!/usr/bin/env bash
# The programs started elsewhere than in the school's folder, with -C DIR or --folder DIR: the
# tables, QJ.OUT, PRINTER.LIB, the Printer table, a relative --output and a port's relative
# file are all taken in DIR, for a report run and for the menu alike, and nothing lands where
# the program was started; a folder that is missing or no folder is a usage error naming it.
# The printer settings written by school_tables printer-settings are the ones a report run
# prints with.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school" --students 200 --classes 8
elsewhere="$WORK/elsewhere"
mkdir "$elsewhere"
want="$WORK/want.out"
tool="$BUILD_DIR/tools/school_tables"
db=dbreports/database_reports
att=attreports/attendance_reports
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)

# expect_nothing_here WHAT: the folder the programs were started in is still empty.
expect_nothing_here() {
  [ -z "$(ls -A "$elsewhere")" ] || fail "$1 wrote in the folder it was started in: $(ls -A "$elsewhere")"
}

# Report runs: QJ.OUT, standard output and a relative PDF output, with each form of the option.
school_py "$school" "$want" <<'PY'
write_report(ARGS[0], teacher_report())
PY
unattended "$elsewhere" $db -C ../school --report teachers
expect_ran 0 "" "teachers with -C"
expect_report "$school/QJ.OUT" "$want" "teachers with -C"
expect_nothing_here "teachers with -C"
rm -f "$school/QJ.OUT"
unattended "$elsewhere" $db --report teachers --folder "$school" --to stdout
expect_ran 0 "" "teachers with --folder to standard output"
expect_report "$WORK/stdout" "$want" "teachers with --folder to standard output"
[ -e "$school/QJ.OUT" ] && fail "--to stdout with --folder wrote QJ.OUT"

# A class whose students all have names of their own, so that the report has one order.
read -r position _ < <(school_py "$school" <<'PY'
print(*distinct_name_classes("Attend"))
PY
)
class=${class_ids[position - 1]}
school_py "$school" "$want" "$class" <<'PY'
write_report(ARGS[0], attendance_by_class(ARGS[1:]))
PY
unattended "$elsewhere" $att --folder="$school" --report by-class --class "$class"
expect_ran 0 "" "attendance by class with --folder="
expect_report "$school/QJ.OUT" "$want" "attendance by class with --folder="
unattended "$elsewhere" $att -C "$school" --report by-class --class "$class" \
  --to pdf --output by-class.pdf
expect_ran 0 "" "attendance by class as PDF"
[ "$(head -c 5 "$school/by-class.pdf" 2>/dev/null)" = "%PDF-" ] ||
  fail "the relative --output is not a PDF in the school's folder"
expect_nothing_here "the PDF run"

# A folder that cannot be used: the usage error names it with the option as typed, nothing
# runs.
: >"$WORK/plain-file"
for prog in $db $att; do
  name=${prog##*/}
  unattended "$elsewhere" "$prog" -C "$WORK/nowhere"
  expect_ran 2 "$name: -C $WORK/nowhere: No such file or directory" "$name, missing folder"
  unattended "$elsewhere" "$prog" --folder "$WORK/plain-file"
  expect_ran 2 "$name: --folder $WORK/plain-file: Not a directory" "$name, a file as folder"
  unattended "$elsewhere" "$prog" --folder="$WORK/plain-file"
  expect_ran 2 "$name: --folder=$WORK/plain-file: Not a directory" "$name, --folder="
  unattended "$elsewhere" "$prog" -C
  expect_ran 2 "$name: -C needs a folder ($name --help lists the options)" "$name, -C alone"
done
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$WORK/locked" && chmod 000 "$WORK/locked"
  unattended "$elsewhere" $db -C "$WORK/locked" --report teachers
  expect_ran 2 "database_reports: -C $WORK/locked: Permission denied" "an unreadable folder"
  chmod 700 "$WORK/locked"
fi
expect_nothing_here "the refused runs"

# school_tables takes the option before its command or among its words.
(cd "$school" && "$tool" export Class) >"$WORK/class.csv"
for form in "-C ../school export Class" "export Class --folder ../school" "--folder=../school export Class"; do
  # shellcheck disable=SC2086
  (cd "$elsewhere" && "$tool" $form) >"$WORK/got.csv" 2>"$WORK/stderr" ||
    fail "school_tables $form: $(cat "$WORK/stderr")"
  cmp -s "$WORK/class.csv" "$WORK/got.csv" || fail "school_tables $form exports another table"
done
code=0
(cd "$elsewhere" && "$tool" -C "$WORK/nowhere" export Class) >/dev/null 2>"$WORK/stderr" || code=$?
expect_eq 2 "$code" "school_tables, missing folder: exit code"
expect_eq "school_tables: -C $WORK/nowhere: No such file or directory" "$(cat "$WORK/stderr")" \
  "school_tables, missing folder"
# What is missing in the folder -C names is said to be missing there, not in ".".
mkdir "$WORK/no-tables"
for form in "check|no tables (NAME.DB) in $WORK/no-tables" "check Student|no table Student in $WORK/no-tables" \
  "export Student|no table Student in $WORK/no-tables" "sqlite s.sqlite|no tables in $WORK/no-tables" \
  "import Student $WORK/class.csv --update|no table Student in $WORK/no-tables to update; without --update the import makes it"; do
  code=0
  # shellcheck disable=SC2086
  (cd "$elsewhere" && "$tool" -C "$WORK/no-tables" ${form%%|*}) >/dev/null 2>"$WORK/stderr" || code=$?
  [ "$code" -ne 0 ] || fail "school_tables ${form%%|*} in a folder without tables succeeded"
  expect_eq "school_tables: ${form#*|}" "$(cat "$WORK/stderr")" "school_tables -C DIR ${form%%|*}"
done
expect_nothing_here "school_tables"

# The printer settings written without the screen are those the report run prints with: the
# family, the port (whose relative file is taken in the school's folder) and the codes.
(cd "$elsewhere" && "$tool" -C ../school printer-settings --family "Generic Epsons" --port 2 \
  --codes 1B,40 >/dev/null) || fail "printer-settings did not save"
expect_eq "1,2,1,1B,40,,,,,,,," "$(table_csv "$school" Printer | tail -n 1)" "the stored record"
school_py "$school" "$want" <<'PY'
write_report(ARGS[0], teacher_report(printer=True))
PY
unattended LPT2=lpt2.out "$elsewhere" $db -C ../school --report teachers --to printer
expect_ran 0 "" "teachers on the stored printer"
expect_eq 1b40 "$(first_bytes "$school/lpt2.out" 2)" "the stored codes before the report"
tail -c +3 "$school/lpt2.out" >"$WORK/lpt2.report"
expect_report "$WORK/lpt2.report" "$want" "teachers on LPT2 after the codes"
(cd "$elsewhere" && "$tool" -C ../school printer-settings --port 3 --no-codes >/dev/null) ||
  fail "printer-settings did not save"
unattended "LPT3=|cat > lpt3.out" "$elsewhere" $db -C ../school --report teachers --to printer
expect_ran 0 "" "teachers on LPT3, codes off"
expect_report "$school/lpt3.out" "$want" "teachers on LPT3, codes off"
# A family whose definition is not in the school's PRINTER.LIB is refused.
mv "$school/PRINTER.LIB" "$WORK/PRINTER.LIB"
(cd "$elsewhere" && "$tool" -C ../school printer-settings --family 2 >/dev/null 2>&1) &&
  fail "printer-settings took a family without PRINTER.LIB"
mv "$WORK/PRINTER.LIB" "$school/PRINTER.LIB"
expect_eq "1,3,0,1B,40,,,,,,,," "$(table_csv "$school" Printer | tail -n 1)" "the record kept"
expect_nothing_here "the printer runs"

# The menu started with -C runs on that school: the teacher report to the file lands there.
rm -f "$school/QJ.OUT"
school_py "$school" "$want" <<'PY'
write_report(ARGS[0], teacher_report())
PY
start_app "$elsewhere" $db -C ../school
file_destination
send t
sync_menu
expect_report "$school/QJ.OUT" "$want" "the menu's teacher report with -C"
send m
expect_exit 0
stop_app
expect_nothing_here "the menu run"

finish
