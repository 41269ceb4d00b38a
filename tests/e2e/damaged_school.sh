#!/usr/bin/env bash
# A damaged School table: the engine's message in the "ERROR" window, then exit code 0.
source "$(dirname "$0")/lib.sh"

make_school "$WORK/school"
head -c 100 "$WORK/school/SCHOOL.DB" > "$WORK/school/SCHOOL.tmp"
mv "$WORK/school/SCHOOL.tmp" "$WORK/school/SCHOOL.DB"

rm -f "$WORK/exit_code"
tmux new-session -d -s "$SESSION" -x 100 -y 30 \
  "cd '$WORK/school' && '$BUILD_DIR/dbreports/database_reports'; echo \$? > '$WORK/exit_code'; sleep 600"
expect_text " ERROR "
expect_text "OK"
send Enter
expect_exit 0
finish
