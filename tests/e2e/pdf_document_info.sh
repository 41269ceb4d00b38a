#!/usr/bin/env bash
# A report's PDF says what it is: its title is the report's own and the school's name, its
# creator the program and its version, from both programs (--to pdf) and from the PDF filter on
# a printer port. With SOURCE_DATE_EPOCH its dates are that time and two runs of the same
# report give the same bytes, whatever the time of the run.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
st="$BUILD_DIR/tools/school_tables"
school_name=$(table_csv "$school" School | sed -n 2p | cut -d, -f1)
version=$("$st" --version | cut -d' ' -f2)

# info FILE FIELD: the field of the PDF's document information, as pdfinfo gives it.
info() { pdfinfo "$1" | sed -n "s/^$2: *//p"; }

export SOURCE_DATE_EPOCH=1700000000
# What runs twice, a second apart: its setting, the PDF it makes, the title and creator that
# PDF must name, what it runs.
while IFS=';' read -r setting pdf title creator command; do
  eval "set -- $command"
  rm -f "$WORK/first.pdf"
  for run in 1 2; do
    rm -f "$WORK/$pdf"
    unattended ${setting:+"$setting"} "$school" "$@"
    expect_ran 0 "" "$command"
    [ "$run" = 1 ] && { cp "$WORK/$pdf" "$WORK/first.pdf"; sleep 1.1; }
  done
  cmp -s "$WORK/first.pdf" "$WORK/$pdf" || fail "$command: two runs of one report differ"
  expect_eq "$title - $school_name" "$(info "$WORK/$pdf" Title)" "the title of $pdf"
  expect_eq "$creator $version" "$(info "$WORK/$pdf" Creator)" "the creator of $pdf"
  for date in CreationDate ModDate; do
    expect_eq "Tue Nov 14 22:13:20 2023 UTC" "$(TZ=UTC info "$WORK/$pdf" $date)" "$date of $pdf"
  done
done <<CASES
;roster.pdf;Student Roster for Current Grading Period;database_reports;dbreports/database_reports --report roster --class-prefix '' --to pdf --output $WORK/roster.pdf
;teachers.pdf;Teacher Information Report;database_reports;dbreports/database_reports --report teachers --to pdf --output $WORK/teachers.pdf
;attendance.pdf;Student Attendance for Current Grading Period;attendance_reports;attreports/attendance_reports --report by-class --class-prefix '' --to pdf --output $WORK/attendance.pdf
LPT1=|$st pdf --output $WORK/filter.pdf;filter.pdf;Class Information Report;school_tables;dbreports/database_reports --report classes --to printer
CASES
finish
