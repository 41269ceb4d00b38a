#!/usr/bin/env bash
# A damaged School table: the engine's message in the "ERROR" window, then exit code 0 and,
# once the terminal is given back, one line on standard error naming the program, the table
# file and the message. Without the screen the same line and exit code 1.
source "$(dirname "$0")/lib.sh"

make_school "$WORK/school"
head -c 100 "$WORK/school/SCHOOL.DB" > "$WORK/school/SCHOOL.tmp"
mv "$WORK/school/SCHOOL.tmp" "$WORK/school/SCHOOL.DB"
line="database_reports: SCHOOL.DB: Damaged table: file shorter than its header"

rm -f "$WORK/exit_code"
tmux new-session -d -s "$SESSION" -x 100 -y 30 \
  "cd '$WORK/school' && '$BUILD_DIR/dbreports/database_reports' 2>'$WORK/errors'; echo \$? > '$WORK/exit_code'; cat '$WORK/errors'; sleep 600"
expect_text " ERROR "
expect_text "Damaged table: file shorter than its header"
expect_text "OK"
expect_no_text "$line"
send Enter
expect_exit 0
expect_eq "$line" "$(cat "$WORK/errors")" "the line on standard error"
# The line stands on the user's screen after the program, the menu gone.
expect_text "$line"
expect_no_text " ERROR "

unattended "$WORK/school" dbreports/database_reports --report classes
expect_ran 1 "$line" "the same school without the screen"
finish
