#!/usr/bin/env bash
# Writes that stop half-way at a file size limit (ulimit -f) are failed writes with a message,
# never a program killed by SIGXFSZ: a PDF of either program or of the filter, QJ.OUT, a printer
# that is a plain file, a table that school_tables writes. A PDF that fails leaves the earlier
# one as it was and no file beside it; the same run without the limit replaces it.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
st="$BUILD_DIR/tools/school_tables"
db=dbreports/database_reports

# The files in the school's folder other than those of the school itself.
others() { (cd "$school" && ls -A | grep -v -E '^([A-Z]+\.(DB|MB|PX)|PRINTER\.LIB)$'); }

# A roster of every class as the earlier PDF and QJ.OUT, and a copy of each.
unattended "$school" $db --report roster --class-prefix "" --to pdf --output roster.pdf
expect_ran 0 "" "the earlier PDF"
unattended "$school" $db --report roster --class-prefix ""
expect_ran 0 "" "the earlier QJ.OUT"
cp "$school/roster.pdf" "$WORK/roster.before"
cp "$school/QJ.OUT" "$WORK/qj.before"
printf 'Name\nnew\n' >"$WORK/new.csv"

# Each run under a 16 KiB limit: what it is, its exit code, the start of its one line on
# standard error, a setting of its environment, what it runs.
UNATTENDED_FILE_LIMIT=16
while IFS='|' read -r what code message setting command; do
  eval "set -- $command"
  unattended ${setting:+"$setting"} "$school" "$@"
  [ "$RAN_EXIT" = "$code" ] || fail "$what: exit code $RAN_EXIT, expected $code"
  [ "$(wc -l <"$WORK/stderr")" = 1 ] && grep -q "^$message" "$WORK/stderr" ||
    fail "$what: standard error '$(cat "$WORK/stderr")', expected a line beginning '$message'"
done <<CASES
a PDF|101|database_reports: cannot write roster.pdf: File too large||$db --report roster --class-prefix '' --to pdf --output roster.pdf
an attendance PDF|101|attendance_reports: cannot write roster.pdf: File too large||attreports/attendance_reports --report by-student --class-prefix '' --to pdf --output roster.pdf
the filter's PDF|1|school_tables: cannot write roster.pdf: File too large||tools/school_tables pdf QJ.OUT --output roster.pdf
the filter's PDF on standard output|1|school_tables: cannot write the PDF: File too large||tools/school_tables pdf QJ.OUT --output -
QJ.OUT|101|database_reports: write to QJ.OUT failed: File too large||$db --report roster --class-prefix ''
a printer that is a file|152|database_reports: printing on LPT1 failed: the printer is not ready (out of paper, I/O error or time-out); the file $WORK/lpt1.prn: File too large|LPT1=$WORK/lpt1.prn|$db --report roster --class-prefix '' --to printer
a table|1|school_tables: ||tools/school_tables demo $WORK/new-school --students 5000
CASES
UNATTENDED_FILE_LIMIT=

cmp -s "$school/roster.pdf" "$WORK/roster.before" || fail "a failed PDF changed the earlier one"
expect_eq "" "$(others | grep -v -x -E 'roster\.pdf|QJ\.OUT|lpt1\.prn')" \
  "files left beside the school's after the failed writes"
[ -e "$WORK/new-school/STUDENT.DB" ] && fail "a table over the limit was put in place"

# Without the limit the same run replaces the PDF, keeping its permissions.
chmod 640 "$school/roster.pdf"
unattended "$school" attreports/attendance_reports --report by-student --class-prefix "" \
  --to pdf --output roster.pdf
expect_ran 0 "" "the PDF without the limit"
cmp -s "$school/roster.pdf" "$WORK/roster.before" && fail "the PDF was not replaced"
[ "$(head -c 5 "$school/roster.pdf")" = "%PDF-" ] || fail "the new PDF is no PDF"
expect_eq 640 "$(stat -c %a "$school/roster.pdf")" "the permissions of the replaced PDF"
expect_eq "" "$(others | grep -v -x -E 'roster\.pdf|QJ\.OUT|lpt1\.prn')" "files left after the PDF"
finish
