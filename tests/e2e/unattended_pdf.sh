#!/usr/bin/env bash
# Reports without a terminal to PDF (--to pdf --output FILE): laid out with the printer's page
# rules, with no control codes even when the stored settings have some. A roster of two classes,
# one of them longer than a sheet, and the attendance by class: every page holds the report's
# lines of that sheet, there are as many pages as sheets, and the font is embedded. --to pdf
# without --output, and --output without --to pdf, are usage errors; an output that cannot be
# written is a failed write (101), and one that is a school's file is refused (101) and kept.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)
db=dbreports/database_reports

# Stored settings with control codes, which a PDF never holds.
store_printer "$school" 1,1,1,1B,40,,,,,,,,

# The first and the fourth class, the latter with more than 25 students: three sheets.
echo "earlier report" >"$school/QJ.OUT"
unattended LPT1="$WORK/lpt1" "$school" $db --report roster --class "${class_ids[3]}" \
  --class "${class_ids[0]}" --to pdf --output "$WORK/roster.pdf"
expect_ran 0 "" "roster to PDF"
[ -e "$WORK/lpt1" ] && fail "the PDF run printed on LPT1"
expect_eq "earlier report" "$(cat "$school/QJ.OUT")" "QJ.OUT after a PDF run"
school_py "$school" "$WORK/roster.pdf" "${class_ids[0]}" "${class_ids[3]}" <<'PY'
from pdf_pages import *
want = report_pages(roster_report(ARGS[1:], printer=True))
if len(want) != 3:
    sys.exit("the roster of these classes should take three sheets, not %d" % len(want))
sys.exit(0 if check_pdf(ARGS[0], want, "roster", mask_dates=True) else 1)
PY

unattended "$school" attreports/attendance_reports --report by-class \
  --class-prefix "${class_ids[1]}" --class "${class_ids[0]}" --to pdf --output "$WORK/att.pdf"
expect_ran 0 "" "attendance by class to PDF"
school_py "$school" "$WORK/att.pdf" "${class_ids[0]}" "${class_ids[1]}" <<'PY'
from pdf_pages import *
want = report_pages(attendance_by_class(ARGS[1:], printer=True))
sys.exit(0 if check_pdf(ARGS[0], want, "attendance by class", mask_dates=True) else 1)
PY

unattended "$school" $db --report teachers --to pdf
expect_ran 2 "database_reports: --to pdf needs --output FILE (database_reports --help lists the options)" \
  "PDF without --output"
unattended "$school" $db --report teachers --output "$WORK/t.pdf"
expect_ran 2 "database_reports: --output goes with --to pdf only (database_reports --help lists the options)" \
  "--output without --to pdf"
unattended "$school" $db --report teachers --to pdf --output "$WORK/no such folder/t.pdf"
[ "$RAN_EXIT" = 101 ] || fail "a PDF that cannot be written: exit code $RAN_EXIT, expected 101"
grep -q "^database_reports: cannot write $WORK/no such folder/t.pdf: " "$WORK/stderr" ||
  fail "a PDF that cannot be written: standard error '$(cat "$WORK/stderr")'"

# A school's file named as the output, or reached through a link named so: refused, exit
# code 101, the file as it was.
cp "$school/STUDENT.DB" "$WORK/student.before"
ln -sfn "$school/STUDENT.DB" "$WORK/roster.pdf"
for output in STUDENT.DB PRINTER.LIB "$WORK/roster.pdf"; do
  unattended "$school" $db --report teachers --to pdf --output "$output"
  expect_ran 101 "database_reports: cannot write $output: it is one of the school's files; no PDF was written" \
    "the output $output"
done
cmp -s "$school/STUDENT.DB" "$WORK/student.before" || fail "STUDENT.DB was changed by a PDF run"
[ "$(head -c 4 "$school/PRINTER.LIB")" != "%PDF" ] || fail "PRINTER.LIB was changed by a PDF run"

# A PDF is never written over one of the school's files (a table, PRINTER.LIB, QJ.OUT), by
# its name in any letter case or through a link, nor made under such a name in the school's
# folder (the programs would take it for the table): refused before the report runs (101), the
# file left as it was.
ln -s STUDENT.DB "$school/link-to-student"
for target in STUDENT.DB "$school/CLASS.DB" PRINTER.LIB QJ.OUT link-to-student; do
  real=$(cd "$school" && readlink -f "$target")
  before=$(md5sum <"$real")
  unattended "$school" $db --report roster --class "${class_ids[0]}" --to pdf --output "$target"
  expect_ran 101 "database_reports: cannot write $target: it is one of the school's files; no PDF was written" \
    "a PDF onto $target"
  expect_eq "$before" "$(md5sum <"$real")" "$target after a refused PDF"
done
for target in grades.db ./qj.out "$school/NEW.DB"; do
  rm -f "$school/GRADES.DB.gone"
  [ "$target" = grades.db ] && mv "$school/GRADES.DB" "$school/GRADES.DB.gone"
  unattended "$school" $db --report teachers --to pdf --output "$target"
  expect_ran 101 "database_reports: cannot write $target: it is one of the school's files; no PDF was written" \
    "a new PDF named $target"
  [ -e "$school/$(basename "$target")" ] && fail "a PDF was made as $target"
  [ -e "$school/GRADES.DB.gone" ] && mv "$school/GRADES.DB.gone" "$school/GRADES.DB"
done

# A program copied away from its PDF writer module says so, and writes nothing.
mkdir -p "$WORK/lonely/bin"
cp "$BUILD_DIR/dbreports/database_reports" "$WORK/lonely/bin/"
(cd "$school" && env -u TERM "$WORK/lonely/bin/database_reports" --report teachers --to pdf \
  --output "$WORK/lonely.pdf" </dev/null >"$WORK/stdout" 2>"$WORK/stderr")
RAN_EXIT=$?
expect_ran 1 "database_reports: $WORK/lonely.pdf: PDF output is not installed ($WORK/lonely/bin/../lib/school_reports/school_reports_pdf.so is missing)" \
  "a program without its PDF writer module"
[ ! -e "$WORK/lonely.pdf" ] || fail "a PDF was written without the module"
finish
