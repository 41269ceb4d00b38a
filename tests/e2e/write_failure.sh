#!/usr/bin/env bash
# A report that cannot be written ends the program at once: QJ.OUT on a full disk gives exit
# code 101, a printer that fails gives 152; each time a one-line message stands on the
# user's own screen after the terminal is given back.
source "$(dirname "$0")/lib.sh"

make_school "$WORK/school"
ln -s /dev/full "$WORK/school/QJ.OUT"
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
