#!/usr/bin/env bash
# The Print destination making PDF files: a port set to the filter
# (LPT1='|school_tables pdf --output FILE') with the default family, Generic Epsons, which sends
# form feeds and no control codes. A roster of two classes, one of them longer than a sheet, and
# the attendance by class: every page of the PDF holds the report's lines of that sheet, there
# are as many pages as sheets, and the font is embedded.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
st="$BUILD_DIR/tools/school_tables"
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)

# The first and the fourth class, the latter with more than 25 students: three sheets.
start_app "LPT1=|'$st' pdf --output '$WORK/roster.pdf'" "$school" dbreports/database_reports
send o
expect_text "Print report output"
send p
send r
pick 1 4
sync_menu
[ -s "$WORK/roster.pdf" ] || fail "the roster made no PDF"
school_py "$school" "$WORK/roster.pdf" "${class_ids[0]}" "${class_ids[3]}" <<'PY'
from pdf_pages import *
items = roster_report(ARGS[1:], printer=True)
want = report_pages(items)
if len(want) != 3:
    sys.exit("the roster of these classes should take three sheets, not %d" % len(want))
sys.exit(0 if check_pdf(ARGS[0], want, "roster", mask_dates=True) else 1)
PY
send m
expect_exit 0
stop_app

# The attendance by class of the first two classes.
start_app "LPT1=|'$st' pdf --output '$WORK/attendance.pdf'" "$school" attreports/attendance_reports
send o
expect_text "Print report output"
send p
send c
pick 1 2
sync_menu
[ -s "$WORK/attendance.pdf" ] || fail "the attendance report made no PDF"
school_py "$school" "$WORK/attendance.pdf" "${class_ids[0]}" "${class_ids[1]}" <<'PY'
from pdf_pages import *
want = report_pages(attendance_by_class(ARGS[1:], printer=True))
sys.exit(0 if check_pdf(ARGS[0], want, "attendance by class", mask_dates=True) else 1)
PY
send m
expect_exit 0
finish
