#!/usr/bin/env bash
# A read-only QJ.OUT stops the report with the open-failure message carrying the code 5 and
# keeps its bytes, whoever runs the program. A report that cannot be written ends the program
# at once: QJ.OUT on a full disk (a file size limit) gives exit
# code 101, a printer that fails gives 152; each time a one-line message stands on the
# user's own screen after the terminal is given back.
source "$(dirname "$0")/lib.sh"

make_school "$WORK/school"
printf 'kept\r\n' > "$WORK/school/QJ.OUT"
chmod 444 "$WORK/school/QJ.OUT"
start_app "$WORK/school" dbreports/database_reports
send o
expect_text "File report output"
send f
wait_gone "File report output"
send t
expect_text 'Error opening file "QJ.OUT" (5).'
send Enter
wait_gone 'Error opening file' || fail "the message did not close"
[ "$(cat "$WORK/school/QJ.OUT")" = $'kept\r' ] || fail "the read-only QJ.OUT was changed"
send m
expect_exit 0
stop_app

# A disk that takes no more than 1 KiB of the report.
rm -f "$WORK/school/QJ.OUT"
APP_FILE_LIMIT=1
start_app "$WORK/school" dbreports/database_reports
send o
expect_text "File report output"
send f
wait_gone "File report output"
send t
expect_exit 101
expect_text "database_reports: write to QJ.OUT failed"
expect_no_text "Database Reports Menu"
terminal_restored || fail "the terminal settings were not restored"
stop_app
APP_FILE_LIMIT=

rm -f "$WORK/school/QJ.OUT"
start_app LPT1=/dev/full "$WORK/school" dbreports/database_reports
send o
expect_text "Print report output"
send p
wait_gone "Print report output"
send c
expect_exit 152
expect_text "database_reports:"
expect_no_text "Database Reports Menu"
finish
